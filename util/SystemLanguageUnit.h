#pragma once

#include <QString>

// The language of the system's locale, for a user who has not chosen one. Language files of
// the Languages folder are named after the language they hold ("de.xml", "pt_BR.xml"), so a
// locale finds its file by name; native.xml, the English texts, is what remains without one.
class TSystemLanguage
{
public:
    TSystemLanguage() = delete;

    // The locale that decides the language of messages, as the C library reads it: LC_ALL, else
    // LC_MESSAGES, else LANG (the first that is set and not empty); empty when none is.
    static QString MessagesLocale();
    // The file of ALanguageFolder for ALocale ("de_AT.UTF-8@euro"): "de_AT.xml", else "de.xml";
    // empty when neither exists or the locale names no language ("C", "POSIX").
    static QString LanguageFileFor(const QString& ALocale, const QString& ALanguageFolder);
    // The file the interface speaks: AChosen (the ActiveLanguage setting) when the user chose
    // one, else the file of the system's locale (empty: the native texts alone).
    static QString EffectiveLanguageFile(const QString& AChosen, const QString& ALanguageFolder);
};
