/*
 * Checks that a conversion given a TAudioShape of rate, bit depth and channels yields results with
 * those properties. It also checks that a mono result averages the stereo channels, that a reduced
 * depth is dithered, and that TAudioShapeRules picks accepted rates, reports refused shapes and
 * describes jobs. Sources are made with ffmpeg in each test's temporary folder and converted
 * through Convert, which demands lossless verification. The results are then measured with ffprobe
 * and with ffmpeg's raw decoding.
 */
#include "EngineTestFixtures.h"

#include "engine/AudioShapeUnit.h"
#include "engine/EncodingHelpersUnit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

using namespace EngineFixtures;

namespace {

// Quiet ffmpeg run whose -y overwrites any existing output; it succeeds only on exit code 0.
bool RunFFmpeg(const QStringList& AArguments)
{
    return TestSupport::Run("ffmpeg", QStringList{"-v", "error", "-y"} + AArguments).ExitCode == 0;
}

// The stored bit depth ffprobe reports (bits_per_raw_sample, else bits_per_sample); 0 for lossy codecs.
int StoredBits(const QString& APath)
{
    const auto output = TestSupport::Run("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                                     "stream=bits_per_raw_sample,bits_per_sample", "-of", "json", APath});
    const QJsonObject stream =
        QJsonDocument::fromJson(output.StandardOutput).object().value("streams").toArray().first().toObject();
    // ffprobe's JSON holds bits_per_raw_sample as a string, so it is read as text and converted. A
    // missing or zero value falls back to the numeric bits_per_sample.
    const int raw = stream.value("bits_per_raw_sample").toString().toInt();
    return raw > 0 ? raw : stream.value("bits_per_sample").toInt();
}

// The first channel's samples as FFmpeg decodes them, in the given raw format ("s16le", "s32le").
template <typename T>
std::vector<T> DecodedSamples(const QString& APath, const char* AFormat)
{
    // Raw samples are written to standard output ("-") in the asked format, with no container, so
    // the bytes can be copied straight into a vector.
    const auto output = TestSupport::Run("ffmpeg", {"-v", "error", "-i", APath, "-ac", "1", "-f", AFormat, "-"});
    // Integer division drops any trailing partial sample. Empty output gives an empty vector.
    std::vector<T> samples(output.StandardOutput.size() / sizeof(T));
    std::memcpy(samples.data(), output.StandardOutput.constData(), samples.size() * sizeof(T));
    return samples;
}

// Squares are summed in double, so 32-bit samples cannot overflow the sum. An empty vector yields
// 0 rather than dividing by zero.
template <typename T>
double RootMeanSquare(const std::vector<T>& ASamples)
{
    double sum = 0;
    for (const T sample : ASamples)
        sum += static_cast<double>(sample) * sample;
    return ASamples.empty() ? 0 : std::sqrt(sum / ASamples.size());
}

// Arithmetic mean in double; 0 for an empty vector.
template <typename T>
double Mean(const std::vector<T>& ASamples)
{
    double sum = 0;
    for (const T sample : ASamples)
        sum += sample;
    return ASamples.empty() ? 0 : sum / ASamples.size();
}

// Each test gets its own QTemporaryDir. SetUp creates its tmp folder before any job runs, because
// Convert hands that folder to RunJob as the work area.
class AudioShapeTest : public ::testing::Test
{
protected:
    QString Path(const QString& AName) const { return FRoot.filePath(AName); }
    QString Temp() const { return FRoot.filePath("tmp"); }
    void SetUp() override { QDir().mkpath(Temp()); }

    // Converts ASource with AShape into AMode, checking every lossless result against what went
    // into its encoder; the result's path, empty when the run failed.
    QString Convert(const QString& ASource, TEncoderMode AMode, const TAudioShape& AShape, const QString& AFolder)
    {
        TToolFileList files;
        files.AddFile(ASource, -1, true);
        TEncodeParams job = JobFor(AMode, files, Path(AFolder));
        job.AudioShape = AShape;
        job.VerifyLossless = TLosslessVerification::lvAlways;
        QDir().mkpath(Path(AFolder));
        const TRunOutcome outcome = RunJob(job, Temp());
        EXPECT_TRUE(outcome.ErrorRecords.isEmpty()) << outcome.ErrorList.join('\n').toStdString();
        // A path comes back only when exactly one file was reported modified. A skipped or failed
        // file gives an empty string, which the tests assert against.
        return outcome.Modified == QList<bool>({true}) ? outcome.Results.first() : QString();
    }

    QTemporaryDir FRoot;
};

// One second of a tone.
struct TShapeSource
{
    const char* Name;
    int Rate;
};

constexpr TShapeSource HiRes{"hires.flac", 96000};     // 24-bit stereo
constexpr TShapeSource Surround{"surround.wav", 44100}; // 16-bit 5.1
constexpr TShapeSource Mono{"mono.flac", 48000};        // 16-bit mono

struct TShapeCase
{
    TShapeSource Source;
    TEncoderMode Mode;
    TAudioShape Shape;
    int Rate;
    int Bits; // 0: a lossy result, whose depth ffprobe does not report
    int Channels;
    // How far the decoded length may be from the exact resampled one: one sample for lossless
    // results, a frame of the codec for lossy ones.
    int ToleranceFrames;
};

// Shapes are {rate, bits, channels}, where 0 keeps the source's value. For example, Surround to
// Ogg with {0, 0, 1} keeps 44100 Hz and mixes to one channel. Mono to M4A with {0, 0, 2} keeps
// 48000 Hz and gets two channels. Surround to Opus with {0, 0, 2} also expects 48000 Hz, and the
// rules test below maps 44100 to 48000 for Opus.
const TShapeCase ShapeCases[] = {
    {HiRes, TEncoderMode::emToFLAC, {44100, 16, 0}, 44100, 16, 2, 1},
    {HiRes, TEncoderMode::emToWAVPack, {48000, 0, 1}, 48000, 24, 1, 1},
    // mpcenc takes no 96 kHz: "keep" falls back to the nearest rate it takes.
    {HiRes, TEncoderMode::emToMPC, {}, 48000, 0, 2, 2 * 1152}, // FFmpeg decodes Musepack's padding too
    {HiRes, TEncoderMode::emToMP3, {22050, 0, 1}, 22050, 0, 1, 1152},
    {Surround, TEncoderMode::emToWAVE, {22050, 8, 0}, 22050, 8, 6, 1},
    {Surround, TEncoderMode::emToFLAC, {96000, 24, 2}, 96000, 24, 2, 1},
    {Surround, TEncoderMode::emToOgg, {0, 0, 1}, 44100, 0, 1, 2048},
    {Surround, TEncoderMode::emToOpus, {0, 0, 2}, 48000, 0, 2, 960},
    {Mono, TEncoderMode::emToWAVE, {44100, 32, 2}, 44100, 32, 2, 1},
    {Mono, TEncoderMode::emToM4A, {0, 0, 2}, 48000, 0, 2, 1024},
    {Mono, TEncoderMode::emToWAVPack, {16000, 16, 0}, 16000, 16, 1, 1},
};

TEST_F(AudioShapeTest, EveryFormatIsMadeAtTheRateDepthAndChannelsAsked)
{
    // FLAC gets 32-bit samples flagged with 24 raw bits, so ffprobe reports a stored depth of 24
    // for this source.
    ASSERT_TRUE(RunFFmpeg({"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=96000:duration=1", "-ac", "2", "-c:a",
                           "flac", "-sample_fmt", "s32", "-bits_per_raw_sample", "24", Path(HiRes.Name)}));
    ASSERT_TRUE(MakeSource(Path(Surround.Name), 1.0, Surround.Rate, 6));
    ASSERT_TRUE(MakeSource(Path(Mono.Name), 1.0, Mono.Rate, 1));
    int index = 0;
    for (const TShapeCase& shape : ShapeCases) {
        const QString source = Path(shape.Source.Name);
        // Each case writes to its own folder (out0, out1, …), so results of one source in
        // different formats never meet.
        const QString result = Convert(source, shape.Mode, shape.Shape, QString("out%1").arg(index++));
        SCOPED_TRACE((source + " -> " + result).toStdString());
        ASSERT_FALSE(result.isEmpty());
        const TProbe probe = Probe(result);
        EXPECT_EQ(probe.SampleRate, shape.Rate);
        EXPECT_EQ(probe.Channels, shape.Channels);
        // Lossy results have Bits 0 and skip the depth check.
        if (shape.Bits > 0)
            EXPECT_EQ(StoredBits(result), shape.Bits);
        // One second of the source is exactly one second's frames at the new rate.
        EXPECT_LE(std::abs(probe.DecodedFrames - shape.Rate), shape.ToleranceFrames) << probe.DecodedFrames;
    }
}

// Mono is the mean of the stereo down-mix: opposite channels cancel, equal ones keep their level.
TEST_F(AudioShapeTest, MonoIsTheMeanOfTheStereoChannels)
{
    const struct
    {
        const char* Name;
        const char* Right;
        double Rms;
    } cases[] = {{"opposite.wav", "-0.5*sin(2*PI*440*t)", 0}, {"equal.wav", "0.5*sin(2*PI*440*t)", 0.5 * 32767 / std::sqrt(2.0)}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        ASSERT_TRUE(RunFFmpeg({"-f", "lavfi", "-i",
                               QString("aevalsrc=0.5*sin(2*PI*440*t)|%1:s=44100:d=1").arg(test.Right), "-c:a",
                               "pcm_s16le", Path(test.Name)}));
        const QString result = Convert(Path(test.Name), TEncoderMode::emToWAVE, {0, 0, 1}, test.Name + QString("-out"));
        ASSERT_EQ(Probe(result).Channels, 1);
        // Two steps of slack allow for rounding in the mix and in the sine samples.
        EXPECT_NEAR(RootMeanSquare(DecodedSamples<int16_t>(result, "s16le")), test.Rms, 2.0);
    }
}

// A 24-bit tone below one 16-bit step, reduced to 16 bits, survives as a dithered signal: not
// silence, and not the truncated samples (which sit at 0 and -1, with their mean half a step low).
TEST_F(AudioShapeTest, AReducedBitDepthIsDitheredNotTruncated)
{
    const QString source = Path("quiet.flac");
    // An amplitude of 0.3/32768 is 0.3 of one 16-bit step, so no 16-bit value lies between the
    // tone's peaks and zero.
    ASSERT_TRUE(RunFFmpeg({"-f", "lavfi", "-i", "aevalsrc=0.3/32768*sin(2*PI*441*t):s=44100:d=2", "-c:a", "flac",
                           "-sample_fmt", "s32", "-bits_per_raw_sample", "24", source}));
    ASSERT_EQ(StoredBits(source), 24);
    const QString result = Convert(source, TEncoderMode::emToWAVE, {0, 16, 0}, "dithered");
    ASSERT_EQ(StoredBits(result), 16);
    const std::vector<int16_t> dithered = DecodedSamples<int16_t>(result, "s16le");
    // The source decoded as s32le keeps its 24 bits in the top of each sample. Shifting right by
    // 16 gives the plainly truncated 16-bit values.
    std::vector<int32_t> truncated = DecodedSamples<int32_t>(source, "s32le");
    ASSERT_EQ(dithered.size(), truncated.size());
    // The arithmetic shift rounds toward minus infinity, so the tiny positive and negative values
    // become 0 and -1 alike. Their mean therefore sits near -0.5.
    for (int32_t& sample : truncated)
        sample >>= 16;
    const double ditheredRms = RootMeanSquare(dithered);
    // A dithered result carries noise of more than 0.3 of a step; silence would measure 0.
    EXPECT_GT(ditheredRms, 0.3);
    EXPECT_GT(std::abs(ditheredRms - RootMeanSquare(truncated)), 0.1);
    EXPECT_NEAR(Mean(truncated), -0.5, 0.05);
    // Dither keeps the signal unbiased, so its mean stays near 0, unlike the truncated -0.5.
    EXPECT_NEAR(Mean(dithered), 0, 0.05);
}

// Rates outside an encoder's list map to the nearest listed one. For MPC, with 32000, 44100 and
// 48000, 22050 goes to 32000 and 96000 to 48000. FLAC and Ogg keep 192000 and 37800 as given.
TEST(AudioShapeRules, AKeptOrRefusedRateBecomesTheNearestTheEncoderTakes)
{
    const struct
    {
        TEncoderMode Mode;
        int Rate;
        int Expected;
    } cases[] = {
        {TEncoderMode::emToMPC, 96000, 48000},  {TEncoderMode::emToMPC, 22050, 32000},
        {TEncoderMode::emToMPC, 44100, 44100},  {TEncoderMode::emToMP3, 88200, 48000},
        {TEncoderMode::emToOpus, 44100, 48000}, {TEncoderMode::emToAAC, 192000, 96000},
        {TEncoderMode::emToFLAC, 192000, 192000}, {TEncoderMode::emToOgg, 37800, 37800},
    };
    for (const auto& test : cases)
        EXPECT_EQ(TAudioShapeRules::NearestAcceptedRate(test.Mode, test.Rate), test.Expected)
            << TEncodingHelpers::GetModeCaption(test.Mode).toStdString() << ' ' << test.Rate;
    EXPECT_EQ(TAudioShapeRules::AcceptedRates(TEncoderMode::emToMPC), QList<int>({32000, 44100, 48000}));
}

TEST(AudioShapeRules, WhatAFormatDoesNotTakeIsAProblemNamingTheFormat)
{
    const struct
    {
        TEncoderMode Mode;
        TAudioShape Shape;
        const char* Named; // empty: no problem
    } cases[] = {
        {TEncoderMode::emToMP3, {0, 24, 0}, "MP3"},     {TEncoderMode::emToMPC, {96000, 0, 0}, "MPC"},
        {TEncoderMode::emToFLAC, {0, 32, 0}, "FLAC"},   {TEncoderMode::emToFLAC, {0, 8, 0}, "FLAC"},
        {TEncoderMode::emToWMA, {44100, 0, 0}, "WMA"},  {TEncoderMode::emToOpus, {44100, 0, 0}, "Opus"},
        {TEncoderMode::emToOgg, {0, 0, 3}, "Ogg"},      {TEncoderMode::emToFLAC, {44100, 16, 1}, ""},
        {TEncoderMode::emToWAVE, {8000, 8, 2}, ""},     {TEncoderMode::emToWAVPack, {192000, 32, 0}, ""},
        {TEncoderMode::emToWMA, {}, ""},
    };
    for (const auto& test : cases) {
        const QString problem = TAudioShapeRules::Problem(test.Mode, test.Shape);
        SCOPED_TRACE(problem.toStdString());
        // A problem is expected exactly when a format name is given, and the message must begin
        // with that name.
        EXPECT_EQ(problem.isEmpty(), QString(test.Named).isEmpty());
        if (!problem.isEmpty())
            EXPECT_TRUE(problem.startsWith(test.Named));
    }
}

TEST(AudioShapeRules, TheDescriptionSaysWhatTheResultGets)
{
    TEncodeParams job;
    job.FLACEncodeParams.FLACCompression = 5;
    EXPECT_EQ(TAudioShapeRules::Describe(job.AudioShape), "Audio: keep as source");
    EXPECT_EQ(TAudioShapeRules::DescribeJob(TEncoderMode::emToFLAC, job), DescribeSettings(TEncoderMode::emToFLAC, job));
    // DescribeJob adds "; Audio: …" only when the shape differs from the source. The default shape
    // earlier gave the bare settings text.
    job.AudioShape = {44100, 16, 1};
    EXPECT_EQ(TAudioShapeRules::DescribeJob(TEncoderMode::emToFLAC, job),
              DescribeSettings(TEncoderMode::emToFLAC, job) + "; Audio: 44100 Hz, 16 bit, mono");
    // MP3 takes no bit depth; WMA none of the settings.
    EXPECT_TRUE(TAudioShapeRules::DescribeJob(TEncoderMode::emToMP3, job).endsWith("; Audio: 44100 Hz, mono"));
    EXPECT_EQ(TAudioShapeRules::DescribeJob(TEncoderMode::emToWMA, job), DescribeSettings(TEncoderMode::emToWMA, job));
}

} // namespace
