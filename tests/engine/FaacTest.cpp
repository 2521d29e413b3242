/*
 * Runs the faac program from the build's Encoders folder directly, feeding it a WAV stream on
 * standard input. The stream's header gives both sizes as unknown, as the engine sends it. The
 * tests check that bit rates per quality stay near expected values, that "-w" decides between an
 * MP4 container and bare AAC, and that bad input or arguments fail with a message and leave no
 * file.
 */
#include "EngineTestFixtures.h"

#include "support/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace EngineFixtures;

namespace {

QString Faac()
{
    return TestSupport::BuildDir() + "/Encoders/faac";
}

// Appends the lowest ABytes bytes of AValue, least significant first. For example, 44100 (0xAC44)
// with 4 bytes appends 44 AC 00 00.
void PutLittleEndian(QByteArray& AData, quint32 AValue, int ABytes)
{
    for (int i = 0; i < ABytes; ++i)
        AData.append(char((AValue >> (8 * i)) & 0xFF));
}

// A WAV stream of stereo noise (a tone would not need the bits) whose header gives both sizes as
// 0xFFFFFFFF, "length unknown", as the engine sends it.
QByteArray NoiseWaveStream(double ASeconds)
{
    // Raw 16-bit little-endian stereo noise with no header. The header built below is prepended to
    // it.
    const auto noise = TestSupport::Run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i",
                                                   QString("anoisesrc=duration=%1:sample_rate=44100").arg(ASeconds),
                                                   "-ac", "2", "-f", "s16le", "-"});
    QByteArray stream("RIFF");
    PutLittleEndian(stream, 0xFFFFFFFFu, 4);
    stream.append("WAVEfmt ");
    // Format chunk size, PCM, 2 channels, 44100 Hz, bytes per second, block align, bits.
    const std::pair<quint32, int> formatFields[] = {{16, 4}, {1, 2}, {2, 2}, {44100, 4}, {176400, 4}, {4, 2}, {16, 2}};
    for (const auto& [value, bytes] : formatFields)
        PutLittleEndian(stream, value, bytes);
    stream.append("data");
    PutLittleEndian(stream, 0xFFFFFFFFu, 4);
    // If ffmpeg failed, the stream is just the header with no samples.
    return stream + noise.StandardOutput;
}

double BitRateOf(const QString& APath)
{
    const auto output = TestSupport::Run("ffprobe", {"-v", "error", "-show_entries", "format=bit_rate", "-of", "csv=p=0", APath});
    // ffprobe reports bits per second, so dividing by 1000 gives kbps. Output that does not parse
    // becomes 0.
    return QString::fromLatin1(output.StandardOutput).trimmed().toDouble() / 1000.0;
}

TEST(Faac, QualityValuesGiveBitRatesNearTheTable)
{
    QTemporaryDir folder;
    const QByteArray input = NoiseWaveStream(3.0);
    struct TCase
    {
        int Quality;
        double Kbps;
    };
    // The same three-second input is used for every quality. The tolerance is 20% of the expected
    // rate, so quality 100 passes anywhere from 104 to 156 kbps.
    for (const TCase& c : {TCase{50, 70}, TCase{100, 130}, TCase{200, 215}}) {
        const QString output = folder.filePath(QString("q%1.m4a").arg(c.Quality));
        const auto run = TestSupport::Run(Faac(), {"-q", QString::number(c.Quality), "-w", "-o", output, "-"}, 60000, input);
        ASSERT_EQ(run.ExitCode, 0) << run.StandardError.toStdString();
        EXPECT_NEAR(BitRateOf(output), c.Kbps, c.Kbps * 0.2) << c.Quality;
        const TProbe probe = Probe(output);
        EXPECT_EQ(probe.Codec, "aac");
        EXPECT_TRUE(probe.Container.contains("mp4"));
        // Three seconds at 44100 Hz is 132300 frames. The 1024-frame slack allows for AAC's frame
        // size.
        EXPECT_NEAR(probe.DecodedFrames, 3 * 44100, 1024);
    }
}

TEST(Faac, RawAACWithoutTheContainerSwitch)
{
    QTemporaryDir folder;
    const QString output = folder.filePath("raw.aac");
    const auto run = TestSupport::Run(Faac(), {"-q", "100", "-o", output, "-"}, 60000, NoiseWaveStream(1.0));
    ASSERT_EQ(run.ExitCode, 0);
    // ffprobe names a bare ADTS stream's format "aac", rather than an MP4 family name.
    EXPECT_EQ(Probe(output).Container, "aac");
}

TEST(Faac, RefusesWhatIsNotWaveAndLeavesNoFile)
{
    QTemporaryDir folder;
    const QString output = folder.filePath("x.aac");
    struct TCase
    {
        QStringList Arguments;
        QByteArray Input;
    };
    // The cases are input that is not a usable WAVE stream, a non-numeric quality, an unknown
    // switch, and no output path. Each of the last three gets empty input.
    const TCase cases[] = {
        {{"-o", output, "-"}, "not a wave stream at all"},
        {{"-o", output, "-"}, QByteArray("RIFF\xff\xff\xff\xffWAVEfmt ", 16) + QByteArray("\x10\0\0\0\x03\0", 6)},
        {{"-q", "abc", "-o", output, "-"}, QByteArray()},
        {{"-x", "-o", output, "-"}, QByteArray()},
        {{"-"}, QByteArray()},
    };
    for (const TCase& c : cases) {
        const auto run = TestSupport::Run(Faac(), c.Arguments, 60000, c.Input);
        EXPECT_NE(run.ExitCode, 0);
        EXPECT_FALSE(run.StandardError.isEmpty());
        // Every case writes to the same output path, so a file left behind by one case would also
        // make every later case fail here.
        EXPECT_FALSE(QFileInfo::exists(output));
    }
}

} // namespace
