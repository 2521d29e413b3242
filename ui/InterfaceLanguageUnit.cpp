#include "ui/InterfaceLanguageUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/ACTranslationUnit.h"
#include "util/JournalUnit.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <exception>

bool TInterfaceLanguage::Apply(const QString& ALanguageFile)
{
    if (!ACGlobal())
        return false;
    try {
        ACGlobal()->ChangeActiveLanguage(ALanguageFile);
    } catch (const std::exception& error) {
        // The native file went missing since the start: the texts in use stay.
        WriteLog(QString("Language not changed: %1").arg(QString::fromLocal8Bit(error.what())), elError);
        return false;
    }
    RetranslateOpenWindows();
    return true;
}

void TInterfaceLanguage::RetranslateOpenWindows()
{
    if (!ACGlobal() || !ACGlobal()->TM()->Loaded())
        return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->objectName().isEmpty())
            ACGlobal()->TM()->Translate(window);
        // Texts a window composes itself (counts, captions with values) are set anew on this.
        QEvent changed(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &changed);
    }
}
