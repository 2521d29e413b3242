#pragma once

#include <QString>

// Switches the interface language while the program runs: the new file becomes the active
// language and every open window takes its texts at once.
class TInterfaceLanguage
{
public:
    TInterfaceLanguage() = delete;

    // False (and the journal says why) when the language could not be loaded; the windows then
    // keep the texts they have.
    static bool Apply(const QString& ALanguageFile);
    // Translates every open top-level window by its object name.
    static void RetranslateOpenWindows();
};
