#include "util/OSKClassHelperUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <unistd.h>

namespace {

// The comparison is exact, so each candidate must be written upper-case with its dot; a name
// without an extension gives an empty text and matches nothing.
bool HasExtension(const QString& AFilename, std::initializer_list<const char*> AExtensions)
{
    const QString extension = TOSKClassHelper::UpperExtension(AFilename);
    for (const char* candidate : AExtensions)
        if (extension == QLatin1String(candidate))
            return true;
    return false;
}

const QHash<QString, int>& FormatNumbers()
{
    static const QHash<QString, int> table = {
        {".MP3", 1}, {".MP2", 1}, {".OGG", 2}, {".FLAC", 3}, {".FLA", 3}, {".MPC", 4}, {".MP+", 4},
        {".WMA", 5}, {".APE", 6}, {".AAC", 7}, {".ID32", 8}, {".M4A", 9}, {".MP4", 9}, {".M4P", 9},
        {".M4B", 9}, {".CDA", 10}, {".WAV", 13}, {".WAVE", 13}, {".WV", 14}, {".WVC", 14},
        {".OPUS", 15},
    };
    return table;
}

QString WithTrailingSeparator(const QString& AFolder)
{
    // An empty folder stays empty instead of becoming "/", so the name that follows it stays
    // relative.
    if (AFolder.isEmpty() || AFolder.endsWith('/'))
        return AFolder;
    return AFolder + '/';
}

// The name with its extension (if any) replaced by AExtension.
QString ChangeExtension(const QString& AName, const QString& AExtension)
{
    // The test is dot > 0, so a name whose only dot comes first, like ".hidden", counts as having
    // no extension and gets AExtension appended: ".hidden.mp3".
    const int dot = AName.lastIndexOf('.');
    return (dot > 0 ? AName.left(dot) : AName) + AExtension;
}

QString FormatSize(bool ADecimals, double AValue, const char* AUnit)
{
    if (ADecimals)
        return QString::asprintf("%.2f %s", AValue, AUnit);
    // The value is truncated, not rounded: 1.9 MB gives "1 MB".
    return QString::number(static_cast<qint64>(AValue)) + ' ' + QLatin1String(AUnit);
}

QDateTime ToDosResolution(const QDateTime& ADateTime)
{
    const QDateTime local = ADateTime.toLocalTime();
    const QTime time = local.time();
    // The local time loses its milliseconds and the lowest bit of its seconds: 12:34:57.800
    // becomes 12:34:56.
    return QDateTime(local.date(), QTime(time.hour(), time.minute(), time.second() & ~1));
}

// ABase with APart added as "<prefix>APart<suffix>", unless APart is empty or already in ABase.
QString AppendTitlePart(const QString& ABase, const QString& APart, const QString& APrefix, const QString& ASuffix)
{
    const QString part = APart.trimmed();
    if (part.isEmpty() || ABase.contains(part, Qt::CaseInsensitive))
        return ABase;
    // With an empty base the part stands alone, without prefix or suffix: ComposeTitle("", "Live",
    // "") gives "Live".
    if (ABase.isEmpty())
        return part;
    return ABase + APrefix + part + ASuffix;
}

} // namespace

QString TOSKClassHelper::UpperExtension(const QString& AFilename)
{
    // Only the file name is searched, so a dot in a folder name is ignored: "/music/v1.2/track"
    // gives an empty text, while "a.tar.gz" gives ".GZ".
    const QString name = QFileInfo(AFilename).fileName();
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

bool TOSKClassHelper::IsMPEGFile(const QString& Filename) { return HasExtension(Filename, {".MP3", ".MP2"}); }
bool TOSKClassHelper::IsFLACFile(const QString& Filename) { return HasExtension(Filename, {".FLAC", ".FLA"}); }
bool TOSKClassHelper::IsM4AFile(const QString& Filename) { return HasExtension(Filename, {".M4A", ".M4P", ".MP4", ".M4B"}); }
bool TOSKClassHelper::IsMPEGPlusFile(const QString& Filename) { return HasExtension(Filename, {".MPC", ".MP+"}); }
bool TOSKClassHelper::IsAACFile(const QString& Filename) { return HasExtension(Filename, {".AAC"}); }
bool TOSKClassHelper::IsAPEFile(const QString& Filename) { return HasExtension(Filename, {".APE"}); }
bool TOSKClassHelper::IsOggFile(const QString& Filename) { return HasExtension(Filename, {".OGG"}); }
bool TOSKClassHelper::IsOpusFile(const QString& Filename) { return HasExtension(Filename, {".OPUS"}); }
bool TOSKClassHelper::IsWMAFile(const QString& Filename) { return HasExtension(Filename, {".WMA"}); }
bool TOSKClassHelper::IsWAVEFile(const QString& Filename) { return HasExtension(Filename, {".WAV", ".WAVE"}); }
bool TOSKClassHelper::IsWAVPackFile(const QString& Filename) { return HasExtension(Filename, {".WV", ".WVC"}); }
bool TOSKClassHelper::IsCDAFile(const QString& Filename) { return HasExtension(Filename, {".CDA"}); }

int TOSKClassHelper::GetFileFormatByExtension(const QString& AFilename)
{
    // "song.Flac" gives 3 because the key is upper-cased; an unknown or missing extension gives
    // the default 0.
    return FormatNumbers().value(UpperExtension(AFilename), 0);
}

QString TOSKClassHelper::ReplaceIllegalChars(const QString& AText, const QString& AReplacement)
{
    // The nine characters that Windows forbids in file names; each is replaced by the whole of
    // AReplacement, which may be empty or longer than one character.
    static const QString illegal = QStringLiteral("\\/:*?\"<>|");
    QString result;
    result.reserve(AText.size());
    for (const QChar c : AText)
        if (illegal.contains(c))
            result += AReplacement;
        else
            result += c;
    return result;
}

QString TOSKClassHelper::GetShortFilename(const QString& AFilename)
{
    return AFilename;
}

QString TOSKClassHelper::FormatTime(bool AIncludeHours, qint64 ASeconds)
{
    // Negative input is clamped to zero. With hours, 3725 gives "01:02:05"; without them the
    // minutes are not wrapped, so it gives "62:05". "%.2lld" pads to at least two digits.
    const qint64 seconds = qMax<qint64>(0, ASeconds);
    if (AIncludeHours)
        return QString::asprintf("%.2lld:%.2lld:%.2lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return QString::asprintf("%.2lld:%.2lld", seconds / 60, seconds % 60);
}

QString TOSKClassHelper::FixSize(bool ADecimals, qint64 ASize)
{
    constexpr double mebibyte = 1024.0 * 1024.0;
    // Integer division decides the unit, so sizes up to 1024 MiB stay in MB: 1024 MiB gives
    // "1024.00 MB", while 1025 MiB gives "1.00 GB".
    if (ASize / 1024 / 1024 < 1025)
        return FormatSize(ADecimals, ASize / mebibyte, "MB");
    return FormatSize(ADecimals, ASize / mebibyte / 1024.0, "GB");
}

QString TOSKClassHelper::ComposeTitle(const QString& ATitle, const QString& ASubtitle, const QString& ARemix)
{
    // The remix is tested against the title with its subtitle already added, so a remix that
    // appears in the subtitle is not repeated.
    const QString withSubtitle = AppendTitlePart(ATitle.trimmed(), ASubtitle, " - ", QString());
    return AppendTitlePart(withSubtitle, ARemix, " (", ")");
}

QString TOSKClassHelper::ComposeAlbum(const QString& AAlbum, const QString& AAlbumSubtitle)
{
    return AppendTitlePart(AAlbum.trimmed(), AAlbumSubtitle, " - ", QString());
}

QString TOSKClassHelper::GetNewGUID()
{
    // The text is the braced form with its hex digits upper-cased.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString TOSKClassHelper::MyMusicPath()
{
    // When no music location is known, the empty text is returned unchanged.
    return WithTrailingSeparator(QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
}

QString TOSKClassHelper::GetUniqueFilename(const QString& AFolder, const QString& AFilename,
                                           const QString& APrefix, const QString& AExtension)
{
    const QString base = WithTrailingSeparator(AFolder) + APrefix;
    // Illegal characters, '/' among them, are replaced before the extension is changed, so the
    // name cannot reach into another folder.
    const QString name = ChangeExtension(ReplaceIllegalChars(AFilename, "_"), AExtension);
    QString candidate = base + name;
    if (!QFileInfo::exists(candidate))
        return candidate;
    // With "a.mp3" taken, the order tried is "Copy of a.mp3", then "Copy (1) of a.mp3", then "Copy
    // (2) of a.mp3", and so on until a name is free.
    candidate = base + "Copy of " + name;
    for (int copy = 1; QFileInfo::exists(candidate); ++copy)
        candidate = base + QString("Copy (%1) of %2").arg(copy).arg(name);
    return candidate;
}

QString TOSKClassHelper::GetUniqueFilenameAppendNumber(const QString& AFolder, const QString& AFilename,
                                                       const QString& APrefix, const QString& AExtension)
{
    const QString base = WithTrailingSeparator(AFolder) + APrefix;
    const QString name = ChangeExtension(ReplaceIllegalChars(AFilename, "_"), AExtension);
    QString candidate = base + name;
    // The name is split at its extension so that the number goes before it: "song.mp3" becomes
    // "song (1).mp3", then "song (2).mp3".
    const QString stem = ChangeExtension(name, QString());
    const QString extension = name.mid(stem.size());
    for (int number = 1; QFileInfo::exists(candidate); ++number)
        candidate = base + QString("%1 (%2)%3").arg(stem).arg(number).arg(extension);
    return candidate;
}

QDateTime TOSKClassHelper::GetCreatedFileDate(const QString& AFilename)
{
    const QFileInfo info(AFilename);
    if (!info.exists())
        return QDateTime();
    // The modification time stands in for the creation date, at the same two-second resolution
    // that SetCreatedFileDate writes, so a value written and read back compares equal.
    return ToDosResolution(info.lastModified());
}

bool TOSKClassHelper::SetCreatedFileDate(const QString& AFilename, const QDateTime& ADateTime)
{
    QFile file(AFilename);
    // setFileTime needs an open file, so a file that cannot be opened for reading and writing
    // cannot have its time set; an invalid date also gives false.
    if (!ADateTime.isValid() || !file.open(QIODevice::ReadWrite))
        return false;
    return file.setFileTime(ToDosResolution(ADateTime), QFileDevice::FileModificationTime);
}

bool TOSKClassHelper::IsFileInUse(const QString& AFilename)
{
    // Linux has no share modes: a file counts as in use when it exists but cannot be opened
    // for reading and writing.
    if (!QFileInfo::exists(AFilename))
        return false;
    QFile file(AFilename);
    // Any failure to open counts as in use, including a lack of write permission.
    return !file.open(QIODevice::ReadWrite);
}

TProcessResult TOSKClassHelper::ExecNewProcess(const QString& AProgram, const QStringList& AArguments,
                                               bool AWait, bool AShow)
{
    TProcessResult result;
    QProcess process;
    process.setProgram(AProgram);
    process.setArguments(AArguments);
    // Standard input comes from the null device, so the child never reads our input.
    process.setStandardInputFile(QProcess::nullDevice());
    if (AShow)
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    else {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    // Runs in the child before the program starts; setpgid(0, 0) makes the child the leader of a
    // new process group, so signals sent to our group do not reach it.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    if (!AWait) {
        // A detached start reports only whether it started; Finished stays false and ExitCode
        // stays -1.
        result.Started = process.startDetached();
        return result;
    }
    process.start();
    result.Started = process.waitForStarted(-1);
    if (!result.Started)
        return result;
    process.waitForFinished(-1);
    // A crashed child gives Finished false and ExitCode -1.
    result.Finished = process.exitStatus() == QProcess::NormalExit;
    result.ExitCode = result.Finished ? process.exitCode() : -1;
    return result;
}

int TOSKClassHelper::CompareInt(qint64 A, qint64 B)
{
    // Compares rather than subtracts, so extreme values cannot overflow the result.
    return A < B ? -1 : (A > B ? 1 : 0);
}

int TOSKClassHelper::CompareFloat(double A, double B)
{
    // A NaN is neither less nor greater than anything, so it compares as equal (0).
    return A < B ? -1 : (A > B ? 1 : 0);
}
