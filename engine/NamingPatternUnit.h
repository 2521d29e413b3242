#pragma once

#include <QHash>
#include <QString>

// A naming pattern such as "{albumartist}/{album}/{track:02} - {title}": text with keys in braces
// that the source's tag values replace. "/" in the pattern separates folders; nothing a value
// holds can add a folder, climb out of the output folder or make a name the file system refuses.
class TNamingPattern
{
public:
    using TValues = QHash<QString, QString>; // key (lower case) -> value, absent or empty when missing

    TNamingPattern() = delete;

    // The keys a pattern may use, in the order the help lists them.
    static const QStringList& Keys();
    // The relative path (folders and file name, without extension) that APattern gives for
    // AValues; each name of it is safe (see SafeName). AExtension is kept in mind for the length.
    static QString Expand(const QString& APattern, const TValues& AValues, const QString& AExtension);
    // What can be wrong with a pattern; the windows word it in the user's language.
    enum TProblemKind { pkNone, pkEmpty, pkUnknownKey };
    struct TProblem
    {
        TProblemKind Kind = pkNone;
        QString Key; // the unknown key, lower case
    };
    static TProblem FindProblem(const QString& APattern);
    // An empty text when APattern is usable, else what is wrong with it, in English.
    static QString Problem(const QString& APattern);
    // The values of the tags read from ATagSource (the source, or a link to it) and the file name
    // of ASourceName, for the keys.
    static TValues ValuesOf(const QString& ATagSource, const QString& ASourceName);
    // One folder or file name made safe: no "/" or NUL, no characters other file systems refuse
    // (\ : * ? " < > | and control characters become "_"), no leading dots or trailing spaces and
    // dots, never "", "." or "..", and at most AMaximumBytes bytes of UTF-8.
    static QString SafeName(const QString& AName, int AMaximumBytes);

    // The longest name most Linux file systems take, in bytes.
    static constexpr int LongestName = 255;

private:
    static QString ValueOfKey(const QString& AKey, const TValues& AValues);
    static QString Placeholder(const QString& AKey);
};
