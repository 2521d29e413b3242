// The new file of every rewrite: it replaces the original only when committed, and an empty
// write (an empty frame, an empty cache) is no failure.
#include "taglib/model/OSKReplacementFileUnit.h"

#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ReplacementFileTest, AnEmptyWriteIsNoFailureAndCommitReplacesTheOriginal)
{
    QTemporaryDir folder;
    const QString target = folder.filePath("song.mp3");
    ASSERT_TRUE(TestSupport::WriteFile(target, "old"));
    {
        TOSKReplacementFile file(target, TOSKReplacementFile::TemporaryNameFor(target));
        ASSERT_TRUE(file.Create());
        EXPECT_EQ(file.write(QByteArray()), 0);
        EXPECT_EQ(file.write("new"), 3);
        ASSERT_TRUE(file.Commit(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) << file.errorString().toStdString();
    }
    EXPECT_EQ(TestSupport::ReadFile(target), "new");
    EXPECT_FALSE(QFile::exists(target + "~"));
}

TEST(ReplacementFileTest, AnUncommittedFileLeavesTheOriginalAndNoTemporaryFile)
{
    QTemporaryDir folder;
    const QString target = folder.filePath("song.mp3");
    ASSERT_TRUE(TestSupport::WriteFile(target, "old"));
    {
        TOSKReplacementFile file(target, TOSKReplacementFile::TemporaryNameFor(target));
        ASSERT_TRUE(file.Create());
        EXPECT_EQ(file.write("half"), 4);
    }
    EXPECT_EQ(TestSupport::ReadFile(target), "old");
    EXPECT_FALSE(QFile::exists(target + "~"));
}

} // namespace
