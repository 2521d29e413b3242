/*
 * Tests the frame-level readers ReadFrame, ReadVBRIHeader, ReadXingHeader and ReadLAMETag, which
 * fill one TMPEGFrame from a QIODevice. ReadFirstFrame calls them in the stream checker's order,
 * and runs the three tag readers only when the header decoded as valid. Inputs are lame fixture
 * files, synthetic byte arrays and truncated copies wrapped in a QBuffer. The tests check both the
 * decoded fields and where each reader leaves the device position, because later readers continue
 * from there.
 */
#include "taglib/mpeg/MPEGFrameUnit.h"

#include "containers/MediaFixtures.h"
#include "containers/SyntheticStreams.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace MediaFixtures;

// Reads the first frame the way the stream checker does: header, VBRI, Xing, LAME tag.
TMPEGFrame ReadFirstFrame(QIODevice* AStream, qint64 AOffset = 0)
{
    TMPEGFrame frame;
    AStream->seek(AOffset);
    ReadFrame(frame, AStream);
    // An invalid header skips all tag parsing, so blank or short input yields only header-level
    // flags.
    if (frame.FIsValid) {
        ReadVBRIHeader(frame, AStream);
        ReadXingHeader(frame, AStream);
        ReadLAMETag(frame, AStream);
    }
    return frame;
}

TMPEGFrame ReadFirstFrameOf(const QString& APath)
{
    QFile file(APath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return ReadFirstFrame(&file);
}

TMPEGFrame ReadFirstFrameOf(QByteArray AData)
{
    // AData is taken by value so the buffer reads an array owned by this call, which lives until
    // the frame is returned.
    QBuffer buffer(&AData);
    buffer.open(QIODevice::ReadOnly);
    return ReadFirstFrame(&buffer);
}

constexpr uint32_t InputSamples = 2 * 44100; // the two-second tone every lame fixture encodes

TEST(MPEGFrameReader, HeaderFieldsOfALameFrame)
{
    const TMPEGFrame frame = ReadFirstFrameOf(LameVBR());
    ASSERT_TRUE(frame.FIsValid);
    // These are raw header codes, not version numbers: version bits 11 mean MPEG 1 and layer bits
    // 01 mean Layer III.
    EXPECT_EQ(frame.FMPEGVersion, 3);
    EXPECT_EQ(frame.FMPEGLayer, 1);
    EXPECT_EQ(frame.h_id, 1);
    EXPECT_EQ(frame.FSampleRate, 44100u);
    EXPECT_EQ(frame.FSamplesPerFrame, 1152u);
    // 1152 samples at 44100 Hz last 26.122 ms.
    EXPECT_NEAR(frame.FFrameTime, 26.122, 0.001);
    // The frame length is an unrounded double. At 128 kbit/s it is 1152*128000/352800 ≈ 417.96,
    // plus 1 when padded.
    EXPECT_DOUBLE_EQ(frame.FFrameLength, 1152.0 * frame.FBitrate * 1000 / (44100 * 8) + (frame.FPadding ? 1 : 0));
    EXPECT_FALSE(frame.FIsVBRI);
}

// The LAME tag agrees with what lame was told and with the length of its input.
TEST(MPEGFrameReader, LameTagFieldsMatchTheEncoding)
{
    struct TCase
    {
        QString Path;
        QString Method;
        bool IsABR;
        uint32_t Preset;
        uint32_t MinimumBitrate;
        QString StereoMode;
    };
    const TCase cases[] = {
        {LameVBR(), "vbr mtrh", false, 480, 0, "joint"}, // -V 2 is preset V2 (480)
        {LameABR(), "abr", true, 128, 128, "joint"},     // --abr 128
        {LameCBR(), "cbr", false, 128, 0, "joint"},      // -b 128: method 1
        {LameMono(), "cbr", false, 64, 0, "mono"},
    };
    for (const TCase& item : cases) {
        SCOPED_TRACE(item.Path.toStdString());
        const TMPEGFrame frame = ReadFirstFrameOf(item.Path);
        ASSERT_TRUE(frame.FIsXing);
        EXPECT_FALSE(frame.FErrorInXingHeader);
        EXPECT_TRUE(frame.FXINGFlags.Frames && frame.FXINGFlags.Bytes && frame.FXINGFlags.TOC && frame.FXINGFlags.Quality);
        // The Xing byte count equals the whole file size, so the fixtures carry no trailing data.
        EXPECT_EQ(frame.FXingBytes, QFileInfo(item.Path).size());
        ASSERT_TRUE(frame.FIsLAME);
        EXPECT_TRUE(frame.FLAMEString.startsWith("LAME3.10"));
        EXPECT_EQ(frame.FLameTagRevision, "rev0");
        EXPECT_EQ(frame.FLameVBRMethod, item.Method);
        EXPECT_EQ(frame.FLameIsABR, item.IsABR);
        EXPECT_EQ(frame.FLamePreset, item.Preset);
        if (item.IsABR) {
            EXPECT_EQ(frame.FLameMinimumBitrate, item.MinimumBitrate);
        }
        EXPECT_EQ(frame.FLameStereoMode, item.StereoMode);
        EXPECT_EQ(frame.FLameInputFreq, "44.1 khz");
        EXPECT_EQ(frame.FLameEncoderDelay, 576u);
        // Delay, input and padding fill the audio frames exactly.
        EXPECT_EQ(frame.FXingFrames * 1152, frame.FLameEncoderDelay + InputSamples + frame.FLamePaddedSamples);
        EXPECT_EQ(frame.FLameLength, frame.FXingBytes);
        // Header, side information, "Xing", flags, frames, bytes, table of contents, quality.
        EXPECT_EQ(frame.FXingEndPos, 4 + frame.FExpectedXingOffset + 4 + 4 + 4 + 4 + 100 + 4);
    }
}

TEST(MPEGFrameReader, ExpectedXingOffsetFollowsVersionAndMode)
{
    struct TCase
    {
        QString Path;
        uint32_t Offset;
    };
    // The Xing offset equals the side-information length: 32 for stereo MPEG 1, and 17 for mono
    // MPEG 1 and for the MPEG 2 fixture. It is 9 for the MPEG 2.5 fixture.
    for (const TCase& item : {TCase{LameVBR(), 32}, TCase{LameMono(), 17}, TCase{LameMPEG2(), 17},
                              TCase{LameMPEG25(), 9}}) {
        SCOPED_TRACE(item.Path.toStdString());
        const TMPEGFrame frame = ReadFirstFrameOf(item.Path);
        EXPECT_TRUE(frame.FIsXing);
        EXPECT_EQ(frame.FExpectedXingOffset, item.Offset);
        EXPECT_FALSE(frame.FErrorInXingHeader);
    }
}

TEST(MPEGFrameReader, XingAtAnUnexpectedOffsetIsFlagged)
{
    // A stereo MPEG 1 frame whose Xing header stands 17 bytes after the header instead of 32.
    QByteArray data = SyntheticStreams::Header(0xFF, 0xFB, 0x90, 0x00) + QByteArray(413, '\0');
    // A flags value of 1 declares only the frame count, 99. The reader then takes frames but no
    // byte count, and its data ends 12 bytes after the "Info" text starts.
    data.replace(4 + 17, 4, "Info");
    SyntheticStreams::PutBE32(data, 4 + 17 + 4, 0x01);
    SyntheticStreams::PutBE32(data, 4 + 17 + 8, 99);
    const TMPEGFrame frame = ReadFirstFrameOf(data);
    EXPECT_TRUE(frame.FIsXing);
    EXPECT_TRUE(frame.FErrorInXingHeader);
    EXPECT_EQ(frame.FXingFrames, 99u);
    EXPECT_FALSE(frame.FXINGFlags.Bytes);
    EXPECT_EQ(frame.FXingEndPos, 4u + 17 + 12);
}

TEST(MPEGFrameReader, VBRIHeaderIsReadAndPositionRestored)
{
    const QByteArray data = SyntheticStreams::StreamWithVBRHeader("VBRI", 20, 21 * 417, "");
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TMPEGFrame frame;
    ReadFrame(frame, &buffer);
    ReadVBRIHeader(frame, &buffer);
    // After VBRI is read, the position is back just past the 4-byte header, so the Xing reader can
    // begin from the same place.
    EXPECT_EQ(buffer.pos(), 4);
    EXPECT_TRUE(frame.FIsVBRI);
    EXPECT_EQ(frame.FVBRIVersion, 1);
    EXPECT_EQ(frame.FVBRIDelay, 1105);
    EXPECT_EQ(frame.FVBRIQuality, 75);
    EXPECT_EQ(frame.FVBRIFrames, 20u);
    EXPECT_EQ(frame.FVBRIBytes, 21u * 417);
}

TEST(MPEGFrameReader, GainByteTexts)
{
    struct TCase
    {
        uint8_t Gain;
        QString Text;
    };
    for (const TCase& item : {TCase{0x80, "0 dB"}, TCase{0x85, "-7.5 dB"}, TCase{0x05, "7.5 dB"}, TCase{0x00, "0 dB"}}) {
        // A 36-byte tag is made of the 9-character version string and 27 zero bytes. The gain byte
        // lies at index 25, the sum of the field widths before it.
        QByteArray tag = "LAME3.99r" + QByteArray(27, '\0');
        // In the cases, the top bit gives the sign and the low bits count 1.5 dB steps, so 0x05
        // gives 7.5 dB, 0x85 gives -7.5 dB, and both 0x00 and 0x80 give 0 dB.
        tag[9 + 1 + 1 + 8 + 1 + 1 + 3 + 1] = char(item.Gain);
        QBuffer buffer(&tag);
        buffer.open(QIODevice::ReadOnly);
        TMPEGFrame frame;
        ReadLAMETag(frame, &buffer);
        ASSERT_TRUE(frame.FIsLAME);
        EXPECT_EQ(frame.FLameGain, item.Text);
        // A LAME tag that was read leaves the position at the end of its 36 bytes.
        EXPECT_EQ(buffer.pos(), 36);
    }
}

TEST(MPEGFrameReader, NonLameTagRestoresThePosition)
{
    QByteArray data = "NOTATAGATALL" + QByteArray(40, 'x');
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Starting off zero shows the reader goes back to where it started, not to the start of the
    // buffer.
    buffer.seek(2);
    TMPEGFrame frame;
    ReadLAMETag(frame, &buffer);
    EXPECT_FALSE(frame.FIsLAME);
    EXPECT_EQ(buffer.pos(), 2);
}

TEST(MPEGFrameReader, ShortAndBlankInputIsInvalid)
{
    // Two bytes can't hold a 4-byte header.
    EXPECT_FALSE(ReadFirstFrameOf(QByteArray("\xFF\xFB", 2)).FIsValid);
    const TMPEGFrame blank = ReadFirstFrameOf(QByteArray(4, '\0'));
    EXPECT_FALSE(blank.FIsValid);
    EXPECT_TRUE(blank.FIsBlank);
    // Sample-rate index 3 ends the decoding.
    EXPECT_FALSE(ReadFirstFrameOf(SyntheticStreams::Header(0xFF, 0xFB, 0x9C, 0x00)).FIsValid);
    // Truncated inside the Xing data and the LAME tag: no fault, fields as far as present.
    const QByteArray vbr = TestSupport::ReadFile(LameVBR());
    // The lengths cut just past the header and at points inside the side information, Xing fields,
    // table of contents and LAME tag.
    for (int length : {5, 40, 48, 100, 160, 170, 190}) {
        const TMPEGFrame frame = ReadFirstFrameOf(vbr.left(length));
        EXPECT_TRUE(frame.FIsValid);
    }
}

} // namespace
