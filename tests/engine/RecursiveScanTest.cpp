/*
 * Tests how TRecursiveScan collects files under a folder with a semicolon-separated pattern
 * filter, and how TToolFileList handles repeated adds. The fixture builds a tree with a mixed-case
 * extension, a near-miss extension, nested and hidden files, a text file and an empty mp3.
 * Relative turns results into sorted root-relative paths, so the checks do not depend on scan
 * order.
 */
#include "engine/RecursiveScanUnit.h"
#include "engine/ToolFileListUnit.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString AllAudio = "*.MP3;*.MP2;*.MPC;*.MP+;*.OGG;*.WMA;*.flac;*.fla;*.ape;*.m4a;*.m4p;*.mp4;*.m4b;*.wav;*.wave;*.wv;*.wvc;*.aac";

class RecursiveScanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // song.mp3x must not match *.MP3, and notes.txt matches only the catch-all filter.
        for (const char* name : {"a/SONG.Mp3", "a/song.mp3x", "a/b/deep.flac", "a/b/c/deeper.wv", "a/.hidden.ogg",
                                 "a/notes.txt"})
            TestSupport::WriteFile(Root.filePath(name), "data");
        // The empty file matches *.MP3 but is never listed, so the catch-all scan finds 6 of the 7
        // files.
        TestSupport::WriteFile(Root.filePath("a/empty.mp3"), QByteArray());
    }
    QStringList Relative(const QStringList& APaths) const
    {
        QStringList names;
        for (const QString& path : APaths)
            names << QDir(Root.path()).relativeFilePath(path);
        names.sort();
        return names;
    }
    QTemporaryDir Root;
};

TEST_F(RecursiveScanTest, RecursiveScanMatchesExtensionsCaseInsensitively)
{
    TRecursiveScan scan;
    scan.AddDirectories(Root.filePath("a"), AllAudio);
    EXPECT_EQ(Relative(scan.FileList()),
              QStringList({"a/.hidden.ogg", "a/SONG.Mp3", "a/b/c/deeper.wv", "a/b/deep.flac"}));
    scan.AddDirectories(Root.filePath("a"), "*.*;");
    EXPECT_EQ(scan.FileList().size(), 6); // everything but the empty file
}

TEST_F(RecursiveScanTest, FilterWithoutSemicolonFindsNothing)
{
    TRecursiveScan scan;
    scan.AddDirectories(Root.filePath("a"), "*.MP3");
    EXPECT_TRUE(scan.FileList().isEmpty());
    scan.AddSingleDirectory(Root.filePath("a"), "*.MP3");
    EXPECT_TRUE(scan.FileList().isEmpty());
}

TEST_F(RecursiveScanTest, SingleFolderScanDoesNotRecurse)
{
    TRecursiveScan scan;
    scan.AddSingleDirectory(Root.filePath("a"), "*.mp3;*.FLAC;");
    EXPECT_EQ(Relative(scan.FileList()), QStringList({"a/SONG.Mp3"}));
}

TEST_F(RecursiveScanTest, LinkedFolderLoopEnds)
{
    // a/b/loop points back to a, making a cycle; the count stays 4, so nothing reachable through
    // the link is listed twice.
    ASSERT_TRUE(QFile::link(Root.filePath("a"), Root.filePath("a/b/loop")));
    TRecursiveScan scan;
    scan.AddDirectories(Root.filePath("a"), AllAudio);
    EXPECT_EQ(scan.FileList().size(), 4);
}

TEST(ToolFileListAddFile, SameNameAndIdentifierIsAddedOnce)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("x.mp3");
    TestSupport::WriteFile(path, "data");
    TToolFileList list;
    list.AddFile(path, -1, false);
    list.AddFile(path, -1, false);
    // The same path with identifier 7 is a new row, while the repeated add with -1 is not: rows 0
    // and 1 share a path, and row 2 is the missing file.
    list.AddFile(path, 7, true);
    // A file that does not exist is still added, with GetExists false.
    list.AddFile(folder.filePath("missing.mp3"), -1, false);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(list.GetExists(0));
    EXPECT_FALSE(list.GetModified(0));
    EXPECT_TRUE(list.GetCopyOriginalContents(1));
    EXPECT_FALSE(list.GetExists(2));
    EXPECT_NE(list.Item(0).CacheFilename, list.Item(1).CacheFilename);
    EXPECT_TRUE(list.Item(0).CacheFilename.startsWith('{'));
}

} // namespace
