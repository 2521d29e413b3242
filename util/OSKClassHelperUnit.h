#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Result of a child process started by TOSKClassHelper::ExecNewProcess.
struct TProcessResult
{
    bool Started = false;   // the program could be started at all
    bool Finished = false;  // it ran to its end (only known when waited for)
    int ExitCode = -1;      // its exit code when it finished normally
};

// Stateless helpers used throughout the program: file-type tests by extension, file names,
// sizes, times and child processes.
class TOSKClassHelper
{
public:
    TOSKClassHelper() = delete;

    // File-type tests: the extension alone decides, compared upper-cased with the dot.
    static bool IsMPEGFile(const QString& Filename);
    static bool IsFLACFile(const QString& Filename);
    static bool IsM4AFile(const QString& Filename);
    static bool IsMPEGPlusFile(const QString& Filename);
    static bool IsAACFile(const QString& Filename);
    static bool IsAPEFile(const QString& Filename);
    static bool IsOggFile(const QString& Filename);
    static bool IsOpusFile(const QString& Filename);
    static bool IsWMAFile(const QString& Filename);
    static bool IsWAVEFile(const QString& Filename);
    static bool IsWAVPackFile(const QString& Filename);
    static bool IsCDAFile(const QString& Filename);

    // The upper-cased extension with its dot (".MP3"), or an empty text.
    static QString UpperExtension(const QString& AFilename);
    // Format number by extension: 1 MPEG, 2 Ogg, 3 FLAC, 4 MPC, 5 WMA, 6 APE, 7 AAC, 8 ID32,
    // 9 MP4 family, 10 CDA, 13 WAV, 14 WavPack, 0 anything else.
    static int GetFileFormatByExtension(const QString& AFilename);

    static QString ReplaceIllegalChars(const QString& AText, const QString& AReplacement);
    // Linux has no short names: the path comes back unchanged.
    static QString GetShortFilename(const QString& AFilename);
    static QString FormatTime(bool AIncludeHours, qint64 ASeconds);
    static QString FixSize(bool ADecimals, qint64 ASize);
    // A title as lists show it: "Title - Subtitle (Remix)". A part that is empty, or that the
    // title already contains, is left out, so a title tagged "Song (Club Mix)" with the remix
    // "Club Mix" is not doubled.
    static QString ComposeTitle(const QString& ATitle, const QString& ASubtitle, const QString& ARemix);
    // An album as lists show it: "Album - Album subtitle", by the same rules.
    static QString ComposeAlbum(const QString& AAlbum, const QString& AAlbumSubtitle);
    static QString GetNewGUID();
    static QString MyMusicPath();

    static QString GetUniqueFilename(const QString& AFolder, const QString& AFilename,
                                     const QString& APrefix, const QString& AExtension);
    static QString GetUniqueFilenameAppendNumber(const QString& AFolder, const QString& AFilename,
                                                 const QString& APrefix, const QString& AExtension);

    // Last-write time, rounded down to the two-second steps of a DOS date-time; invalid when missing.
    static QDateTime GetCreatedFileDate(const QString& AFilename);
    static bool SetCreatedFileDate(const QString& AFilename, const QDateTime& ADateTime);
    static bool IsFileInUse(const QString& AFilename);

    // Starts AProgram with AArguments as they are (no shell, no expansion) in a process group of
    // its own. AShow forwards the child's output to ours; otherwise it is discarded. With AWait
    // the call blocks until the child ends, without a time limit.
    static TProcessResult ExecNewProcess(const QString& AProgram, const QStringList& AArguments,
                                         bool AWait, bool AShow);

    static int CompareInt(qint64 A, qint64 B);
    static int CompareFloat(double A, double B);
};
