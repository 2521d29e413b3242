#pragma once

#include <QIcon>

// The program's own icon, "telvane-audio-converter": the icon theme's picture once the program is
// installed (the desktop's menu shows the same one), else the copy built into the program.
class TProgramIcon
{
public:
    TProgramIcon() = delete;

    static constexpr const char* ThemeName = "telvane-audio-converter";
    static constexpr const char* BuiltInFile = ":/icons/telvane-audio-converter.png";

    static QIcon Icon();
    // Every window without an icon of its own, dialogs without a parent included, shows it.
    static void ApplyToApplication();
};
