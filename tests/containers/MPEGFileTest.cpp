/*
 * Checks the MPEG audio reader against ffprobe and ffmpeg on files encoded by LAME and ffmpeg:
 * version string, channel mode, VBR flag, sample rate, bitrate and whole-second duration, then cut
 * files, the encoder name and zero padding between an ID3v2 tag and the first frame. The fixture
 * files come from MediaFixtures. They are fed to the reader through LoadFile or LoadBytes, whose
 * third argument here is the size of the leading ID3v2 tag, so the frame search starts behind it.
 */
#include "taglib/containers/streams/OSKAudioFileMPEGFileUnit.h"

#include "containers/MediaFixtures.h"
#include "containers/StreamPropertiesTestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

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
        // Channels() is compared with this mode value, not with a channel count.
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
        // The reader gives kbit/s and ffprobe gives bit/s, so the reader's value is scaled by 1000
        // and must fall within 1 %.
        EXPECT_NEAR(reader.Bitrate() * 1000.0, double(probe.StreamBitRate), probe.StreamBitRate * 0.01);
        // Whole seconds: within half a second plus one frame of ffprobe's length.
        EXPECT_NEAR(double(reader.Duration()), probe.Duration, 0.5 + 1152.0 / reader.SampleRate());
        EXPECT_GT(reader.FrameSize(), 0);
    }
}

// The length ffmpeg decodes from a file, in seconds.
double DecodedSeconds(const QString& AFile)
{
    // ffmpeg decodes into the null muxer and writes progress lines with "time=HH:MM:SS.ss" to
    // stderr.
    const auto result = TestSupport::Run("ffmpeg", {"-nostdin", "-i", AFile, "-f", "null", "-"});
    const QRegularExpressionMatchIterator times =
        QRegularExpression("time=(\\d+):(\\d+):(\\d+\\.\\d+)").globalMatch(QString::fromUtf8(result.StandardError));
    // The result stays -1 when no time line is found, which the callers reject with ASSERT_GT.
    double seconds = -1;
    // Each match overwrites the previous one, so the last progress time, the full decoded length,
    // is what is returned.
    for (QRegularExpressionMatchIterator it = times; it.hasNext();) {
        const QRegularExpressionMatch time = it.next();
        seconds = time.captured(1).toDouble() * 3600 + time.captured(2).toDouble() * 60 + time.captured(3).toDouble();
    }
    return seconds;
}

TEST(MPEGFile, ACutFileReportsTheLengthOfWhatItHolds)
{
    // Cut to 60 %: the information frame still counts the frames of the whole.
    const QString vbr = Lame("lame-v2-10s.mp3", {"-V", "2"}, SineWav(44100, 2, 10));
    const QString cbr = Lame("lame-cbr128-10s.mp3", {"-b", "128"}, SineWav(44100, 2, 10));
    for (const QString& whole : {vbr, cbr}) {
        // An empty prefix and a length of 60 % of the file: the cut copy keeps the first 60 % of
        // the bytes.
        const QString cut = Derived("cut-" + QFileInfo(whole).fileName(), whole, QByteArray(),
                                    QFileInfo(whole).size() * 6 / 10);
        SCOPED_TRACE(cut.toStdString());
        TOSKAudioFileMPEGFile reader;
        LoadFile(reader, cut);
        ASSERT_TRUE(reader.Exists());
        const double decoded = DecodedSeconds(cut);
        ASSERT_GT(decoded, 0);
        // The reader's whole seconds must equal ffmpeg's decoded time rounded. Taking the frame
        // count from the information frame would report the length of the uncut file.
        EXPECT_EQ(reader.Duration(), static_cast<uint32_t>(std::lround(decoded)));
    }
}

TEST(MPEGFile, ProfileNamesTheEncoder)
{
    TOSKAudioFileMPEGFile vbr;
    LoadFile(vbr, LameVBR());
    EXPECT_EQ(vbr.ProfileName(), "LAME 3.100");
    TOSKAudioFileMPEGFile cbr;
    LoadFile(cbr, LameCBR());
    EXPECT_FALSE(cbr.IsVBR());
    EXPECT_EQ(cbr.ProfileName(), "LAME 3.100"); // from the LAME string of the last frames
}

TEST(MPEGFile, LongZeroPaddingIsCrossedByGrowingSkips)
{
    // 200 KB of zeros between the tag and the audio: more than the ten padding blocks cover.
    const QByteArray tag = ID3v2Tag(100);
    // A 100-byte tag is followed by 200 KB of zeros before LameCBR's first frame, and the reader
    // must still find 128 kbit/s at 44.1 kHz.
    const QString padded = Derived("lame-cbr128-200k-zeros.mp3", LameCBR(), tag + QByteArray(200 * 1024, '\0'));
    TOSKAudioFileMPEGFile reader;
    LoadFile(reader, padded, 100);
    ASSERT_TRUE(reader.Exists());
    EXPECT_EQ(reader.Bitrate(), 128u);
    EXPECT_EQ(reader.SampleRate(), 44100u);

    TOSKAudioFileMPEGFile zeros;
    // 400 KB of zeros with no frame anywhere: the search must end with no stream found, not with a
    // false frame.
    LoadBytes(zeros, tag + QByteArray(400 * 1024, '\0'), 100);
    EXPECT_FALSE(zeros.Exists());
}

TEST(MPEGFile, ShortZeroPaddingIsSkipped)
{
    const QByteArray tag = ID3v2Tag(100);
    // 20000 zero bytes is padding the reader gets past, and the VBR header behind it still gives 2
    // s.
    const QString padded = Derived("lame-v2-20k-zeros.mp3", LameVBR(), tag + QByteArray(20000, '\0'));
    TOSKAudioFileMPEGFile reader;
    LoadFile(reader, padded, 100);
    ASSERT_TRUE(reader.Exists());
    EXPECT_TRUE(reader.IsVBR());
    EXPECT_EQ(reader.Duration(), 2u);
}

} // namespace
