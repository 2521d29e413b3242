/*
 * Checks the WavPack stream reader against files from the wavpack encoder and against ffprobe's
 * figures. Sample rate, channels and length must agree; lossless files report the uncompressed bit
 * rate, and hybrid files report a rate worked out from the compressed size. Further cases rebuild
 * a block so the WAV header is its first metadata, put an ID3v2 tag before the stream, and cut the
 * file short or feed a plain WAV to show that a damaged or foreign header reads as no stream.
 * LoadFile feeds the reader from a path and LoadBytes from bytes, the latter with an optional
 * start offset.
 */
#include "taglib/containers/streams/OSKAudioFileWavePackFileUnit.h"

#include "taglib/model/RoundingUnit.h"
#include "containers/MediaFixtures.h"
#include "containers/StreamPropertiesTestSupport.h"
#include "containers/SyntheticStreams.h"

#include <gtest/gtest.h>

namespace {

using namespace MediaFixtures;
using StreamPropertiesTestSupport::LoadBytes;
using StreamPropertiesTestSupport::LoadFile;

// The three fixtures differ in rate, channels and mode, and each holds two seconds of sine: stereo
// lossless at 44.1 kHz, stereo hybrid made with -b256, and mono lossless at 22.05 kHz.
QString Lossless() { return WavPack("wavpack-lossless.wv", {}, SineWav(44100, 2, 2)); }
QString Hybrid() { return WavPack("wavpack-hybrid256.wv", {"-b256"}, SineWav(44100, 2, 2)); }
QString MonoLossless() { return WavPack("wavpack-mono-22050.wv", {}, SineWav(22050, 1, 2)); }

// Reads bytes 4 to 7 of the file as a little-endian 32-bit value, the size field of the first
// block header; it expects at least eight bytes.
uint32_t FirstBlockSize(const QString& APath)
{
    const QByteArray bytes = TestSupport::ReadFile(APath);
    return uint32_t(uint8_t(bytes[4])) | uint32_t(uint8_t(bytes[5])) << 8 | uint32_t(uint8_t(bytes[6])) << 16 |
           uint32_t(uint8_t(bytes[7])) << 24;
}

TEST(WavePackFile, AgreesWithFfprobe)
{
    struct TCase
    {
        QString Path;
        bool Hybrid;
        // For 16-bit PCM this is rate × channels × 16 / 1000, rounded: 44100 × 2 × 16 = 1,411,200
        // gives 1411, and 22050 × 1 × 16 = 352,800 gives 353. The hybrid case has no figure of its
        // own and uses 0.
        uint32_t PCMBitrate; // of the stored WAV header
    };
    const TCase cases[] = {{Lossless(), false, 1411}, {Hybrid(), true, 0}, {MonoLossless(), false, 353}};
    for (const TCase& item : cases) {
        SCOPED_TRACE(item.Path.toStdString());
        TOSKAudioFileWavePackFile reader;
        LoadFile(reader, item.Path);
        const TProbe probe = Probe(item.Path);
        ASSERT_TRUE(reader.Exists());
        EXPECT_EQ(reader.FileType(), "APE");
        // Every case expects VBR, the lossless ones included.
        EXPECT_TRUE(reader.IsVBR());
        EXPECT_EQ(reader.Version(), "WavePack (v. 4)");
        EXPECT_EQ(reader.ProfileName(), QString::number(reader.StreamVersion()));
        EXPECT_GE(reader.StreamVersion(), 0x402);
        EXPECT_EQ(int(reader.SampleRate()), probe.SampleRate);
        EXPECT_EQ(int(reader.Channels()), probe.Channels);
        EXPECT_EQ(reader.BitsPerSample(), 16u);
        EXPECT_NEAR(reader.ExactDuration(), probe.Duration, 1e-6);
        EXPECT_EQ(reader.Duration(), 2u);
        if (item.Hybrid) {
            // Bits of everything after the first block, divided by the length in milliseconds,
            // give kbps. The reader's result must equal this figure rounded.
            const double expected =
                (QFileInfo(item.Path).size() - FirstBlockSize(item.Path)) * 8.0 / (reader.ExactDuration() * 1000);
            // The size of the first block is left out of the audio size, so on a short file the
            // figure lies below ffprobe's (whole file ÷ length).
            EXPECT_EQ(reader.Bitrate(), RoundToUnsigned(expected));
            EXPECT_LE(reader.Bitrate() * 1000.0, double(probe.BitRate));
        } else {
            // A lossless file reports the bit rate of the uncompressed audio.
            EXPECT_EQ(reader.Bitrate(), item.PCMBitrate);
        }
    }
}

TEST(WavePackFile, RecalculatedBitrateUsesTheAudioSize)
{
    TOSKAudioFileWavePackFile reader;
    LoadFile(reader, Lossless());
    // The expected figure takes 64 + 128 = 192 bytes off the file size, so the two last arguments
    // are sizes that are not audio.
    reader.RecalcualteBitrate(0, 64, 128);
    const double expected = (QFileInfo(Lossless()).size() - 192) * 8.0 / reader.ExactDuration() / 1000;
    EXPECT_EQ(reader.Bitrate(), RoundToUnsigned(expected));
}

// Older encoders put the stored WAV header first in the block, 34 bytes after its start; the
// current encoder puts the source file's extension before it. Both are found.
TEST(WavePackFile, WavHeaderAsFirstMetadata)
{
    QByteArray bytes = TestSupport::ReadFile(Lossless());
    // The low six bits of the first metadata byte after the 32-byte block header must be the
    // extension's id. Otherwise the test would cut the wrong sub-block.
    ASSERT_EQ(uint8_t(bytes[32]) & 0x3F, 0x28) << "the encoder no longer writes the extension first";
    // A sub-block is its two header bytes plus a length given in 16-bit words at byte 33.
    const int extensionLength = 2 + 2 * uint8_t(bytes[33]);
    bytes.remove(32, extensionLength);
    // The block's size field is lowered by the bytes removed, so the block still ends where the
    // next one starts.
    SyntheticStreams::PutLE32(bytes, 4, FirstBlockSize(Lossless()) - uint32_t(extensionLength));
    ASSERT_EQ(bytes.mid(34, 4), "RIFF");
    TOSKAudioFileWavePackFile reader;
    LoadBytes(reader, bytes);
    ASSERT_TRUE(reader.Exists());
    EXPECT_EQ(reader.SampleRate(), 44100u);
    EXPECT_EQ(reader.Duration(), 2u);
}

TEST(WavePackFile, AfterALeadingTag)
{
    const QByteArray tag = ID3v2Tag(200);
    TOSKAudioFileWavePackFile reader;
    // The third argument is where the stream starts, just past the 200-byte tag.
    LoadBytes(reader, tag + TestSupport::ReadFile(Hybrid()), tag.size());
    ASSERT_TRUE(reader.Exists());
    EXPECT_EQ(reader.Channels(), 2);
    EXPECT_EQ(reader.Duration(), 2u);
}

TEST(WavePackFile, DamagedHeadersDoNotExist)
{
    const QByteArray bytes = TestSupport::ReadFile(Lossless());
    // Each length cuts the file inside or just past its first block header, from empty to a few
    // bytes into the metadata. None of them may pass as a stream.
    for (int length : {0, 8, 32, 40, 52, 60}) {
        TOSKAudioFileWavePackFile reader;
        LoadBytes(reader, bytes.left(length));
        EXPECT_FALSE(reader.Exists()) << length;
    }
    TOSKAudioFileWavePackFile foreign;
    LoadBytes(foreign, TestSupport::ReadFile(SineWav(44100, 2, 2)));
    EXPECT_FALSE(foreign.Exists());
}

} // namespace
