/*
 * Checks the MPEG audio analyser on two fronts: the static code-table helpers that validate a
 * four-byte frame header and derive frame sizes and rates, and TMPEGInfoClass::Decode2, which
 * scans a stream for its first frame, an optional VBR header and an encoder vendor string. Real
 * encoder outputs from MediaFixtures are compared against ffprobe's readings, while
 * SyntheticStreams builds frames, VBR headers, tails and damaged data that pin down single
 * decisions. Every decode goes through the two helpers below, which keep both the decoded object
 * and the offset Decode2 returns.
 */
#include "taglib/mpeg/MPEGAnalyserHelperClassUnit.h"
#include "taglib/mpeg/MPEGCodeTablesUnit.h"

#include "containers/MediaFixtures.h"
#include "containers/SyntheticStreams.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace MediaFixtures;
using SyntheticStreams::Header;

// Pairs the analyser with the value Decode2 returned, which the tests compare with the tag size,
// the first frame's start or the data length.
struct TDecoded
{
    TMPEGInfoClass Info;
    int32_t Offset = 0;
};

// Returns void because gtest's ASSERT_TRUE can only return from a void function; if the file
// cannot be opened, the test fails here and Offset stays 0.
void DecodeFile(const QString& APath, TDecoded& AResult, int32_t AID3v2Size = 0, bool AID3v1Exists = false)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << APath.toStdString();
    AResult.Offset = AResult.Info.Decode2(&file, AID3v2Size, AID3v1Exists);
}

void DecodeBytes(const QByteArray& ABytes, TDecoded& AResult, int32_t AID3v2Size = 0)
{
    // QBuffer needs a non-const QByteArray pointer, so the const input is copied first; the buffer
    // must not outlive this local copy.
    QByteArray data = ABytes;
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    AResult.Offset = AResult.Info.Decode2(&buffer, AID3v2Size, false);
}

TEST(MPEGCodeTables, FrameSizesFollowTheStandardFormula)
{
    struct TCase
    {
        QByteArray Header;
        uint16_t Size;
    };
    const TCase cases[] = {
        {Header(0xFF, 0xFB, 0x90, 0x00), 417}, // MPEG 1 Layer III, 128 kbit/s, 44.1 kHz
        {Header(0xFF, 0xFB, 0x92, 0x00), 418}, // the same, padded
        {Header(0xFF, 0xF5, 0x80, 0x00), 417}, // MPEG 2 Layer II, 64 kbit/s, 22.05 kHz
        {Header(0xFF, 0xFF, 0x42, 0x00), 143}, // MPEG 1 Layer I, 128 kbit/s, 44.1 kHz, padded (4 bytes)
        {Header(0xFF, 0xE3, 0x40, 0x00), 208}, // MPEG 2.5 Layer III, 32 kbit/s, 11.025 kHz
    };
    for (const TCase& item : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(item.Header.constData());
        // ASSERT rather than EXPECT, so that no frame size is computed from a header the strict
        // test refused.
        ASSERT_TRUE(TMPEGInfoClass::IsStrictHeader(bytes)) << item.Header.toHex().toStdString();
        EXPECT_EQ(TMPEGInfoClass::FrameSizeOf(TMPEGInfoClass::DecodeHeader(bytes)), item.Size)
            << item.Header.toHex().toStdString();
    }
}

TEST(MPEGCodeTables, StrictTestRejectsReservedAndFreeCodes)
{
    // Each header differs from a valid one in one field only, so each rejection is owed to that
    // field.
    const QByteArray rejected[] = {
        Header(0xFE, 0xFB, 0x90, 0x00), // no sync
        Header(0xFF, 0xCB, 0x90, 0x00), // sync bits incomplete
        Header(0xFF, 0xEB, 0x90, 0x00), // reserved version
        Header(0xFF, 0xF9, 0x90, 0x00), // reserved layer
        Header(0xFF, 0xFB, 0xF0, 0x00), // bit-rate index 15
        Header(0xFF, 0xFB, 0x00, 0x00), // free format
        Header(0xFF, 0xFB, 0x9C, 0x00), // sample-rate index 3
        Header(0xFF, 0xFB, 0x90, 0x02), // reserved emphasis
    };
    for (const QByteArray& header : rejected)
        EXPECT_FALSE(TMPEGInfoClass::IsStrictHeader(reinterpret_cast<const uint8_t*>(header.constData())))
            << header.toHex().toStdString();
    // The arguments are the integer codes named in the trailing comments, the same values
    // MPEGVersionAsInt and MPEGLayerAsInt return.
    EXPECT_EQ(TMPEGCodeTables::Bitrate(2, 1, 14), 160u); // MPEG 2 Layer III top rate
    EXPECT_EQ(TMPEGCodeTables::Bitrate(0, 2, 8), 64u);   // MPEG 2.5 uses the MPEG 2 rows
    EXPECT_EQ(TMPEGCodeTables::SampleRate(0, 2), 8000u);
    EXPECT_EQ(TMPEGCodeTables::SamplesPerFrame(2, 1), 576u);
}

// Every encoder output agrees with ffprobe on rate, length and bit rate.
TEST(MPEGInfoClass, AgreesWithFfprobeOnEncoderOutput)
{
    struct TCase
    {
        QString Path;
        QString Version, Layer, Channels;
        bool VBR;
    };
    const TCase cases[] = {
        {LameCBR(), "MPEG 1", "Layer III", "Joint Stereo", false},
        {LameVBR(), "MPEG 1", "Layer III", "Joint Stereo", true},
        {LameABR(), "MPEG 1", "Layer III", "Joint Stereo", true},
        {LameMono(), "MPEG 1", "Layer III", "Mono", false},
        {LameMPEG2(), "MPEG 2", "Layer III", "Joint Stereo", false},
        {LameMPEG25(), "MPEG 2.5", "Layer III", "Mono", false},
        {FfmpegMP2(), "MPEG 1", "Layer II", "Stereo", false},
        {FfmpegRawMP3(), "MPEG 1", "Layer III", "Joint Stereo", false},
    };
    for (const TCase& item : cases) {
        SCOPED_TRACE(item.Path.toStdString());
        // The tag size taken from the file itself is handed to Decode2 so that scanning starts
        // past the tag, and the returned offset must not fall inside it.
        const int32_t tagSize = static_cast<int32_t>(LeadingID3v2Size(item.Path));
        TDecoded decoded;
        DecodeFile(item.Path, decoded, tagSize);
        const TMPEGInfoClass& info = decoded.Info;
        const TProbe probe = Probe(item.Path);
        ASSERT_TRUE(info.Frame().Found);
        EXPECT_EQ(info.MPEGVersion(), item.Version);
        EXPECT_EQ(info.MPEGLayer(), item.Layer);
        EXPECT_EQ(info.Channels(), item.Channels);
        EXPECT_EQ(info.VBR(), item.VBR);
        EXPECT_EQ(info.Frequency(), probe.SampleRate);
        EXPECT_GE(decoded.Offset, tagSize);
        // One frame's duration, e.g. 1152 samples / 44100 Hz ≈ 26.1 ms; the tolerance below allows
        // a little more than one such frame.
        const double frameTime = double(TMPEGCodeTables::SamplesPerFrame(info.MPEGVersionAsInt(), info.MPEGLayerAsInt())) /
                                 info.Frequency();
        // A CBR file's length counts its information frame; ffprobe leaves it out.
        EXPECT_NEAR(info.Duration(), probe.Duration, frameTime * 1.05);
        // Bitrate() is in kbit/s and ffprobe's stream rate in bit/s, hence the factor of 1000 and
        // a 1% margin.
        EXPECT_NEAR(info.Bitrate() * 1000.0, double(probe.StreamBitRate), probe.StreamBitRate * 0.01);
    }
}

TEST(MPEGInfoClass, LameFilesNameTheirEncoder)
{
    TDecoded vbr;
    DecodeFile(LameVBR(), vbr);
    // In a VBR file the "Xing" header is found and read, and the encoder name comes out with a
    // space before the version.
    EXPECT_EQ(vbr.Info.VBRFrame().ID, "Xing");
    EXPECT_EQ(vbr.Info.Encoder(), "LAME 3.100"); // the version as the stream writes it

    // A CBR file's "Info" header is not read; the LAME string of the last frames names it.
    TDecoded cbr;
    DecodeFile(LameCBR(), cbr);
    EXPECT_FALSE(cbr.Info.VBR());
    EXPECT_TRUE(cbr.Info.Frame().Xing);
    EXPECT_EQ(cbr.Info.Bitrate(), 128);
    EXPECT_EQ(cbr.Info.Encoder(), "LAME 3.100");
}

TEST(MPEGInfoClass, VBRHeaderDecidesTheEncoder)
{
    struct TCase
    {
        QByteArray Id;
        QByteArray Vendor;
        QString Encoder;
    };
    const TCase cases[] = {
        {"Xing", "LAME3.97", "LAME 3.97"},
        {"Xing", "LAME3.99r", "LAME 3.99r"},
        {"Xing", "LAMEabcd", "LAME"},
        {"Xing", "GOGO1.00", "GoGo"},
        {"Xing", "MPGE....", "GoGo"},
        {"Xing", "XingEnc.", "Xing"},
        {"VBRI", "", "FhG"},
    };
    for (const TCase& item : cases) {
        SCOPED_TRACE(item.Vendor.toStdString());
        // The LAME string at the end must not matter once a VBR header was found.
        const QByteArray stream =
            SyntheticStreams::StreamWithVBRHeader(item.Id, 20, 20 * 417, item.Vendor) + "LAME3.99";
        TDecoded decoded;
        DecodeBytes(stream, decoded);
        EXPECT_TRUE(decoded.Info.VBR());
        EXPECT_EQ(decoded.Info.VBRFrame().ID, item.Id);
        EXPECT_EQ(decoded.Info.Encoder(), item.Encoder);
        EXPECT_EQ(decoded.Info.TotalFrames(), 20);
        // 417 bytes per frame at 44.1 kHz: 128 kbit/s.
        EXPECT_EQ(decoded.Info.Bitrate(), 128);
        // 20 frames of 1152 samples at 44.1 kHz: about 0.522 s, taken exactly from the frame
        // count.
        EXPECT_DOUBLE_EQ(decoded.Info.Duration(), 20 * 1152.0 / 44100);
    }
}

TEST(MPEGInfoClass, HeaderBitsGuessTheEncoderWithoutVBRHeader)
{
    struct TCase
    {
        QByteArray Header;
        int FrameSize;
        QString Encoder;
    };
    const TCase cases[] = {
        {Header(0xFF, 0xFA, 0xB0, 0x04), 626, "LAME"},  // CRC and original, 192 kbit/s joint
        {Header(0xFF, 0xFB, 0x90, 0x00), 417, "Blade"}, // 128 kbit/s stereo
        {Header(0xFF, 0xFB, 0xB0, 0x4C), 626, "Xing"},  // copyright and original, no CRC
        {Header(0xFF, 0xFA, 0xB0, 0x84), 626, "Shine"}, // dual channel with CRC
        {Header(0xFF, 0xFB, 0xB0, 0x40), 626, "FhG"},
    };
    for (const TCase& item : cases) {
        SCOPED_TRACE(item.Header.toHex().toStdString());
        TDecoded decoded;
        DecodeBytes(SyntheticStreams::Frames(item.Header, item.FrameSize, 10), decoded);
        ASSERT_TRUE(decoded.Info.Frame().Found);
        EXPECT_FALSE(decoded.Info.VBR());
        EXPECT_EQ(decoded.Info.Encoder(), item.Encoder);
        EXPECT_EQ(decoded.Info.TotalFrames(), 10);
    }
    // A vendor string near the end overrides the header bits.
    TDecoded gogo;
    // The same header that alone gives "Blade" is followed by a vendor string, which wins.
    DecodeBytes(SyntheticStreams::Frames(Header(0xFF, 0xFB, 0x90, 0x00), 417, 10) + "GOGO1.00", gogo);
    EXPECT_EQ(gogo.Info.Encoder(), "GoGo");
}

TEST(MPEGInfoClass, VendorSearchLeavesOutAnID3v1Tag)
{
    // The vendor string sits inside the last 128 bytes, where an ID3v1 tag would be.
    const QByteArray frames = SyntheticStreams::Frames(Header(0xFF, 0xFB, 0x90, 0x00), 417, 10);
    // Three bytes of "TAG", eight of vendor string and 117 spaces make exactly 128 bytes, the size
    // of an ID3v1 tag.
    QByteArray data = frames + "TAG" + "LAME3.99" + QByteArray(117, ' ');
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    TMPEGInfoClass info;
    // The same object and buffer are decoded twice: with no ID3v1 tag declared the vendor string
    // is seen, and with one declared those last 128 bytes are left out of the search.
    info.Decode2(&buffer, 0, false);
    EXPECT_EQ(info.Encoder(), "LAME 3.99");
    info.Decode2(&buffer, 0, true);
    EXPECT_EQ(info.Encoder(), "Blade"); // 128 kbit/s stereo, no CRC
}

TEST(MPEGInfoClass, ZeroPaddingAfterTheTagIsSkipped)
{
    const QByteArray tag = ID3v2Tag(100);
    // Puts a 100-byte tag and 20000 zero bytes in front of the CBR fixture, so the first frame can
    // only be found by skipping the zeros.
    const QString padded = Derived("lame-cbr128-padded.mp3", LameCBR(), tag + QByteArray(20000, '\0'));
    TDecoded decoded;
    DecodeFile(padded, decoded, 100);
    ASSERT_TRUE(decoded.Info.Frame().Found);
    // 100 bytes of tag plus 20000 of padding: the offset points exactly at the first frame and
    // agrees with StartPosition.
    EXPECT_EQ(decoded.Offset, 20100);
    EXPECT_EQ(decoded.Info.StartPosition(), 20100u);
    EXPECT_EQ(decoded.Info.Bitrate(), 128);
}

TEST(MPEGInfoClass, AllZeroRemainderFindsNothing)
{
    const QByteArray data = ID3v2Tag(100) + QByteArray(50000, '\0');
    TDecoded decoded;
    DecodeBytes(data, decoded, 100);
    EXPECT_FALSE(decoded.Info.Frame().Found);
    // With nothing found the scan runs to the end, so the offset is 100 + 50000 = 50100, and every
    // text getter reports its unknown value.
    EXPECT_EQ(decoded.Offset, data.size()); // the end of the data
    EXPECT_EQ(decoded.Info.MPEGVersion(), "MPEG ?");
    EXPECT_EQ(decoded.Info.Channels(), "Unknown");
    EXPECT_EQ(decoded.Info.Emphasis(), "Unknown");
    EXPECT_EQ(decoded.Info.Encoder(), "Unknown");
    EXPECT_EQ(decoded.Info.Duration(), 0.0);
}

TEST(MPEGInfoClass, DamagedStreamsDecodeWithoutFault)
{
    const QByteArray original = TestSupport::ReadFile(LameVBR());
    ASSERT_GT(original.size(), 2000);
    QList<QByteArray> damaged;
    // Truncations at several lengths, including 417 and 418 around one frame's size, cut the file
    // inside its first frames and VBR header.
    for (int length : {0, 1, 4, 10, 40, 100, 160, 200, 417, 418, 1000, 3458, 3500})
        damaged.append(original.left(length));
    damaged.append(SyntheticStreams::Flipped(original, 0, 7, 0x5A));
    damaged.append(SyntheticStreams::Garbage(20000, 12345));
    // A header whose VBR header would run past the end of the block.
    damaged.append(QByteArray(3458 - 40, '\x11') + Header(0xFF, 0xFB, 0x90, 0x00) + QByteArray(36, '\0'));
    for (const QByteArray& data : damaged) {
        TDecoded decoded;
        DecodeBytes(data, decoded, 0);
        // Only absence of faults and sane output are required: a finite, non-negative length, and
        // getters that can be called on whatever was decoded.
        EXPECT_TRUE(std::isfinite(decoded.Info.Duration()));
        EXPECT_GE(decoded.Info.Duration(), 0.0);
        (void)decoded.Info.Encoder();
        (void)decoded.Info.TotalFrames();
        (void)decoded.Info.Bitrate();
    }
}

} // namespace
