#include "taglib/containers/streams/OSKAudioFileMPCFileUnit.h"

#include "taglib/model/RoundingUnit.h"
#include "containers/MediaFixtures.h"
#include "containers/StreamPropertiesTestSupport.h"
#include "containers/SyntheticStreams.h"

#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace MediaFixtures;
using StreamPropertiesTestSupport::LoadBytes;
using StreamPropertiesTestSupport::LoadFile;

TEST(MPCFile, SV8AgreesWithFfmpeg)
{
    struct TCase
    {
        QString Path;
        int SampleRate;
        int Channels;
    };
    const TCase cases[] = {
        {MpcEnc("mpcenc-44100-stereo.mpc", {}, SineWav(44100, 2, 2)), 44100, 2},
        {MpcEnc("mpcenc-48000-stereo.mpc", {}, SineWav(48000, 2, 2)), 48000, 2},
        {MpcEnc("mpcenc-32000-mono.mpc", {}, SineWav(32000, 1, 2)), 32000, 1},
    };
    for (const TCase& item : cases) {
        SCOPED_TRACE(item.Path.toStdString());
        TOSKAudioFileMPCFile reader;
        LoadFile(reader, item.Path);
        const TProbe probe = Probe(item.Path);
        ASSERT_TRUE(reader.Exists());
        EXPECT_TRUE(reader.IsSV8());
        EXPECT_EQ(reader.FileType(), "MPC");
        EXPECT_TRUE(reader.IsVBR());
        EXPECT_EQ(reader.Version(), "MPC/MusePack SV8");
        EXPECT_EQ(reader.ProfileName(), "");
        EXPECT_EQ(reader.SampleRate(), uint32_t(item.SampleRate));
        EXPECT_EQ(int(reader.SampleRate()), probe.SampleRate);
        EXPECT_EQ(int(reader.Channels()), probe.Channels);
        EXPECT_EQ(int(reader.Channels()), item.Channels);
        EXPECT_EQ(reader.FrameCount(), uint32_t(2 * item.SampleRate)); // the sample count of the input
        // ffmpeg's decoder delivers whole frames of 1152 samples.
        const double decoded = DecodedSeconds(item.Path, item.SampleRate, item.Channels);
        EXPECT_NEAR(double(reader.FrameCount()) / item.SampleRate, decoded, 1152.0 / item.SampleRate);
        EXPECT_EQ(reader.Duration(), 2u);

        // The audio packets run from the first "AP" to the seek table.
        const QByteArray bytes = TestSupport::ReadFile(item.Path);
        EXPECT_EQ(bytes.mid(reader.APStart(), 2), "AP");
        EXPECT_EQ(bytes.indexOf("AP"), reader.APStart());
        ASSERT_GT(reader.APEnd(), reader.APStart());
        EXPECT_EQ(bytes.mid(reader.APEnd(), 2), "ST");
        EXPECT_EQ(reader.Bitrate(), 0u);
        reader.RecalcualteBitrate(0, 0, 0);
        EXPECT_EQ(reader.Bitrate(), RoundHalfEven((reader.APEnd() - reader.APStart()) * 8.0 / 2 / 1000));
    }
}

// A Musepack SV4-SV7 header of 32 bytes followed by some audio bytes.
QByteArray SV7Stream(uint32_t AW1, uint32_t AW2, uint8_t AB2, uint8_t AB10, uint8_t AB11, uint8_t AEncoder)
{
    QByteArray data(32 + 9968, '\x33');
    data.replace(0, 32, QByteArray(32, '\0'));
    SyntheticStreams::PutLE32(data, 0, AW1);
    SyntheticStreams::PutLE32(data, 4, AW2);
    data[2] = char(AB2 | data[2]);
    data[10] = char(AB10);
    data[11] = char(AB11);
    data[27] = char(AEncoder);
    return data;
}

TEST(MPCFile, SV7AndOlderHeaders)
{
    struct TCase
    {
        QByteArray Data;
        QString Version;
        QString Profile;
        uint32_t SampleRate;
        uint8_t Channels;
        uint32_t Frames;
        uint32_t Bitrate;
        QString Encoder;
    };
    // These stream versions are always stereo: the channel count is 2 whether the channels were
    // coded as mid/side or simple stereo.
    const TCase cases[] = {
        // SV7, profile 10, 48 kHz, mid/side stereo, encoder 1.16 beta
        {SV7Stream(0x072B504D, 100, 0, 0xA1, 0x40, 116), "MPC/MusePack SV7", "Standard", 48000, 2, 100, 0, "1.16 Beta"},
        // SV7.1, profile 1, 44.1 kHz, simple stereo, encoder 1.2 release
        {SV7Stream(0x172B504D, 50, 0, 0x10, 0x00, 120), "MPC/MusePack SV71", "Experimental", 44100, 2, 50, 0,
         "1.2 Release"},
        // SV7, profile 15, encoder 1.15 alpha
        {SV7Stream(0x072B504D, 10, 0, 0xF3, 0x00, 115), "MPC/MusePack SV7", "--quality 10", 32000, 2, 10, 0,
         "1.15 --Alpha--"},
        // SV5: version bits 7 in B[1], bit rate in the top nine bits of W1
        {SV7Stream(0x40010E00, 40, 0x01, 0x00, 0x00, 0), "MPC/MusePack SV5", "Unknown", 44100, 2, 40, 128, ""},
        // SV4: the frame count in the high half of W2
        {SV7Stream(0x40000600, 30u << 16, 0x00, 0x00, 0x00, 0), "MPC/MusePack SV4", "Unknown", 44100, 2, 30, 128, ""},
    };
    for (const TCase& item : cases) {
        SCOPED_TRACE(item.Version.toStdString());
        TOSKAudioFileMPCFile reader;
        LoadBytes(reader, item.Data);
        ASSERT_TRUE(reader.Exists());
        EXPECT_FALSE(reader.IsSV8());
        EXPECT_EQ(reader.Version(), item.Version);
        EXPECT_EQ(reader.ProfileName(), item.Profile);
        EXPECT_EQ(reader.SampleRate(), item.SampleRate);
        EXPECT_EQ(reader.Channels(), item.Channels);
        EXPECT_EQ(reader.FrameCount(), item.Frames);
        EXPECT_EQ(reader.Bitrate(), item.Bitrate);
        EXPECT_EQ(reader.Encoder(), item.Encoder);
        EXPECT_EQ(reader.Duration(), RoundToUnsigned(item.Frames * 1152.0 / item.SampleRate));
    }
}

TEST(MPCFile, SV4AndSV5HaveNoRateFieldAndPlayAt44100Hz)
{
    // The byte where SV7 keeps its rate holds other bits in the older headers. W1: bit rate 128,
    // the stream version, maximum band 31, block size 1.
    const auto firstWord = [](uint32_t AVersion) { return (128u << 23) | (AVersion << 11) | (31u << 6) | 1u; };
    QTemporaryDir folder;
    for (const auto& [name, data] :
         {std::pair{"sv5_rate_bits_set.mpc", SV7Stream(firstWord(5), 40, 0, 0x03, 0, 0)},
          std::pair{"sv4_rate_bits_set.mpc", SV7Stream(firstWord(4), 30u << 16, 0, 0x02, 0, 0)}}) {
        SCOPED_TRACE(name);
        const QString path = folder.filePath(name);
        ASSERT_TRUE(TestSupport::WriteFile(path, data));
        const auto mutagen = TestSupport::RunPython(
            "import sys\nfrom mutagen.musepack import Musepack\nprint(Musepack(sys.argv[1]).info.sample_rate)\n", {path});
        ASSERT_EQ(mutagen.ExitCode, 0) << mutagen.StandardError.toStdString();
        TOSKAudioFileMPCFile reader;
        LoadBytes(reader, data);
        EXPECT_EQ(QString::number(reader.SampleRate()), QString::fromLatin1(mutagen.StandardOutput).trimmed());
        EXPECT_EQ(reader.SampleRate(), 44100u);
    }
}

TEST(MPCFile, SV7BitrateFromTheAudioSize)
{
    const QByteArray data = SV7Stream(0x072B504D, 100, 0, 0xA1, 0x40, 116);
    TOSKAudioFileMPCFile reader;
    LoadBytes(reader, data);
    reader.RecalcualteBitrate(0, 128, 0);
    EXPECT_EQ(reader.Bitrate(), RoundToUnsigned((data.size() - 128) * 8.0 * 48.0 / 100 / 1152));
}

TEST(MPCFile, SV8CutAfterItsAudioStillHasABitrate)
{
    const QString full = MpcEnc("mpcenc-44100-stereo.mpc", {}, SineWav(44100, 2, 2));
    TOSKAudioFileMPCFile complete;
    LoadFile(complete, full);
    const QByteArray bytes = TestSupport::ReadFile(full);
    TOSKAudioFileMPCFile cut;
    LoadBytes(cut, bytes.left(complete.APEnd()));
    ASSERT_TRUE(cut.Exists());
    EXPECT_EQ(cut.APEnd(), -1);
    cut.RecalcualteBitrate(0, 0, 0);
    complete.RecalcualteBitrate(0, 0, 0);
    EXPECT_EQ(cut.Bitrate(), complete.Bitrate());
}

TEST(MPCFile, SV8RateAndChannelsComeFromTheirFieldsNotTheEndOfTheHeader)
{
    // Current mpcenc ends the stream header with two zero bytes after its fields: CRC, version 8,
    // 88200 samples, no beginning silence, then 44.1 kHz with 32 bands and 2 channels.
    const QByteArray header = QByteArray("SH\x10", 3) + QByteArray(4, '\0') + QByteArray("\x08\x85\xB1\x08\x00", 5)
                              + QByteArray("\x1F\x1B", 2) + QByteArray(2, '\0');
    TOSKAudioFileMPCFile reader;
    LoadBytes(reader, QByteArray("MPCK") + header + QByteArray("SE\x03", 3));
    ASSERT_TRUE(reader.Exists());
    EXPECT_EQ(reader.SampleRate(), 44100u);
    EXPECT_EQ(reader.Channels(), 2);
    EXPECT_EQ(reader.FrameCount(), 88200u);
    EXPECT_EQ(reader.Duration(), 2u);
}

TEST(MPCFile, NotMusepack)
{
    TOSKAudioFileMPCFile reader;
    LoadBytes(reader, QByteArray(64, 'x'));
    EXPECT_FALSE(reader.Exists());
    LoadBytes(reader, QByteArray("MP+\x07", 4)); // header cut short
    EXPECT_FALSE(reader.Exists());
}

} // namespace
