/*
 * Checks that both filtered copies of the tool's file list keep the right entries as deep copies,
 * and that each AAC-family mode reads its own parameter record, which is copied along with the
 * job.
 */
#include "engine/EncoderTypesUnit.h"
#include "engine/ToolFileListUnit.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolFileList, CopiesAreDeepAndFiltered)
{
    TToolFileList source;
    source.AddFileEx("", "/m/a.flac", "{A}", 1, false, true, false);
    source.AddFileEx("", "/m/b.flac", "{B}", 2, true, true, false);
    source.AddFileEx("", "/m/c.flac", "{C}", 3, true, false, false);
    source.SetSkipped(2, true);

    TToolFileList modified;
    // Of the three entries only b and c, the two added with the fifth argument true, are kept; c
    // still carries the skipped mark set at source index 2.
    modified.CopyFrom(source, true);
    ASSERT_EQ(modified.GetCount(), 2);
    EXPECT_EQ(modified.GetFilename(0), "/m/b.flac");
    EXPECT_TRUE(modified.Item(1).Skipped);

    TToolFileList unskipped;
    // This copy drops the skipped entry c instead, so a and b (database ID 2) remain with the mark
    // clear.
    unskipped.CopyFromWithSkipCheck(source);
    ASSERT_EQ(unskipped.GetCount(), 2);
    EXPECT_EQ(unskipped.GetDatabaseID(1), 2);
    EXPECT_FALSE(unskipped.Item(1).Skipped);

    unskipped.UpdateFilenames(0, "/tmp/run/x.mp3", "/out/a.mp3");
    EXPECT_EQ(source.GetFilename(0), "/m/a.flac");
    EXPECT_EQ(unskipped.GetOldFilename(0), "/tmp/run/x.mp3");
    unskipped.UpdateFilename(1, "/out/b.mp3");
    QStringList names;
    unskipped.GetFileList(names);
    EXPECT_EQ(names, QStringList({"/out/a.mp3", "/out/b.mp3"}));
    // The copy has two entries, so index 2 is past the end.
    EXPECT_THROW(unskipped.Item(2), std::out_of_range);
}

TEST(EncodeParams, AACFamilyRecordsAreIndependent)
{
    TEncodeParams job;
    job.AACEncodeParams.VBRQuality = 4;
    EXPECT_EQ(job.AACFamilyParams(TEncoderMode::emToAAC).VBRQuality, 4);
    EXPECT_EQ(job.AACFamilyParams(TEncoderMode::emToMP4).VBRQuality, 0);
    EXPECT_EQ(job.AACFamilyParams(TEncoderMode::emToM4A).VBRQuality, 0);
    TEncodeParams copy = job; // a job travels by value
    job.AACEncodeParams.VBRQuality = 1;
    EXPECT_EQ(copy.AACEncodeParams.VBRQuality, 4);
}

} // namespace
