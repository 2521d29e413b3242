#include "EngineTestFixtures.h"

#include "engine/EncodeWaitThreadUnit.h"
#include "engine/EncoderCommandLineUnit.h"
#include "engine/EncodingHelpersUnit.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace EngineFixtures;

namespace {

// The ReplayGain keys an independent reader (mutagen) finds in a file, upper-cased.
QStringList ReplayGainKeys(const QString& APath)
{
    const auto output = TestSupport::RunPython(
        "import sys, mutagen\n"
        "from mutagen.apev2 import APEv2\n"
        "path = sys.argv[1]\n"
        "tags = APEv2(path) if path.endswith('.mp3') else mutagen.File(path).tags\n"
        "print(' '.join(sorted(k.upper() for k in tags.keys() if k.upper().startswith('REPLAYGAIN_'))))\n",
        {APath});
    return QString::fromUtf8(output.StandardOutput).trimmed().split(' ', Qt::SkipEmptyParts);
}

void SetGain(TEncodeParams& AJob, bool ATrack)
{
    AJob.MP3EncodeParams.UseMP3Gain = AJob.FLACEncodeParams.UseFLACGain = AJob.OggEncodeParams.UseVorbisGain =
        AJob.WAVPackEncodeParams.UseWVPackGain = true;
    AJob.MP3EncodeParams.UseMP3TrackGain = AJob.OggEncodeParams.UseVorbisTrackGain =
        AJob.WAVPackEncodeParams.UseWVPackTrackGain = ATrack;
}

struct TGainCase
{
    TEncoderMode Mode;
    bool Track;
};

TEST(GainTools, TrackAndAlbumGainReachEveryResult)
{
    QTemporaryDir root, temp;
    const QString first = root.filePath("in/one.wav"), second = root.filePath("in/two.wav");
    ASSERT_TRUE(MakeSource(first, 0.5));
    ASSERT_TRUE(MakeSource(second, 0.5));
    const TGainCase cases[] = {
        {TEncoderMode::emToMP3, true},     {TEncoderMode::emToMP3, false}, {TEncoderMode::emToOgg, true},
        {TEncoderMode::emToOgg, false},    {TEncoderMode::emToWAVPack, true}, {TEncoderMode::emToWAVPack, false},
        {TEncoderMode::emToFLAC, false}, // FLAC always works per file
    };
    for (const TGainCase& c : cases) {
        const QString out = root.filePath(QString("out-%1-%2/").arg(int(c.Mode)).arg(c.Track));
        SCOPED_TRACE(out.toStdString());
        QDir().mkpath(out);
        TToolFileList files;
        files.AddFile(first, -1, true);
        files.AddFile(second, -1, true);
        TEncodeParams job = JobFor(c.Mode, files, out);
        SetGain(job, c.Track);
        QList<int> gainPercents;
        bool trackGainSeen = false;
        const TRunOutcome outcome = RunJob(job, temp.path(), [&](TEncodeWaitThread& AThread) {
            if (AThread.EncoderOperation() == TEncoderOperation::eoNormalizing) {
                gainPercents << AThread.Percent();
                trackGainSeen = AThread.IsTrackGain();
            }
        });
        ASSERT_TRUE(outcome.ErrorRecords.isEmpty());
        const bool perFile = c.Track || c.Mode == TEncoderMode::emToFLAC;
        EXPECT_EQ(gainPercents, perFile ? QList<int>({50, 100}) : QList<int>({100}));
        EXPECT_EQ(trackGainSeen, perFile);
        const QString extension = TEncodingHelpers::GetFileExtByType(c.Mode);
        for (const QString& name : {QString("one"), QString("two")}) {
            const QStringList keys = ReplayGainKeys(out + name + extension);
            EXPECT_TRUE(keys.contains("REPLAYGAIN_TRACK_GAIN")) << keys.join(' ').toStdString();
            // metaflac always adds album values over the files it is given.
            const bool albumExpected = !c.Track || c.Mode == TEncoderMode::emToFLAC;
            EXPECT_EQ(keys.contains("REPLAYGAIN_ALBUM_GAIN"), albumExpected) << keys.join(' ').toStdString();
        }
    }
}

TEST(GainTools, CommandsOfEveryMode)
{
    TEncodeParams job;
    SetEncoderLocations(job, "/nonexistent");
    job.EncoderMode = TEncoderMode::emToMP3;
    job.MP3EncodeParams.UseMP3TrackGain = true;
    TGainToolCommand command = GainToolCommand(job);
    // Gain switched off still tells which mode the settings ask for.
    EXPECT_FALSE(command.Enabled);
    EXPECT_TRUE(command.TrackGain);
    EXPECT_EQ(command.Program, "/usr/bin/mp3gain");
    EXPECT_EQ(command.Switches, QStringList({"/r", "/c"}));
    job.MP3EncodeParams.UseMP3TrackGain = false;
    EXPECT_EQ(GainToolCommand(job).Switches, QStringList({"/a", "/c"}));
    EXPECT_EQ(GainToolCommand(job).AlbumPattern, "*.mp3");

    job.EncoderMode = TEncoderMode::emToFLAC;
    job.FLACEncodeParams.UseFLACGain = true;
    command = GainToolCommand(job);
    EXPECT_TRUE(command.Enabled && command.TrackGain);
    EXPECT_EQ(command.Program, "/usr/bin/metaflac");
    EXPECT_EQ(command.Switches, QStringList{"--add-replay-gain"});

    job.EncoderMode = TEncoderMode::emToOgg;
    EXPECT_EQ(GainToolCommand(job).Program, "/usr/bin/vorbisgain");
    EXPECT_EQ(GainToolCommand(job).Switches, QStringList{"-a"});
    job.EncoderMode = TEncoderMode::emToWAVPack;
    job.WAVPackEncodeParams.UseWVPackTrackGain = true;
    EXPECT_EQ(GainToolCommand(job).Program, "/usr/bin/wvgain");
    EXPECT_TRUE(GainToolCommand(job).Switches.isEmpty());
    for (TEncoderMode mode : {TEncoderMode::emToWAVE, TEncoderMode::emToWMA, TEncoderMode::emToAAC, TEncoderMode::emToMPC}) {
        job.EncoderMode = mode;
        EXPECT_FALSE(GainToolCommand(job).Enabled);
        EXPECT_FALSE(GainToolCommand(job).TrackGain);
    }
}

} // namespace
