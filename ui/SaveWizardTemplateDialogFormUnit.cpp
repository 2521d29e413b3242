/*
 * Builds the language chooser and runs it as a modal dialog. The constructor lays out and
 * translates the widgets, then fills the list from the root folder's XML files. Each row shows a
 * caption and keeps its full path under Qt::UserRole, and the row accessors all work by top-level
 * index. A selection change re-runs UpdateOKButton, so OK is enabled only while a row is selected.
 * LoadWizardTemplate preselects the caller's file, runs the dialog and, on OK, hands back the
 * chosen path with its extension forced to ".xml".
 */
#include "ui/SaveWizardTemplateDialogFormUnit.h"

#include "util/LanguageManagerUnit.h"
#include "util/OSKXMLHelperUnit.h"
#include "ui/UIHelpersUnit.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using UIHelpers::MiscString;
using UIHelpers::Named;

namespace {

// Fixed height of the language list, in pixels.
constexpr int ListHeight = 289;
// Index files that travel with a language file are not languages of their own.
const QString IndexFileMark = "_trindex.xml";

// Appends '/' unless the text is empty or already ends with one: "Languages" becomes "Languages/",
// and an empty folder stays empty so the stored paths are bare file names.
QString WithSlash(const QString& AFolder)
{
    return AFolder.isEmpty() || AFolder.endsWith('/') ? AFolder : AFolder + '/';
}

// Asks the language manager for the file's language name and unescapes it. When that name is
// empty, the file name is the caption, e.g. "de.xml".
QString LanguageCaption(const QString& APath)
{
    const QString name = TOSKXMLHelper::UnPrepareXMLString(TLanguageManager::GetActiveLanguage(APath));
    return name.isEmpty() ? QFileInfo(APath).fileName() : name;
}

} // namespace

// The template type is ignored because translation is the only mode.
TSaveWizardTemplateDialogForm::TSaveWizardTemplateDialogForm(TTemplateType /*AType*/, const QString& ARootFolder,
                                                             QWidget* AParent)
    : QDialog(AParent)
{
    setObjectName("TSaveWizardTemplateDialogForm");
    setWindowTitle("Select Language");
    FToolLabel = Named(new QLabel(this), "ToolLabel");
    QFont bold = FToolLabel->font();
    bold.setBold(true);
    FToolLabel->setFont(bold);
    FHeaderLabel = Named(new QLabel(this), "HeaderLabel");
    FHeaderLabel->setWordWrap(true);
    FTemplateList = Named(new QTreeWidget(this), "TemplateList");
    FTemplateList->setColumnCount(1);
    FTemplateList->setRootIsDecorated(false);
    FTemplateList->setFixedHeight(ListHeight);
    FDescriptionEdit = Named(new QLineEdit(this), "DescriptionEdit");
    auto* buttons = UIHelpers::CreateOKCancelButtons(this);
    FOKButton = buttons->findChild<QPushButton*>("OKButton");
    FDeleteButton = Named(buttons->addButton("Delete", QDialogButtonBox::ActionRole), "DeleteButton");
    // The translation mode neither deletes templates nor describes them.
    FDeleteButton->setVisible(false);
    FDescriptionEdit->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FToolLabel);
    layout->addWidget(FHeaderLabel);
    layout->addWidget(FTemplateList);
    layout->addWidget(FDescriptionEdit);
    layout->addWidget(buttons);

    // The title, tool label, header and column header are set after TranslateWindow, so the
    // MiscString texts (indices 51 to 53, with English fallbacks) are the ones shown.
    UIHelpers::TranslateWindow(this);
    setWindowTitle(MiscString(52, "Select Language"));
    FToolLabel->setText(MiscString(52, "Select Language"));
    FHeaderLabel->setText(MiscString(53, "Choose the language of the user interface."));
    FTemplateList->setHeaderLabels({MiscString(51, "Language")});

    // The list is filled before the signals are connected, so adding rows triggers nothing. The
    // call to UpdateOKButton at the end then starts OK disabled, since nothing is selected yet.
    FillTranslations(WithSlash(ARootFolder));
    connect(FTemplateList, &QTreeWidget::itemSelectionChanged, this, &TSaveWizardTemplateDialogForm::UpdateOKButton);
    // A double click selects the clicked row and clicks OK, so it acts as choosing that row and
    // confirming.
    connect(FTemplateList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* AItem) {
        SelectRow(FTemplateList->indexOfTopLevelItem(AItem));
        FOKButton->click();
    });
    UpdateOKButton();
}

// Only plain *.xml files are read, sorted by name with case ignored. The stored path is AFolder
// plus the file name, so it keeps the folder exactly as it was passed.
void TSaveWizardTemplateDialogForm::FillTranslations(const QString& AFolder)
{
    const QFileInfoList files = QDir(AFolder).entryInfoList({"*.xml"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        // The mark is searched anywhere in the name, not only at its end, and case is ignored.
        if (file.fileName().contains(IndexFileMark, Qt::CaseInsensitive))
            continue;
        auto* item = new QTreeWidgetItem(FTemplateList, {LanguageCaption(file.filePath())});
        item->setData(0, Qt::UserRole, AFolder + file.fileName());
    }
}

// Compares whole stored paths with case ignored, so AFilename must use the same folder text and
// slashes as FillTranslations stored. When nothing matches, no row is selected and OK stays
// disabled.
void TSaveWizardTemplateDialogForm::Preselect(const QString& AFilename)
{
    for (int row = 0; row < RowCount(); ++row) {
        if (RowFilename(row).compare(AFilename, Qt::CaseInsensitive) == 0) {
            SelectRow(row);
            return;
        }
    }
}

void TSaveWizardTemplateDialogForm::UpdateOKButton()
{
    FOKButton->setEnabled(SelectedRow() >= 0);
}

int TSaveWizardTemplateDialogForm::RowCount() const
{
    return FTemplateList->topLevelItemCount();
}

QString TSaveWizardTemplateDialogForm::RowCaption(int ARow) const
{
    // ARow must lie in 0..RowCount()-1. Here and in RowFilename the item is used without a null
    // check.
    return FTemplateList->topLevelItem(ARow)->text(0);
}

QString TSaveWizardTemplateDialogForm::RowFilename(int ARow) const
{
    return FTemplateList->topLevelItem(ARow)->data(0, Qt::UserRole).toString();
}

int TSaveWizardTemplateDialogForm::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = FTemplateList->selectedItems();
    // Returns -1 when nothing is selected, otherwise the row of the first selected item.
    return selected.isEmpty() ? -1 : FTemplateList->indexOfTopLevelItem(selected.first());
}

void TSaveWizardTemplateDialogForm::SelectRow(int ARow)
{
    // A row out of range is ignored because topLevelItem gives null. Selecting a valid row fires
    // itemSelectionChanged, which enables OK.
    if (QTreeWidgetItem* item = FTemplateList->topLevelItem(ARow)) {
        FTemplateList->setCurrentItem(item);
        item->setSelected(true);
    }
}

QString TSaveWizardTemplateDialogForm::SelectedFilename() const
{
    const int row = SelectedRow();
    if (row < 0)
        return QString();
    const QFileInfo file(RowFilename(row));
    // completeBaseName drops only the last suffix, so "Languages/de.XML" becomes
    // "Languages/de.xml" and "a.b.xml" stays "a.b.xml". A stored bare name gets "./" in front,
    // because path() of "de.xml" is ".".
    return file.path() + '/' + file.completeBaseName() + ".xml";
}

int TSaveWizardTemplateDialogForm::LoadWizardTemplate(TTemplateType AType, QString& AFilename,
                                                      const QString& ARootFolder, QString& ADescription,
                                                      QWidget* AParent)
{
    // The form lives on the stack only for the length of this call.
    TSaveWizardTemplateDialogForm form(AType, ARootFolder, AParent);
    form.Preselect(AFilename);
    const int result = form.exec();
    // On Cancel both AFilename and ADescription are left untouched.
    if (result == QDialog::Accepted) {
        AFilename = form.SelectedFilename();
        // This mode has no description, so an accepted choice always clears it.
        ADescription.clear();
    }
    return result;
}
