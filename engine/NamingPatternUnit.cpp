/*
 * Turns a naming pattern and a source's tag values into a relative path. The pattern is split at
 * "/", and each part has its {key} matches replaced by values or placeholders, optionally
 * zero-padded. Each resulting name then goes through SafeName with a byte limit. KeyTable fixes
 * both the accepted keys and their placeholders, so Keys, Placeholder, FindProblem and Expand
 * agree. ValuesOf supplies the values from the source's tags and file name.
 */
#include "engine/NamingPatternUnit.h"

#include "taglib/OSKAudioFileUnit.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <exception>

namespace {

struct TKeyEntry
{
    const char* Key;
    const char* Placeholder; // what a missing value gives
};

constexpr std::array<TKeyEntry, 10> KeyTable = {{
    {"artist", "Unknown artist"},
    {"albumartist", "Unknown artist"},
    {"album", "Unknown album"},
    {"title", "Unknown title"},
    {"track", "Unknown track"},
    {"disc", "Unknown disc"},
    {"year", "Unknown year"},
    {"genre", "Unknown genre"},
    {"composer", "Unknown composer"},
    {"filename", "Unknown file"},
}};

// "{key}" or "{key:02}" (zero-padded to two digits).
const QRegularExpression& KeyExpression()
{
    // Only letters form a key, and the pad width is the single digit after "0": "{track:02}" pads
    // to 2, while "{track:2}" matches nothing and stays as text.
    static const QRegularExpression expression(R"(\{([A-Za-z]+)(?::0(\d))?\})");
    return expression;
}

// Characters other file systems (FAT, NTFS, SMB shares) refuse, beside "/" and NUL.
bool IsRefusedCharacter(QChar ACharacter)
{
    // NUL falls under the control characters below 0x20.
    return ACharacter.unicode() < 0x20 || ACharacter.unicode() == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(ACharacter);
}

QString NumberText(int AValue)
{
    // Zero or negative numbers give an empty text, so ValueOfKey uses the placeholder instead.
    return AValue > 0 ? QString::number(AValue) : QString();
}

// The longest start of AText whose UTF-8 takes at most AMaximumBytes, never splitting a character.
QString CutToBytes(QString AText, int AMaximumBytes)
{
    // Every character takes one byte at least: a long text is cut by characters first.
    if (AText.size() > AMaximumBytes)
        AText.truncate(AMaximumBytes);
    // Truncating may split a surrogate pair and leave a lone high surrogate at the end.
    if (!AText.isEmpty() && AText.back().isHighSurrogate())
        AText.chop(1);
    // Drops whole characters until the UTF-8 fits. For example, "aé" with a 2-byte limit is 3
    // bytes of UTF-8, so "é" goes and "a" remains; a trailing pair is removed as one.
    while (AText.toUtf8().size() > AMaximumBytes) {
        AText.chop(AText.size() >= 2 && AText.back().isLowSurrogate() ? 2 : 1);
    }
    return AText;
}

} // namespace

const QStringList& TNamingPattern::Keys()
{
    // Built once, in KeyTable's order.
    static const QStringList keys = [] {
        QStringList list;
        for (const TKeyEntry& entry : KeyTable)
            list << entry.Key;
        return list;
    }();
    return keys;
}

QString TNamingPattern::Placeholder(const QString& AKey)
{
    for (const TKeyEntry& entry : KeyTable)
        if (AKey == QLatin1String(entry.Key))
            return entry.Placeholder;
    return QString();
}

// A missing album artist is the artist, as players show it; anything else missing has a placeholder.
QString TNamingPattern::ValueOfKey(const QString& AKey, const TValues& AValues)
{
    QString value = AValues.value(AKey).trimmed();
    if (value.isEmpty() && AKey == "albumartist")
        value = AValues.value("artist").trimmed();
    return value.isEmpty() ? Placeholder(AKey) : value;
}

TNamingPattern::TProblem TNamingPattern::FindProblem(const QString& APattern)
{
    // A pattern of only spaces counts as empty.
    if (APattern.trimmed().isEmpty())
        return {pkEmpty, QString()};
    QRegularExpressionMatchIterator matches = KeyExpression().globalMatch(APattern);
    while (matches.hasNext()) {
        // Keys are matched without regard to case, and the first unknown one is reported.
        const QString key = matches.next().captured(1).toLower();
        if (!Keys().contains(key))
            return {pkUnknownKey, key};
    }
    return {};
}

QString TNamingPattern::Problem(const QString& APattern)
{
    const TProblem problem = FindProblem(APattern);
    switch (problem.Kind) {
    case pkEmpty:
        return "the pattern is empty";
    case pkUnknownKey:
        return QString("unknown key {%1} (use %2)").arg(problem.Key, "{" + Keys().join("}, {") + "}");
    case pkNone:
        break;
    }
    return QString();
}

QString TNamingPattern::Expand(const QString& APattern, const TValues& AValues, const QString& AExtension)
{
    QStringList names;
    // Skipping empty parts means a leading, trailing or doubled "/" adds no empty folder name and
    // cannot make the path absolute.
    const QStringList parts = APattern.split('/', Qt::SkipEmptyParts);
    for (int index = 0; index < parts.size(); ++index) {
        QString name;
        qsizetype copied = 0;
        QRegularExpressionMatchIterator matches = KeyExpression().globalMatch(parts[index]);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            name += parts[index].mid(copied, match.capturedStart() - copied);
            const QString key = match.captured(1).toLower();
            // An unknown key is kept as its literal text, braces included.
            QString value = Keys().contains(key) ? ValueOfKey(key, AValues) : match.captured(0);
            bool number = false;
            // Padding applies only to numeric values: "7" with {track:02} gives "07", while the
            // placeholder "Unknown track" stays as it is.
            value.toInt(&number);
            if (number && match.hasCaptured(2))
                value = value.rightJustified(match.captured(2).toInt(), '0');
            // A value is one name: its "/" cannot start a folder.
            name += QString(value).replace('/', '_');
            copied = match.capturedEnd();
        }
        name += parts[index].mid(copied);
        // A part that comes out blank is dropped rather than named "_".
        if (name.trimmed().isEmpty())
            continue;
        const bool fileName = index == parts.size() - 1;
        // Only the last part is the file name, so its limit leaves room for the extension; a
        // 4-byte extension leaves 251 bytes.
        names << SafeName(name, fileName ? LongestName - AExtension.toUtf8().size() : LongestName);
    }
    // When every part was blank, the source's file name (or its placeholder) becomes the file
    // name.
    if (names.isEmpty())
        names << SafeName(ValueOfKey("filename", AValues), LongestName - AExtension.toUtf8().size());
    return names.join('/');
}

QString TNamingPattern::SafeName(const QString& AName, int AMaximumBytes)
{
    QString name = AName.trimmed();
    for (QChar& character : name)
        if (IsRefusedCharacter(character))
            character = '_';
    // A leading dot hides the file, and "." and ".." name folders that are not the value's.
    for (qsizetype i = 0; i < name.size() && name[i] == '.'; ++i)
        name[i] = '_';
    // Trimmed again because cutting can leave a trailing space.
    name = CutToBytes(name, AMaximumBytes).trimmed();
    return name.isEmpty() ? QStringLiteral("_") : name;
}

TNamingPattern::TValues TNamingPattern::ValuesOf(const QString& ATagSource, const QString& ASourceName)
{
    TValues values;
    // completeBaseName drops only the last suffix, so "a.b.flac" gives "a.b".
    values["filename"] = QFileInfo(ASourceName).completeBaseName();
    // A source whose tags cannot be read is named by placeholders (and its file name).
    try {
        TOSKAudioFile file;
        // A file that fails to load, or throws, leaves just the file name; a throw partway through
        // keeps the values already read.
        if (!file.LoadFromFile(ATagSource))
            return values;
        values["artist"] = file.Artist();
        values["albumartist"] = file.Text(&TOSKAudioFileAbstractPropertyGetter::GetAlbumArtist);
        values["album"] = file.Album();
        values["title"] = file.Title();
        values["track"] = NumberText(file.CurrentTrack());
        values["disc"] = NumberText(file.CurrentCD());
        values["year"] = NumberText(file.RecordingDate().Year);
        values["genre"] = file.Genre();
        values["composer"] = file.Text(&TOSKAudioFileAbstractPropertyGetter::GetComposer);
    } catch (const std::exception&) {
    }
    return values;
}
