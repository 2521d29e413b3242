#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QWidget;

// Small helpers the windows share: translation through the application object when it exists,
// the numbered "MiscStrings" texts, and the OK/Cancel row every dialog ends with.
namespace UIHelpers {

// Translates AWindow by its object name; nothing happens without an application object (a
// window built in a tool or a test before start-up keeps its built-in English texts).
void TranslateWindow(QWidget* AWindow);
// The numbered text, or AFallback when no language is loaded.
QString MiscString(int AIndex, const QString& AFallback = QString());
QString FormatString(int AIndex, const QString& AFallback = QString());
// Fills the "%s" and "%d" (also "%.2d" style) placeholders of a translated format in order.
QString Format(const QString& AFormat, const QStringList& AArguments);
// Where a file dialog opens: the folder used last in one (setting "LastFileDialogFolder") while
// it exists, else the user's home; never the program's working folder.
QString DialogFolder();
// Remembers the folder of AChosen (a file, or a folder itself when it is one) for DialogFolder.
void RememberDialogFolder(const QString& AChosen);
// "OK" and "Cancel" buttons named OKButton and CancelButton, wired to accept and reject.
QDialogButtonBox* CreateOKCancelButtons(QDialog* ADialog);

// Gives a new control its object name, the name the language files address it by.
template <typename T> T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(AName);
    return AWidget;
}

} // namespace UIHelpers
