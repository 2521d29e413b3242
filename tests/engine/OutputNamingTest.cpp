/*
 * Tests TOutputNaming's pure name building and its MoveFile. The name tests cover how a result's
 * final name is derived from a source name, an extension and an optional output folder, and how a
 * number goes into a taken name. They also cover where the braced temporary run-folder, result and
 * source names are placed. The move tests cover replacing, refusing, a missing target folder, and
 * a move across file systems, including the permission bits the result ends up with.
 */
#include "engine/OutputNamingUnit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(OutputNaming, FinalNames)
{
    struct TCase
    {
        const char* Source;
        const char* Extension;
        const char* Folder;
        const char* Final;
    };
    // An empty folder keeps the source's own folder. Characters such as ?, : and <> are kept as
    // they are.
    const TCase cases[] = {
        {"/Music/a.flac", ".mp3", "", "/Music/a.mp3"},
        {"/Music/a.flac", ".mp3", "/Out/", "/Out/a.mp3"},
        // Only the final extension is replaced, whatever the name holds before it.
        {"/Music/live.flac.cut.flac", ".mp3", "/Out/", "/Out/live.flac.cut.mp3"},
        {"/Music/a.mp3.b.mp3", ".ogg", "/Out/", "/Out/a.mp3.b.ogg"},
        {"/Music/best.mp3s - track.mp3", ".ogg", "/Out/", "/Out/best.mp3s - track.ogg"},
        {"/Music/What? Why: <now>.flac", ".ogg", "/Out/", "/Out/What? Why: <now>.ogg"},
        {"/Music/A.WAV", ".wav", "", "/Music/A.wav"},
        {"/Music/no extension", ".ogg", "", "/Music/no extension.ogg"},
        {"/Music/no extension", ".ogg", "/Out/", "/Out/no extension.ogg"},
        {"/Mu.sic/a", ".ogg", "", "/Mu.sic/a.ogg"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TOutputNaming::FinalName(c.Source, c.Extension, c.Folder), QString(c.Final)) << c.Source;
}

TEST(OutputNaming, NumberedNamesKeepEveryCharacterOfTheName)
{
    EXPECT_EQ(TOutputNaming::NumberedName("/Out/What? Why: <now>.ogg", 1), "/Out/What? Why: <now> (1).ogg");
    // The number goes before the last extension only, so "a.b" stays whole.
    EXPECT_EQ(TOutputNaming::NumberedName("/Out/a.b.mp3", 12), "/Out/a.b (12).mp3");
    EXPECT_EQ(TOutputNaming::NumberedName("/Out/no extension", 2), "/Out/no extension (2)");
}

TEST(OutputNaming, TemporaryNamesLiveInTheirFolders)
{
    const QString runFolder = TOutputNaming::NewRunFolderName("/tmp");
    EXPECT_TRUE(runFolder.startsWith("/tmp/{"));
    EXPECT_TRUE(runFolder.endsWith("}/"));
    const QString result = TOutputNaming::TemporaryResultName(runFolder, ".mp3");
    EXPECT_TRUE(result.startsWith(runFolder + "{"));
    EXPECT_TRUE(result.endsWith("}.mp3"));
    // The source name keeps the source's extension with its case ("FLAC"), and the dot in the
    // folder "b.c" is ignored.
    EXPECT_TRUE(TOutputNaming::TemporarySourceName("/tmp/", "/a/b.c/Song.FLAC").endsWith("}.FLAC"));
}

TEST(OutputNaming, MoveReplacesOnlyWhenAskedAndKeepsTheSourceOnFailure)
{
    QTemporaryDir folder;
    const QString from = folder.filePath("result.tmp"), to = folder.filePath("final.mp3");
    ASSERT_TRUE(TestSupport::WriteFile(from, "new"));
    ASSERT_TRUE(TestSupport::WriteFile(to, "old"));
    QString error;
    // When replacing is not allowed and the target exists, the move fails with a message and
    // leaves both files untouched.
    EXPECT_FALSE(TOutputNaming::MoveFile(from, to, false, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(TestSupport::ReadFile(to), "old");
    EXPECT_EQ(TestSupport::ReadFile(from), "new");
    EXPECT_TRUE(TOutputNaming::MoveFile(from, to, true, error));
    EXPECT_EQ(TestSupport::ReadFile(to), "new");
    EXPECT_FALSE(QFileInfo::exists(from));
    // A destination folder that does not exist makes the move fail without losing the file.
    ASSERT_TRUE(TestSupport::WriteFile(from, "again"));
    // The missing folder is not created. The move fails and the source keeps its content.
    EXPECT_FALSE(TOutputNaming::MoveFile(from, folder.filePath("missing/x.mp3"), true, error));
    EXPECT_EQ(TestSupport::ReadFile(from), "again");
}

// /dev/shm is another file system than the working folders: the move copies, then renames.
TEST(OutputNaming, MoveAcrossFileSystems)
{
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        GTEST_SKIP() << "no second file system to move across";
    QTemporaryDir source(QStringLiteral("/dev/shm/tac-move-XXXXXX"));
    QTemporaryDir target(TestSupport::BuildDir() + "/move-target-XXXXXX");
    const QString from = source.filePath("r.tmp");
    // A result gets the mode of a new file of the user, not the private copy's 0600.
    const mode_t previousMask = ::umask(027);
    for (bool replace : {false, true}) {
        // 300000 bytes keeps the copy from being trivially small.
        ASSERT_TRUE(TestSupport::WriteFile(from, QByteArray(300000, 'r')));
        ::chmod(QFile::encodeName(from).constData(), 0600);
        QString error;
        const QString to = target.filePath(replace ? "replaced.mp3" : "fresh.mp3");
        if (replace) {
            ASSERT_TRUE(TestSupport::WriteFile(to, "old"));
        }
        EXPECT_TRUE(TOutputNaming::MoveFile(from, to, replace, error)) << error.toStdString();
        EXPECT_EQ(TestSupport::ReadFile(to), QByteArray(300000, 'r'));
        EXPECT_FALSE(QFileInfo::exists(from));
        struct stat status = {};
        ASSERT_EQ(::stat(QFile::encodeName(to).constData(), &status), 0);
        // The source was set to 0600, so 0640 shows the result takes the user's new-file mode
        // rather than keeping the copy's mode.
        EXPECT_EQ(status.st_mode & 0777, 0640u) << (replace ? "replaced" : "fresh");
    }
    ::umask(previousMask);
    // No temporary copies are left next to the results.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

} // namespace
