/*
 * Picks the language file the interface uses. A file the user chose always wins. Otherwise the
 * locale taken from the environment is matched against the files of the language folder, trying
 * the most specific name first.
 */
#include "util/SystemLanguageUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtGlobal>

QString TSystemLanguage::MessagesLocale()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QString TSystemLanguage::LanguageFileFor(const QString& ALocale, const QString& ALanguageFolder)
{
    // language[_TERRITORY][.codeset][@modifier]; "C" and "POSIX" name no language.
    static const QRegularExpression localePattern(R"(^([a-z]{2,3})(_[A-Z]{2})?(\.[^@]*)?(@.*)?$)");
    const QRegularExpressionMatch match = localePattern.match(ALocale);
    if (!match.hasMatch())
        return QString();
    const QString language = match.captured(1);
    const QDir folder(ALanguageFolder);
    // For "pt_BR.UTF-8" the names tried are "pt_BR" and then "pt". Without a territory,
    // captured(2) is empty, so both names are "pt" and the same file is checked twice.
    for (const QString& name : {language + match.captured(2), language}) {
        const QString file = folder.filePath(name + ".xml");
        if (QFileInfo(file).isFile())
            return file;
    }
    return QString();
}

QString TSystemLanguage::EffectiveLanguageFile(const QString& AChosen, const QString& ALanguageFolder)
{
    if (!AChosen.isEmpty())
        return AChosen;
    return LanguageFileFor(MessagesLocale(), ALanguageFolder);
}
