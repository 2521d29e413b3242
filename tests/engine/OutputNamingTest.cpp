#include "engine/OutputNamingUnit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    const TCase cases[] = {
        {"/Music/a.flac", ".mp3", "", "/Music/a.mp3"},
        {"/Music/a.flac", ".mp3", "/Out/", "/Out/a.mp3"},
        // The first occurrence of the source's extension is removed, wherever it is.
        {"/Music/live.flac.cut.flac", ".mp3", "/Out/", "/Out/live.cut.flac.mp3"},
        {"/Music/A.WAV", ".wav", "", "/Music/A.wav"},
        {"/Music/no extension", ".ogg", "", "/Music/no extension.ogg"},
        {"/Music/no extension", ".ogg", "/Out/", "/Out/no extension.ogg"},
        {"/Mu.sic/a", ".ogg", "", "/Mu.sic/a.ogg"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TOutputNaming::FinalName(c.Source, c.Extension, c.Folder), QString(c.Final)) << c.Source;
}

TEST(OutputNaming, TemporaryNamesLiveInTheirFolders)
{
    const QString runFolder = TOutputNaming::NewRunFolderName("/tmp");
    EXPECT_TRUE(runFolder.startsWith("/tmp/{"));
    EXPECT_TRUE(runFolder.endsWith("}/"));
    const QString result = TOutputNaming::TemporaryResultName(runFolder, ".mp3");
    EXPECT_TRUE(result.startsWith(runFolder + "{"));
    EXPECT_TRUE(result.endsWith("}.mp3"));
    EXPECT_TRUE(TOutputNaming::TemporarySourceCopyName("/tmp/", "/a/b.c/Song.FLAC").endsWith("}.FLAC"));
}

TEST(OutputNaming, MoveReplacesOnlyWhenAskedAndKeepsTheSourceOnFailure)
{
    QTemporaryDir folder;
    const QString from = folder.filePath("result.tmp"), to = folder.filePath("final.mp3");
    ASSERT_TRUE(TestSupport::WriteFile(from, "new"));
    ASSERT_TRUE(TestSupport::WriteFile(to, "old"));
    QString error;
    EXPECT_FALSE(TOutputNaming::MoveFile(from, to, false, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(TestSupport::ReadFile(to), "old");
    EXPECT_EQ(TestSupport::ReadFile(from), "new");
    EXPECT_TRUE(TOutputNaming::MoveFile(from, to, true, error));
    EXPECT_EQ(TestSupport::ReadFile(to), "new");
    EXPECT_FALSE(QFileInfo::exists(from));
    // A destination folder that does not exist makes the move fail without losing the file.
    ASSERT_TRUE(TestSupport::WriteFile(from, "again"));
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
    for (bool replace : {false, true}) {
        ASSERT_TRUE(TestSupport::WriteFile(from, QByteArray(300000, 'r')));
        QString error;
        const QString to = target.filePath(replace ? "replaced.mp3" : "fresh.mp3");
        if (replace) {
            ASSERT_TRUE(TestSupport::WriteFile(to, "old"));
        }
        EXPECT_TRUE(TOutputNaming::MoveFile(from, to, replace, error)) << error.toStdString();
        EXPECT_EQ(TestSupport::ReadFile(to), QByteArray(300000, 'r'));
        EXPECT_FALSE(QFileInfo::exists(from));
    }
    // No temporary copies are left next to the results.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

} // namespace
