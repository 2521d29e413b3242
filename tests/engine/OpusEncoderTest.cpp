// The Opus output format: opusenc's command for the settings, the settings line, the bit-rate
// estimate, the loudness pass and the stored settings.

#include "engine/EncoderCommandLineUnit.h"
#include "engine/EncodingHelpersUnit.h"
#include "engine/OpusEncoderUnit.h"
#include "util/ACRegistryUnit.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixed program paths let the tests compare the chosen program and loudness tool exactly.
TEncodeParams OpusJob(const TOpusEncodeParams& AOpus)
{
    TEncodeParams job;
    job.EncoderMode = TEncoderMode::emToOpus;
    job.OpusEncodeParams = AOpus;
    job.OpusEncodeParams.OpusEncLocation = "/enc/opusenc";
    job.OpusEncodeParams.LoudGainPath = "/enc/loudgain";
    return job;
}

TEST(OpusEncoderTest, CommandAndDescriptionFollowTheSettings)
{
    const struct
    {
        TOpusEncodeParams Settings;
        QStringList Arguments;
        const char* Description;
    } cases[] = {
        {{.Bitrate = 128, .RateMode = 0, .Complexity = 10},
         {"--bitrate", "128", "--vbr", "--comp", "10", "-", "/out/a b.opus"},
         "Variable bitrate, 128 kbps, complexity 10"},
        {{.Bitrate = 64, .RateMode = 1, .Complexity = 5, .UseLoudGain = true, .UseLoudTrackGain = true},
         {"--bitrate", "64", "--cvbr", "--comp", "5", "-", "/out/a b.opus"},
         "Constrained variable bitrate, 64 kbps, complexity 5, normalize volume (track)"},
        {{.Bitrate = 999, .RateMode = 2, .Complexity = -3, .UseLoudGain = true, .UseLoudTrackGain = false},
         {"--bitrate", "510", "--hard-cbr", "--comp", "0", "-", "/out/a b.opus"},
         "Constant bitrate, 510 kbps, complexity 0, normalize volume (album)"},
        {{.Bitrate = 2, .RateMode = 7}, {"--bitrate", "6", "--vbr", "--comp", "10", "-", "/out/a b.opus"},
         "Variable bitrate, 6 kbps, complexity 10"},
        {{.CustomString = "--bitrate 40 --framesize 60"},
         {"--bitrate", "40", "--framesize", "60", "-", "/out/a b.opus"},
         "Custom: --bitrate 40 --framesize 60"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Description);
        const TEncodeParams job = OpusJob(test.Settings);
        const TEncoderCommand command = BuildEncoderCommandLine(job, "/out/a b.opus");
        EXPECT_EQ(command.Program, "/enc/opusenc");
        EXPECT_EQ(command.Arguments, test.Arguments);
        EXPECT_EQ(command.TraceName, "ToOpus");
        // The output path containing a space stays one argument and is quoted in the printed
        // command line.
        EXPECT_TRUE(command.CommandLine.endsWith(" - \"/out/a b.opus\"")) << command.CommandLine.toStdString();
        EXPECT_EQ(DescribeSettings(TEncoderMode::emToOpus, job), test.Description);
    }
    EXPECT_EQ(EstimateOutputBitrate(TEncoderMode::emToOpus, OpusJob({.Bitrate = 96}), 0), 96);
    EXPECT_EQ(TEncodingHelpers::GetFileExtByType(TEncoderMode::emToOpus), ".opus");
    EXPECT_EQ(TEncodingHelpers::GetModeCaption(TEncoderMode::emToOpus), "Opus");
    // The ten older formats keep their positions; Opus comes after them.
    EXPECT_EQ(EncoderModeFromComboIndex(10), TEncoderMode::emToOpus);
    EXPECT_EQ(EncoderModeFromComboIndex(9), TEncoderMode::emToWMA);
    // Index 11 is not checked here.
    EXPECT_EQ(EncoderModeFromComboIndex(12), TEncoderMode::emUnknown);
}

TEST(OpusEncoderTest, TheLoudnessPassIsLoudgain)
{
    const TGainToolCommand off = GainToolCommand(OpusJob({}));
    EXPECT_FALSE(off.Enabled);
    const TGainToolCommand track = GainToolCommand(OpusJob({.UseLoudGain = true, .UseLoudTrackGain = true}));
    EXPECT_TRUE(track.Enabled);
    EXPECT_TRUE(track.TrackGain);
    EXPECT_EQ(track.Program, "/enc/loudgain");
    EXPECT_EQ(track.Switches, (QStringList{"-q", "-s", "i"}));
    const TGainToolCommand album = GainToolCommand(OpusJob({.UseLoudGain = true, .UseLoudTrackGain = false}));
    EXPECT_FALSE(album.TrackGain);
    // Album mode differs from track mode only by the added "-a".
    EXPECT_EQ(album.Switches, (QStringList{"-q", "-a", "-s", "i"}));
    EXPECT_EQ(album.AlbumPattern, "*.opus");
}

TEST(OpusEncoderTest, SettingsAreStoredBesideTheOthers)
{
    QTemporaryDir folder;
    TACRegistryUnit settings(folder.filePath("Options.dat"));
    TOpusEncodeParams defaults;
    TOpusEncoder::ReadSettings(settings, defaults);
    // Reading from an empty settings file gives these defaults.
    EXPECT_EQ(defaults.Bitrate, 128);
    EXPECT_EQ(defaults.RateMode, 0);
    EXPECT_EQ(defaults.Complexity, 10);
    EXPECT_FALSE(defaults.UseLoudGain);

    const TOpusEncodeParams chosen{.Bitrate = 48, .RateMode = 2, .Complexity = 3, .UseLoudGain = true,
                                   .UseLoudTrackGain = false};
    TOpusEncoder::WriteSettings(settings, chosen);
    EXPECT_EQ(settings.GetInteger("OPUS_Bitrate", 0), 48);
    TOpusEncodeParams read;
    TOpusEncoder::ReadSettings(settings, read);
    EXPECT_EQ(read.Bitrate, 48);
    EXPECT_EQ(read.RateMode, 2);
    EXPECT_EQ(read.Complexity, 3);
    EXPECT_TRUE(read.UseLoudGain);
    EXPECT_FALSE(read.UseLoudTrackGain);
    // UseLoudAlbumGain was never set in `chosen`, yet it reads back true after gain was stored on
    // with track gain off.
    EXPECT_TRUE(read.UseLoudAlbumGain);
}

} // namespace
