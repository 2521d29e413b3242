/*
 * Lets windows work with or without the global application object. Translation and the numbered
 * texts go through its translation manager only when a language is loaded, and otherwise fall back
 * to built-in text. The last dialog folder is kept in its settings store, with the home folder as
 * fallback.
 */
#include "ui/UIHelpersUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/ACRegistryUnit.h"
#include "util/ACTranslationUnit.h"
#include "util/PlaceholderTextUnit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace UIHelpers {

void TranslateWindow(QWidget* AWindow)
{
    // The global object, its manager and the loaded language are checked in that order, so none is
    // used while null.
    if (ACGlobal() && ACGlobal()->TM() && ACGlobal()->TM()->Loaded())
        ACGlobal()->TM()->Translate(AWindow);
}

QString MiscString(int AIndex, const QString& AFallback)
{
    if (ACGlobal() && ACGlobal()->TM() && ACGlobal()->TM()->Loaded())
        return ACGlobal()->TM()->MiscString(AIndex);
    return AFallback;
}

QString FormatString(int AIndex, const QString& AFallback)
{
    if (ACGlobal() && ACGlobal()->TM() && ACGlobal()->TM()->Loaded())
        return ACGlobal()->TM()->FormatString(AIndex);
    return AFallback;
}

QString Format(const QString& AFormat, const QStringList& AArguments)
{
    return FillPlaceholders(AFormat, AArguments);
}

QString DialogFolder()
{
    const QString last = ACGlobal() ? ACGlobal()->Reg()->GetString("LastFileDialogFolder") : QString();
    // A stored folder that is empty or no longer a directory gives the home folder.
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

void RememberDialogFolder(const QString& AChosen)
{
    if (AChosen.isEmpty() || !ACGlobal())
        return;
    const QFileInfo chosen(AChosen);
    // For a file its folder is stored, so "/music/a.flac" stores "/music"; a folder is stored as
    // its own absolute path.
    ACGlobal()->Reg()->SetString("LastFileDialogFolder", chosen.isDir() ? chosen.absoluteFilePath() : chosen.absolutePath());
}

QDialogButtonBox* CreateOKCancelButtons(QDialog* ADialog)
{
    auto* buttons = new QDialogButtonBox(ADialog);
    // The texts are fixed English, and the object names let the dialog's later TranslateWindow
    // call replace them.
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("CancelButton");
    QObject::connect(buttons, &QDialogButtonBox::accepted, ADialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, ADialog, &QDialog::reject);
    return buttons;
}

} // namespace UIHelpers
