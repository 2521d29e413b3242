#pragma once

#include <QString>

// Language files as the options window lists them.
class TLanguageManager
{
public:
    TLanguageManager() = delete;
    // The language file chosen in the settings (ActiveLanguage).
    static QString GetLanguageFile();
    // The display name of a language file: the third child of its first element (the
    // "language" text of its metadata); empty when the file does not load.
    static QString GetActiveLanguage(const QString& AFilename);
};
