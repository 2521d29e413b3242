/*
 * Tests the static helpers of TOSKClassHelper, each test on its own. It covers file type checks
 * and format numbers taken from the extension alone, text formatting of times, sizes and GUIDs,
 * title and album composition, and unique file names in a temporary folder. It also covers file
 * dates stored at two-second resolution and the process runner, which must pass arguments to the
 * child unchanged and report a program that cannot start and the child's exit code.
 */
#include "util/OSKClassHelperUnit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One check: a file name, the predicate to apply and its expected answer.
struct FileTypeCase
{
    const char* Name;
    bool (*Test)(const QString&);
    bool Expected;
};

TEST(OSKClassHelper, FileTypeTestsLookAtTheExtensionOnly)
{
    // Extensions match without regard to case, only the last extension counts ("song.mp3.bak" is
    // not MPEG), a dot in a folder name is no extension, and ".oga" is not taken as Ogg.
    const FileTypeCase cases[] = {
        {"song.mp3", TOSKClassHelper::IsMPEGFile, true},
        {"SONG.MP2", TOSKClassHelper::IsMPEGFile, true},
        {"song.mp3.bak", TOSKClassHelper::IsMPEGFile, false},
        {"/music/a.b/song", TOSKClassHelper::IsMPEGFile, false},
        {"x.FlA", TOSKClassHelper::IsFLACFile, true},
        {"x.m4b", TOSKClassHelper::IsM4AFile, true},
        {"x.mp+", TOSKClassHelper::IsMPEGPlusFile, true},
        {"x.aac", TOSKClassHelper::IsAACFile, true},
        {"x.ape", TOSKClassHelper::IsAPEFile, true},
        {"x.oga", TOSKClassHelper::IsOggFile, false},
        {"x.wma", TOSKClassHelper::IsWMAFile, true},
        {"x.wave", TOSKClassHelper::IsWAVEFile, true},
        {"x.wvc", TOSKClassHelper::IsWAVPackFile, true},
        {"track01.cda", TOSKClassHelper::IsCDAFile, true},
    };
    for (const FileTypeCase& c : cases)
        EXPECT_EQ(c.Test(c.Name), c.Expected) << c.Name;
}

TEST(OSKClassHelper, FormatNumbersByExtension)
{
    // Unknown extensions and names with no extension both give 0.
    const std::pair<const char*, int> cases[] = {
        {"a.MP2", 1}, {"a.ogg", 2}, {"a.fla", 3}, {"a.mp+", 4}, {"a.wma", 5}, {"a.ape", 6}, {"a.aac", 7},
        {"a.id32", 8}, {"a.m4p", 9}, {"a.cda", 10}, {"a.wave", 13}, {"a.wv", 14}, {"a.txt", 0}, {"noext", 0},
    };
    for (const auto& [name, number] : cases)
        EXPECT_EQ(TOSKClassHelper::GetFileFormatByExtension(name), number) << name;
}

TEST(OSKClassHelper, TextFormatting)
{
    EXPECT_EQ(TOSKClassHelper::ReplaceIllegalChars("a/b:c", "_"), "a_b_c");
    EXPECT_EQ(TOSKClassHelper::ReplaceIllegalChars("\\/:*?\"<>|", "-"), "---------");
    // 3725 seconds is 1 h 2 min 5 s: without hours the minutes run on to 62, and with hours each
    // part has two digits; a negative time is shown as zero.
    EXPECT_EQ(TOSKClassHelper::FormatTime(false, 3725), "62:05");
    EXPECT_EQ(TOSKClassHelper::FormatTime(true, 3725), "01:02:05");
    EXPECT_EQ(TOSKClassHelper::FormatTime(true, -5), "00:00:00");
    // 3*1024*1024/2 is 1.5 MiB, shown with two decimals, while without decimals the fraction is
    // dropped and it shows "1 MB".
    EXPECT_EQ(TOSKClassHelper::FixSize(true, 3 * 1024 * 1024 / 2), "1.50 MB");
    EXPECT_EQ(TOSKClassHelper::FixSize(false, 3 * 1024 * 1024 / 2), "1 MB");
    // 1025 MiB already moves up to GB and shows as "1 GB"; 2048 MiB with decimals shows "2.00 GB".
    EXPECT_EQ(TOSKClassHelper::FixSize(false, 1025LL * 1024 * 1024), "1 GB");
    EXPECT_EQ(TOSKClassHelper::FixSize(true, 2048LL * 1024 * 1024), "2.00 GB");
    const QString guid = TOSKClassHelper::GetNewGUID();
    // 38 characters: the 36-character GUID inside two braces; two calls must differ.
    EXPECT_TRUE(guid.startsWith('{') && guid.endsWith('}') && guid.size() == 38) << guid.toStdString();
    EXPECT_NE(guid, TOSKClassHelper::GetNewGUID());
}

TEST(OSKClassHelper, TitleAndAlbumComposition)
{
    struct Case { const char* title; const char* subtitle; const char* remix; const char* shown; };
    // A subtitle follows " - " and a remix goes in parentheses; a remix already in the title,
    // compared without case, is not added twice; an empty title leaves the subtitle first; and
    // spaces are trimmed, so a blank subtitle drops out.
    const Case cases[] = {
        {"Song", "", "", "Song"},
        {"Song", "Live", "", "Song - Live"},
        {"Song", "", "Club Mix", "Song (Club Mix)"},
        {"Song", "Live", "Club Mix", "Song - Live (Club Mix)"},
        {"Song (Club Mix)", "", "club mix", "Song (Club Mix)"},
        {"", "Live", "Club Mix", "Live (Club Mix)"},
        {"  Song ", " ", "", "Song"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TOSKClassHelper::ComposeTitle(c.title, c.subtitle, c.remix), c.shown) << c.title;
    EXPECT_EQ(TOSKClassHelper::ComposeAlbum("Album", "Disc Two"), "Album - Disc Two");
    // The disc name is already in the album, compared without case, so nothing is appended.
    EXPECT_EQ(TOSKClassHelper::ComposeAlbum("Album: Disc Two", "disc two"), "Album: Disc Two");
    EXPECT_EQ(TOSKClassHelper::ComposeAlbum("", ""), "");
}

TEST(OSKClassHelper, UniqueFilenames)
{
    QTemporaryDir folder;
    const QString dir = folder.path() + '/';
    // The source's extension is replaced by the target's; when no file has that name, the name is
    // used as it is.
    EXPECT_EQ(TOSKClassHelper::GetUniqueFilename(dir, "a.flac", "", ".mp3"), dir + "a.mp3");
    TestSupport::WriteFile(dir + "a.mp3", "x");
    // Clashing names move on to "Copy of", then to "Copy (1) of".
    EXPECT_EQ(TOSKClassHelper::GetUniqueFilename(dir, "a.mp3", "", ".mp3"), dir + "Copy of a.mp3");
    TestSupport::WriteFile(dir + "Copy of a.mp3", "x");
    EXPECT_EQ(TOSKClassHelper::GetUniqueFilename(dir, "a.mp3", "", ".mp3"), dir + "Copy (1) of a.mp3");
    // This variant numbers the name itself: "a (1)", then "a (2)" once that exists.
    EXPECT_EQ(TOSKClassHelper::GetUniqueFilenameAppendNumber(dir, "a.mp3", "", ".mp3"), dir + "a (1).mp3");
    TestSupport::WriteFile(dir + "a (1).mp3", "x");
    // The folder is passed here without a trailing slash, and the result still has the separator.
    EXPECT_EQ(TOSKClassHelper::GetUniqueFilenameAppendNumber(folder.path(), "a.wav", "", ".mp3"), dir + "a (2).mp3");
    // Illegal characters cannot lead the name out of the folder.
    EXPECT_EQ(TOSKClassHelper::GetUniqueFilename(dir, "../x:y.wav", "pre", ".ogg"), dir + "pre.._x_y.ogg");
}

TEST(OSKClassHelper, FileDatesAtDosResolution)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("f.bin");
    // A missing file gives an invalid date.
    EXPECT_FALSE(TOSKClassHelper::GetCreatedFileDate(path).isValid());
    TestSupport::WriteFile(path, "data");
    const QDateTime when(QDate(2020, 5, 17), QTime(13, 14, 15));
    ASSERT_TRUE(TOSKClassHelper::SetCreatedFileDate(path, when));
    // 13:14:15 reads back as 13:14:14, since an odd second is stored at two-second resolution.
    EXPECT_EQ(TOSKClassHelper::GetCreatedFileDate(path), QDateTime(QDate(2020, 5, 17), QTime(13, 14, 14)));
    EXPECT_FALSE(TOSKClassHelper::IsFileInUse(path));
    // A missing file does not count as in use.
    EXPECT_FALSE(TOSKClassHelper::IsFileInUse(folder.filePath("missing")));
}

// A file name full of shell syntax must reach the child as one argument, byte for byte.
TEST(OSKClassHelper, ProcessRunnerPassesArgumentsUnchanged)
{
    QTemporaryDir folder;
    const QString marker = folder.filePath("ran");
    // The name mixes quotes, both forms of command substitution, separators, a glob and a newline;
    // the marker file appears only if some shell evaluates it.
    const QString hostile = "a \"b\" 'c' $(touch " + marker + ") `touch " + marker + "` ; | & *\nline2";
    const QString out = folder.filePath("out.txt");
    const TProcessResult result = TOSKClassHelper::ExecNewProcess(
        "/bin/sh", {"-c", "printf '%s' \"$1\" > \"$2\"", "sh", hostile, out}, true, false);
    ASSERT_TRUE(result.Started);
    EXPECT_TRUE(result.Finished);
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(QString::fromUtf8(TestSupport::ReadFile(out)), hostile);
    // Since the marker is absent, no part of the name ran as a command.
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(OSKClassHelper, ProcessRunnerReportsMissingProgramAndExitCode)
{
    // A program that cannot be started gives Started false, while a shell exiting with 3 counts as
    // started and passes its exit code through.
    EXPECT_FALSE(TOSKClassHelper::ExecNewProcess("/nonexistent/program", {}, true, false).Started);
    const TProcessResult failing = TOSKClassHelper::ExecNewProcess("/bin/sh", {"-c", "exit 3"}, true, false);
    EXPECT_TRUE(failing.Started);
    EXPECT_EQ(failing.ExitCode, 3);
}

} // namespace
