/*
 * Tests that the encoder command builder turns a job's mode, program locations and presets or
 * custom switch text into a program, an argument list, a display command line and a trace name.
 * JobWithPrograms gives every external encoder a location and a preset. SetCustom can then
 * override one format's custom text before BuildEncoderCommandLine runs against a destination that
 * contains a space. Further tests cover the in-process modes, the individual switch builders with
 * out-of-range presets, shell characters kept as plain arguments, and program lookup in an
 * encoders folder and then under /usr/bin.
 */
#include "engine/EncoderCommandLineUnit.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The space forces the display text to quote the name, while the argument list must keep it as one
// unsplit entry.
const QString Dest = "/out/My Song.x";

// Each program gets a distinct path under /enc and each format a distinct preset, so every
// expected command below can only come from the right format's settings.
TEncodeParams JobWithPrograms()
{
    TEncodeParams job;
    job.MP3EncodeParams.LameLocation = "/enc/lame";
    job.FLACEncodeParams.FLACLocation = "/enc/flac";
    job.OggEncodeParams.OggLocation = "/enc/oggenc";
    job.MPCEncodeParams.MPCEncLocation = "/enc/mpcenc";
    job.WAVPackEncodeParams.WAVPackLocation = "/enc/wavpack";
    // All three AAC-family modes share one params type and run faac; only their VBRQuality
    // differs.
    for (TAACEncodeParams* aac : {&job.AACEncodeParams, &job.MP4EncodeParams, &job.M4AEncodeParams})
        aac->FAACLocation = "/enc/faac";
    job.MP3EncodeParams.LamePreset = "-h -b 192";
    job.FLACEncodeParams.FLACCompression = 5;
    job.OggEncodeParams.OggQuality = 6;
    job.MPCEncodeParams.Quality = 2;
    job.WAVPackEncodeParams.Quality = 1;
    // VBRQuality 2, 3 and 4 yield -q 100, 150 and 200 in the expected commands, 50 per step.
    job.AACEncodeParams.VBRQuality = 2;
    job.MP4EncodeParams.VBRQuality = 3;
    job.M4AEncodeParams.VBRQuality = 4;
    return job;
}

// One expected build: the mode, optional custom text, the expected display text, the expected
// argument list and the trace name.
struct CommandCase
{
    TEncoderMode Mode;
    const char* Custom; // nullptr: the presets
    const char* Text;
    QStringList Arguments;
    const char* Trace;
};

// For MP3 the custom text replaces LamePreset; every other external mode gets CustomString, and
// any remaining mode leaves the job unchanged.
void SetCustom(TEncodeParams& AJob, TEncoderMode AMode, const QString& ACustom)
{
    switch (AMode) {
    case TEncoderMode::emToMP3: AJob.MP3EncodeParams.LamePreset = ACustom; break;
    case TEncoderMode::emToFLAC: AJob.FLACEncodeParams.CustomString = ACustom; break;
    case TEncoderMode::emToOgg: AJob.OggEncodeParams.CustomString = ACustom; break;
    case TEncoderMode::emToMPC: AJob.MPCEncodeParams.CustomString = ACustom; break;
    case TEncoderMode::emToWAVPack: AJob.WAVPackEncodeParams.CustomString = ACustom; break;
    case TEncoderMode::emToAAC: AJob.AACEncodeParams.CustomString = ACustom; break;
    case TEncoderMode::emToMP4: AJob.MP4EncodeParams.CustomString = ACustom; break;
    case TEncoderMode::emToM4A: AJob.M4AEncodeParams.CustomString = ACustom; break;
    default: break;
    }
}

TEST(EncoderCommandLine, EveryModeWithPresetsAndCustomText)
{
    // Custom text that already names standard input or -o is not doubled: MPC "--quality 7 -"
    // yields a single "-", and AAC "-q 80 -o" a single "-o". The MPC and WAVPack presets leave a
    // double space in the display text, but the argument list holds no empty entry.
    const CommandCase cases[] = {
        {TEncoderMode::emToMP3, nullptr, "/enc/lame -h -b 192 - \"/out/My Song.x\"",
         {"-h", "-b", "192", "-", Dest}, "ToMP3"},
        {TEncoderMode::emToMP3, "-V 2 --comment \"a b\"", "/enc/lame -V 2 --comment \"a b\" - \"/out/My Song.x\"",
         {"-V", "2", "--comment", "a b", "-", Dest}, "ToMP3"},
        {TEncoderMode::emToFLAC, nullptr, "/enc/flac -5 -f -o \"/out/My Song.x\" -",
         {"-5", "-f", "-o", Dest, "-"}, "ToFLAC"},
        {TEncoderMode::emToFLAC, "-8 -e", "/enc/flac -8 -e -f -o \"/out/My Song.x\" -",
         {"-8", "-e", "-f", "-o", Dest, "-"}, "ToFLAC"},
        {TEncoderMode::emToOgg, nullptr, "/enc/oggenc -q 6 -o \"/out/My Song.x\" -",
         {"-q", "6", "-o", Dest, "-"}, "ToOgg"},
        {TEncoderMode::emToOgg, "-b 256", "/enc/oggenc -b 256 -o \"/out/My Song.x\" -",
         {"-b", "256", "-o", Dest, "-"}, "ToOgg"},
        {TEncoderMode::emToMPC, nullptr, "/enc/mpcenc --standard -  \"/out/My Song.x\"",
         {"--standard", "-", Dest}, "ToMPC"},
        {TEncoderMode::emToMPC, "--quality 7 -", "/enc/mpcenc --quality 7 - \"/out/My Song.x\"",
         {"--quality", "7", "-", Dest}, "ToMPC"},
        {TEncoderMode::emToWAVPack, nullptr, "/enc/wavpack -i -h -  -o \"/out/My Song.x\"",
         {"-i", "-h", "-", "-o", Dest}, "ToWAVPack"},
        {TEncoderMode::emToWAVPack, "-hh -", "/enc/wavpack -hh - -o \"/out/My Song.x\"",
         {"-hh", "-", "-o", Dest}, "ToWAVPack"},
        {TEncoderMode::emToAAC, nullptr, "/enc/faac -q 100 -o \"/out/My Song.x\" -",
         {"-q", "100", "-o", Dest, "-"}, "ToAAC"},
        {TEncoderMode::emToAAC, "-q 80 -o", "/enc/faac -q 80 -o \"/out/My Song.x\" -",
         {"-q", "80", "-o", Dest, "-"}, "ToAAC"},
        {TEncoderMode::emToMP4, nullptr, "/enc/faac -q 150 -w -o \"/out/My Song.x\" -",
         {"-q", "150", "-w", "-o", Dest, "-"}, "ToMP4"},
        {TEncoderMode::emToM4A, nullptr, "/enc/faac -q 200 -w -o \"/out/My Song.x\" -",
         {"-q", "200", "-w", "-o", Dest, "-"}, "ToM4A"},
        {TEncoderMode::emToM4A, "-w -o", "/enc/faac -w -o \"/out/My Song.x\" -",
         {"-w", "-o", Dest, "-"}, "ToM4A"},
    };
    // A fresh job per case keeps one case's custom text from leaking into the next.
    for (const CommandCase& c : cases) {
        TEncodeParams job = JobWithPrograms();
        job.EncoderMode = c.Mode;
        if (c.Custom)
            SetCustom(job, c.Mode, c.Custom);
        const TEncoderCommand command = BuildEncoderCommandLine(job, Dest);
        EXPECT_EQ(command.CommandLine, c.Text);
        // Streaming the expected text labels which case failed.
        EXPECT_EQ(command.Arguments, c.Arguments) << c.Text;
        EXPECT_EQ(command.TraceName, c.Trace);
        // Every mode in the table runs a separate program rather than encoding in process.
        EXPECT_FALSE(command.InProcess);
        EXPECT_FALSE(command.Program.isEmpty());
    }
}

// WAVE and WMA are encoded in process, so the command line is just the destination; an unknown
// mode yields an empty command line and trace name.
TEST(EncoderCommandLine, InProcessAndUnknownModes)
{
    TEncodeParams job = JobWithPrograms();
    for (auto [mode, trace] : {std::pair{TEncoderMode::emToWAVE, "ToWave"}, std::pair{TEncoderMode::emToWMA, "ToWMA"}}) {
        job.EncoderMode = mode;
        const TEncoderCommand command = BuildEncoderCommandLine(job, Dest);
        EXPECT_TRUE(command.InProcess);
        EXPECT_EQ(command.CommandLine, Dest);
        EXPECT_EQ(command.TraceName, trace);
    }
    job.EncoderMode = TEncoderMode::emUnknown;
    const TEncoderCommand none = BuildEncoderCommandLine(job, Dest);
    EXPECT_TRUE(none.CommandLine.isEmpty());
    EXPECT_TRUE(none.TraceName.isEmpty());
}

// An out-of-range preset falls back to a default: CBRPreset 6 gives 160 kbps, VBRPreset -1 gives
// 160 to 192. Any CustomLameParams replaces the preset switches entirely.
TEST(EncoderCommandLine, SwitchBuildersAndOutOfRangePresets)
{
    TMP3EncodeParams mp3;
    mp3.EncodeInCBR = true;
    mp3.CBRPreset = 5;
    EXPECT_EQ(BuildLameSwitches(mp3), "-h -b 320");
    mp3.CBRPreset = 6;
    EXPECT_EQ(BuildLameSwitches(mp3), "-h -b 160");
    mp3.EncodeInCBR = false;
    mp3.VBRPreset = 0;
    EXPECT_EQ(BuildLameSwitches(mp3), "-h --vbr-new -b 96 -B 128");
    mp3.VBRPreset = -1;
    EXPECT_EQ(BuildLameSwitches(mp3), "-h --vbr-new -b 160 -B 192");
    mp3.CustomLameParams = "--preset extreme";
    EXPECT_EQ(BuildLameSwitches(mp3), "--preset extreme");

    TMPCEncodeParams mpc;
    mpc.Quality = 4;
    // An unknown MPC quality and a WAVPack quality of 2 still end in the standard-input marker " -
    // ", with no other switches.
    EXPECT_EQ(MPCPresetSwitches(mpc), "--insane - ");
    mpc.Quality = 7;
    EXPECT_EQ(MPCPresetSwitches(mpc), " - ");
    TWAVPackEncodeParams wv;
    EXPECT_EQ(WAVPackModeSwitches(wv), "-i -f - ");
    wv.Quality = 2;
    EXPECT_EQ(WAVPackModeSwitches(wv), " - ");
    TAACEncodeParams aac;
    aac.VBRQuality = 10;
    // VBRQuality 10 gives -q 500, while 11 is out of range and falls back to -q 100.
    EXPECT_EQ(FAACQualitySwitch(aac), "-q 500");
    aac.VBRQuality = 11;
    EXPECT_EQ(FAACQualitySwitch(aac), "-q 100");

    // MPC with an unknown preset still names standard input.
    TEncodeParams job = JobWithPrograms();
    job.EncoderMode = TEncoderMode::emToMPC;
    job.MPCEncodeParams.Quality = 7;
    // The leading space of the " - " preset produces no empty argument, leaving only "-" and the
    // destination.
    EXPECT_EQ(BuildEncoderCommandLine(job, Dest).Arguments, QStringList({"-", Dest}));
}

// Neither a destination name nor a custom switch text can make the command do anything else:
// both become plain arguments, never shell text.
TEST(EncoderCommandLine, HostileNamesStayPlainArguments)
{
    // The name mixes quotes, command substitution, backticks, a semicolon and a newline, yet it
    // must come back unchanged as one argument.
    const QString hostile = "/out/a \"b\" $(rm -rf ~) `id` ;\nx.ogg";
    TEncodeParams job = JobWithPrograms();
    job.EncoderMode = TEncoderMode::emToOgg;
    // The custom text is split only at whitespace, and each piece, shell characters included,
    // becomes a literal argument.
    job.OggEncodeParams.CustomString = "-q 3 $(touch /tmp/pwned) `id` ; rm x";
    const TEncoderCommand command = BuildEncoderCommandLine(job, hostile);
    EXPECT_EQ(command.Arguments,
              QStringList({"-q", "3", "$(touch", "/tmp/pwned)", "`id`", ";", "rm", "x", "-o", hostile, "-"}));
}

// A program in the encoders folder wins, and the ".exe" suffix is dropped and the name lower-cased
// when searching. The expectations assume lame, vorbisgain, oggenc and metaflac exist under
// /usr/bin. A name found nowhere comes back as its path inside the encoders folder, as passed.
TEST(EncoderCommandLine, ProgramsFoundInEncodersFolderThenOnPath)
{
    QTemporaryDir encoders;
    const QString bundled = encoders.filePath("faac");
    ASSERT_TRUE(TestSupport::WriteFile(bundled, "#!/bin/sh\n"));
    // The stub is marked executable as a real encoder binary would be.
    QFile::setPermissions(bundled, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(LocateEncoderProgram(encoders.path(), "faac.exe"), bundled);
    EXPECT_EQ(LocateEncoderProgram(encoders.path(), "lame.exe"), "/usr/bin/lame");
    EXPECT_EQ(LocateEncoderProgram(encoders.path(), "VorbisGain.exe"), "/usr/bin/vorbisgain");
    EXPECT_EQ(LocateEncoderProgram(encoders.path(), "nothing.exe"), encoders.filePath("nothing.exe"));

    TEncodeParams job;
    // Every format's location is filled through the same lookup, so M4A's faac resolves to the
    // bundled stub.
    SetEncoderLocations(job, encoders.path());
    EXPECT_EQ(job.OggEncodeParams.OggLocation, "/usr/bin/oggenc");
    EXPECT_EQ(job.M4AEncodeParams.FAACLocation, bundled);
    EXPECT_EQ(job.FLACEncodeParams.MetaFlacPath, "/usr/bin/metaflac");
}

} // namespace
