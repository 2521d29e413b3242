#include "taglib/containers/streams/OSKAACFileUnit.h"

#include "taglib/model/RoundingUnit.h"
#include "containers/MediaFixtures.h"
#include "containers/StreamPropertiesTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace MediaFixtures;
using StreamPropertiesTestSupport::LoadBytes;
using StreamPropertiesTestSupport::LoadFile;

// A sine WAV encoded by ffmpeg to 128 kbit/s AAC in raw ADTS framing; MonoADTS below makes the
// 22050 Hz, 48k one.
QString StereoADTS()
{
    return Ffmpeg("ffmpeg-aac-128.aac", SineWav(44100, 2, 2), {"-c:a", "aac", "-b:a", "128k"}, "adts");
}
QString MonoADTS()
{
    return Ffmpeg("ffmpeg-aac-mono-22050.aac", SineWav(22050, 1, 2), {"-c:a", "aac", "-b:a", "48k"}, "adts");
}

// The packet count ffprobe reads, which the tests take as the ADTS frame count; output that is not
// a number gives 0 and fails the comparison.
int CountedPackets(const QString& APath)
{
    const TestSupport::ProgramOutput output = TestSupport::Run(
        "ffprobe", {"-v", "error", "-count_packets", "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", APath});
    return output.StandardOutput.trimmed().toInt();
}

TEST(AACFile, ADTSAgreesWithFfprobe)
{
    for (const QString& path : {StereoADTS(), MonoADTS()}) {
        SCOPED_TRACE(path.toStdString());
        TOSKAACFile reader;
        LoadFile(reader, path);
        const TProbe probe = Probe(path);
        ASSERT_TRUE(reader.Exists());
        EXPECT_EQ(reader.FileType(), "AAC");
        EXPECT_EQ(reader.HeaderTypeID(), 2);
        EXPECT_EQ(reader.Version(), "MPEG-4");
        EXPECT_EQ(reader.ProfileName(), "AAC LC");
        EXPECT_TRUE(reader.IsVBR()); // the encoder writes buffer fullness 0x7FF
        EXPECT_EQ(int(reader.SampleRate()), probe.SampleRate);
        EXPECT_EQ(int(reader.Channels()), probe.Channels);
        EXPECT_EQ(reader.TotalFrames(), CountedPackets(path));
        EXPECT_NEAR(reader.BitRateInBits(), double(probe.BitRate), probe.BitRate * 0.01);
        // Half a second covers Duration being whole seconds, plus one 1024-sample frame: at 22050
        // Hz that is 0.5 + 0.046 s.
        EXPECT_NEAR(double(reader.Duration()), probe.Duration, 0.5 + 1024.0 / probe.SampleRate);
        EXPECT_EQ(reader.BitsPerSample(), 16u);
    }
}

// The frames are counted from where the stream starts, after a leading tag.
TEST(AACFile, ADTSAfterALeadingTag)
{
    TOSKAACFile plain;
    LoadFile(plain, StereoADTS());
    const QByteArray tag = ID3v2Tag(1000);
    TOSKAACFile tagged;
    // The same stream behind a tag from ID3v2Tag(1000), with the tag's size passed to LoadBytes as
    // well.
    LoadBytes(tagged, tag + TestSupport::ReadFile(StereoADTS()), tag.size());
    EXPECT_EQ(tagged.HeaderTypeID(), 2);
    EXPECT_EQ(tagged.TotalFrames(), plain.TotalFrames());
    EXPECT_EQ(tagged.BitRateInBits(), plain.BitRateInBits());
}

TEST(AACFile, CBRFrameEndsTheWalk)
{
    QByteArray bytes = TestSupport::ReadFile(StereoADTS());
    // Buffer fullness 0x000 in the first frame: bits 43-53.
    bytes[5] = char(uint8_t(bytes[5]) & 0xE0);
    // Byte 5 holds bits 40-47, so 0xE0 keeps 40-42 and clears 43-47; byte 6 holds 48-55, so 0x03
    // clears 48-53.
    bytes[6] = char(uint8_t(bytes[6]) & 0x03);
    TOSKAACFile reader;
    LoadBytes(reader, bytes);
    EXPECT_FALSE(reader.IsVBR());
    EXPECT_EQ(reader.BitRateTypeID(), 1);
    // One frame only: the walk stops at the first CBR frame instead of counting the whole stream.
    EXPECT_EQ(reader.TotalFrames(), 1);
}

// An ADIF header written bit by bit.
class TBitWriter
{
public:
    // Appends the low ABits bits of AValue, most significant first: Put(3, 4) appends 0, 0, 1, 1.
    void Put(uint32_t AValue, int ABits)
    {
        for (int bit = ABits - 1; bit >= 0; --bit)
            FBits.push_back((AValue >> bit) & 1);
    }
    QByteArray Bytes() const
    {
        // Packs the bits most significant first, rounding up to whole bytes with the tail zero:
        // 139 bits give 18 bytes.
        QByteArray bytes((int(FBits.size()) + 7) / 8, '\0');
        for (size_t i = 0; i < FBits.size(); ++i)
            if (FBits[i])
                bytes[int(i / 8)] = char(uint8_t(bytes[int(i / 8)]) | (0x80 >> (i % 8)));
        return bytes;
    }

private:
    std::vector<bool> FBits;
};

QByteArray ADIFHeader(bool ACopyright, bool AVBR, uint32_t ABitrate)
{
    TBitWriter bits;
    bits.Put('A', 8);
    bits.Put('D', 8);
    bits.Put('I', 8);
    bits.Put('F', 8);
    bits.Put(ACopyright, 1);
    for (int byte = 0; ACopyright && byte < 9; ++byte)
        bits.Put(0x5A, 8); // 72-bit copyright id
    bits.Put(0, 1); // original copy
    bits.Put(0, 1); // home
    bits.Put(AVBR, 1);
    bits.Put(ABitrate, 23);
    bits.Put(0, 4); // one program configuration element
    if (!AVBR)
        bits.Put(0, 20); // buffer fullness
    bits.Put(0, 4);      // element instance tag
    bits.Put(1, 2);      // object type: LC
    bits.Put(3, 4);      // sampling frequency index: 48000
    bits.Put(1, 4);      // front channel elements
    bits.Put(1, 4);      // side channel elements
    bits.Put(0, 4);      // back channel elements
    bits.Put(1, 2);      // LFE channel elements
    bits.Put(0, 32);
    return bits.Bytes();
}

TEST(AACFile, ADIFHeaders)
{
    struct TCase
    {
        bool Copyright;
        bool VBR;
    };
    for (const TCase& item : {TCase{false, false}, TCase{true, false}, TCase{false, true}, TCase{true, true}}) {
        SCOPED_TRACE(testing::Message() << item.Copyright << item.VBR);
        const QByteArray data = ADIFHeader(item.Copyright, item.VBR, 96000) + QByteArray(12000, '\x11');
        TOSKAACFile reader;
        LoadBytes(reader, data);
        ASSERT_TRUE(reader.Exists());
        EXPECT_EQ(reader.HeaderTypeID(), 1);
        EXPECT_EQ(reader.IsVBR(), item.VBR);
        EXPECT_EQ(reader.Version(), "MPEG-4");
        EXPECT_EQ(reader.ProfileName(), "AAC LC");
        EXPECT_EQ(reader.SampleRate(), 48000u);
        EXPECT_EQ(reader.Channels(), 3); // front, side and LFE elements
        EXPECT_EQ(reader.Bitrate(), 96u);
        EXPECT_EQ(reader.Duration(), RoundToUnsigned(data.size() * 8.0 / 96000));
    }
}

TEST(AACFile, UnknownHeaderStillExists)
{
    // Empty input, a RIFF WAVE header and a lone 0xFF byte followed by zeros; none starts with an
    // ADTS sync or "ADIF".
    for (const QByteArray& data : {QByteArray(), QByteArray("RIFF0000WAVE"), QByteArray("\xFF\x00\x00\x00", 4)}) {
        TOSKAACFile reader;
        LoadBytes(reader, data);
        EXPECT_TRUE(reader.Exists());
        EXPECT_EQ(reader.Bitrate(), 0u);
        EXPECT_EQ(reader.Duration(), 0u);
        EXPECT_EQ(reader.FileSize(), uint32_t(data.size()));
    }
    TOSKAACFile unknown;
    LoadBytes(unknown, "RIFF0000WAVE");
    EXPECT_EQ(unknown.Version(), "Unknown");
    EXPECT_EQ(unknown.ProfileName(), "Unknown");
}

} // namespace
