#include "taglib/containers/streams/OSKAudioFileMPEGFileUnit.h"

#include "containers/MediaFixtures.h"
#include "containers/StreamPropertiesTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace MediaFixtures;
using StreamPropertiesTestSupport::LoadBytes;
using StreamPropertiesTestSupport::LoadFile;

TEST(MPEGFile, AgreesWithFfprobe)
{
    struct TCase
    {
        QString Path;
        QString Version;
        uint8_t Mode;
        bool VBR;
    };
    const TCase cases[] = {
        {LameCBR(), "MPEG 1 (Layer III)", 1, false},   {LameVBR(), "MPEG 1 (Layer III)", 1, true},
        {LameABR(), "MPEG 1 (Layer III)", 1, true},    {LameMono(), "MPEG 1 (Layer III)", 3, false},
        {LameMPEG2(), "MPEG 2 (Layer III)", 1, false}, {LameMPEG25(), "MPEG 2.5 (Layer III)", 3, false},
        {FfmpegMP2(), "MPEG 1 (Layer II)", 0, false},  {FfmpegRawMP3(), "MPEG 1 (Layer III)", 1, false},
    };
    for (const TCase& item : cases) {
        SCOPED_TRACE(item.Path.toStdString());
        TOSKAudioFileMPEGFile reader;
        LoadFile(reader, item.Path, LeadingID3v2Size(item.Path));
        const TProbe probe = Probe(item.Path);
        ASSERT_TRUE(reader.Exists());
        EXPECT_EQ(reader.FileType(), "MPEG");
        EXPECT_EQ(reader.Version(), item.Version);
        EXPECT_EQ(reader.Channels(), item.Mode);
        EXPECT_EQ(reader.IsVBR(), item.VBR);
        EXPECT_EQ(reader.SampleRate(), uint32_t(probe.SampleRate));
        EXPECT_EQ(reader.BitsPerSample(), 16u);
        EXPECT_EQ(reader.FileSize(), QFileInfo(item.Path).size());
        EXPECT_NEAR(reader.Bitrate() * 1000.0, double(probe.StreamBitRate), probe.StreamBitRate * 0.01);
        // Whole seconds: within half a second plus one frame of ffprobe's length.
        EXPECT_NEAR(double(reader.Duration()), probe.Duration, 0.5 + 1152.0 / reader.SampleRate());
        EXPECT_GT(reader.FrameSize(), 0);
    }
}

TEST(MPEGFile, ProfileNamesTheEncoder)
{
    TOSKAudioFileMPEGFile vbr;
    LoadFile(vbr, LameVBR());
    EXPECT_EQ(vbr.ProfileName(), "LAME 3.10");
    TOSKAudioFileMPEGFile cbr;
    LoadFile(cbr, LameCBR());
    EXPECT_FALSE(cbr.IsVBR());
    EXPECT_EQ(cbr.ProfileName(), "LAME 3.10"); // from the LAME string of the last frames
}

TEST(MPEGFile, LongZeroPaddingIsCrossedByGrowingSkips)
{
    // 200 KB of zeros between the tag and the audio: more than the ten padding blocks cover.
    const QByteArray tag = ID3v2Tag(100);
    const QString padded = Derived("lame-cbr128-200k-zeros.mp3", LameCBR(), tag + QByteArray(200 * 1024, '\0'));
    TOSKAudioFileMPEGFile reader;
    LoadFile(reader, padded, 100);
    ASSERT_TRUE(reader.Exists());
    EXPECT_EQ(reader.Bitrate(), 128u);
    EXPECT_EQ(reader.SampleRate(), 44100u);

    TOSKAudioFileMPEGFile zeros;
    LoadBytes(zeros, tag + QByteArray(400 * 1024, '\0'), 100);
    EXPECT_FALSE(zeros.Exists());
}

TEST(MPEGFile, ShortZeroPaddingIsSkipped)
{
    const QByteArray tag = ID3v2Tag(100);
    const QString padded = Derived("lame-v2-20k-zeros.mp3", LameVBR(), tag + QByteArray(20000, '\0'));
    TOSKAudioFileMPEGFile reader;
    LoadFile(reader, padded, 100);
    ASSERT_TRUE(reader.Exists());
    EXPECT_TRUE(reader.IsVBR());
    EXPECT_EQ(reader.Duration(), 2u);
}

} // namespace
