/*
 * Looks the icon up in the theme and falls back to the built-in resource file.
 */
#include "ui/ProgramIconUnit.h"

#include <QApplication>

QIcon TProgramIcon::Icon()
{
    return QIcon::fromTheme(ThemeName, QIcon(BuiltInFile));
}

void TProgramIcon::ApplyToApplication()
{
    QApplication::setWindowIcon(Icon());
}
