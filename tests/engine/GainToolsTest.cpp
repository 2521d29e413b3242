/*
 * Runs real conversion jobs with ReplayGain switched on and checks four things. It checks what the
 * progress callbacks report during the gain pass. It checks which ReplayGain tags an independent
 * reader, mutagen, finds in each result. It checks how a missing, failing or slow gain program is
 * handled, using shell scripts the test writes itself as the gain program. Finally, it checks the
 * command GainToolCommand picks for each output mode, without running anything.
 */
#include "EngineTestFixtures.h"

#include "engine/EncodeWaitThreadUnit.h"
#include "engine/EncoderCommandLineUnit.h"
#include "engine/EncodingHelpersUnit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

#include <gtest/gtest.h>

using namespace EngineFixtures;

namespace {

// The ReplayGain keys an independent reader (mutagen) finds in a file, upper-cased.
QStringList ReplayGainKeys(const QString& APath)
{
    // MP3 results are read as APEv2 tags, while other formats use mutagen's general reader. If
    // Python fails, standard output is empty and the function returns an empty list.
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
    // Switches gain on for MP3, FLAC, Ogg and WavPack. The track choice is set only for MP3, Ogg
    // and WavPack, because FLAC has no such flag here.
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
        // Each mode and track choice gets its own output folder, so results of earlier cases do
        // not mix into later ones.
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
                // Only the value from the last normalizing report is kept.
                trackGainSeen = AThread.IsTrackGain();
            }
        });
        ASSERT_TRUE(outcome.ErrorRecords.isEmpty());
        const bool perFile = c.Track || c.Mode == TEncoderMode::emToFLAC;
        // A per-file pass over the two sources reports 50 then 100. A single album pass over both
        // reports 100 once.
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

// A stand-in gain program made by the test: a shell script with the given body.
QString MakeScript(const QString& APath, const QString& ABody)
{
    // The script is made executable by its owner only.
    TestSupport::WriteFile(APath, ("#!/bin/sh\n" + ABody + "\n").toUtf8());
    QFile::setPermissions(APath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return APath;
}

// A gain program that is missing or fails leaves the file converted, with a warning that says
// why its gain values are missing.
TEST(GainTools, MissingOrFailingProgramGivesAWarning)
{
    QTemporaryDir root, temp;
    ASSERT_TRUE(MakeSource(root.filePath("a.wav"), 0.5));
    struct TCase
    {
        const char* Program;
        const char* Warning;
    };
    const QString failing = MakeScript(root.filePath("failing-gain"), "echo 'cannot write tags' >&2; exit 3");
    const TCase cases[] = {
        {"/nonexistent/Encoders/mp3gain", "ReplayGain not applied: cannot start /nonexistent/Encoders/mp3gain"},
        {"failing-gain", "ReplayGain not applied: failing-gain ended with exit status 3: cannot write tags"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Program);
        TToolFileList files;
        files.AddFile(root.filePath("a.wav"), -1, true);
        TEncodeParams job = JobFor(TEncoderMode::emToMP3, files, root.filePath("out"));
        SetGain(job, true);
        // An absolute Program is used as it is. Otherwise the script path is used, and the
        // "failing-gain" label matches only because the warning names the script's file name.
        job.MP3EncodeParams.MP3GainPath = QString(c.Program).startsWith('/') ? QString(c.Program) : failing;
        QDir().mkpath(root.filePath("out"));
        const TRunOutcome outcome = RunJob(job, temp.path());
        // The gain failure does not undo the conversion: the item still counts as modified and the
        // MP3 exists.
        EXPECT_EQ(outcome.Modified, QList<bool>({true}));
        EXPECT_TRUE(QFileInfo::exists(root.filePath("out/a.mp3")));
        ASSERT_EQ(outcome.ErrorRecords.size(), 1);
        EXPECT_EQ(outcome.ErrorRecords[0].first, root.filePath("a.wav"));
        // Only the start of the message is compared, so the engine may add more text after it.
        EXPECT_TRUE(outcome.ErrorRecords[0].second.startsWith(c.Warning)) << outcome.ErrorRecords[0].second.toStdString();
    }
}

// Album gain names exactly the files this run converted: not a failed one, and never an older
// file that happens to match in the output folder.
TEST(GainTools, AlbumGainGetsExactlyThisRunsResults)
{
    QTemporaryDir root, temp;
    ASSERT_TRUE(MakeSource(root.filePath("one.wav"), 0.5));
    ASSERT_TRUE(MakeSource(root.filePath("two.wav"), 0.5));
    // This file is not audio, so its conversion fails and it should produce no result for the gain
    // pass.
    ASSERT_TRUE(TestSupport::WriteFile(root.filePath("broken.wav"), "not audio"));
    // This MP3 sits in the output folder before the run and matches the album pattern, but the
    // gain program must not be given it.
    ASSERT_TRUE(MakeSource(root.filePath("out/older.mp3"), 0.5));
    const QString record = root.filePath("arguments.txt");
    // The script appends each argument on its own line, so the record holds one line per argument
    // of the single album call.
    const QString recorder = MakeScript(root.filePath("recording-gain"), "for a in \"$@\"; do echo \"$a\" >> '" + record + "'; done");
    TToolFileList files;
    for (const char* name : {"one.wav", "broken.wav", "two.wav"})
        files.AddFile(root.filePath(name), -1, true);
    TEncodeParams job = JobFor(TEncoderMode::emToMP3, files, root.filePath("out"));
    SetGain(job, false);
    job.MP3EncodeParams.MP3GainPath = recorder;
    const TRunOutcome outcome = RunJob(job, temp.path());
    EXPECT_EQ(outcome.Modified, QList<bool>({true, false, true}));
    const QStringList arguments = QString::fromUtf8(TestSupport::ReadFile(record)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(arguments.size(), 4) << arguments.join(' ').toStdString();
    // The first two lines are the album-mode switches, the same ones CommandsOfEveryMode expects.
    // The remaining two must be this run's two MP3 results.
    EXPECT_EQ(arguments.mid(0, 2), QStringList({"/a", "/c"}));
    for (const QString& file : arguments.mid(2)) {
        EXPECT_TRUE(file.endsWith(".mp3")) << file.toStdString();
        EXPECT_NE(QFileInfo(file).fileName(), "older.mp3");
    }
}

// A cancel during the gain pass ends the running gain program and starts no further one.
TEST(GainTools, CancelEndsTheRunningGainProgram)
{
    QTemporaryDir root, temp;
    ASSERT_TRUE(MakeSource(root.filePath("one.wav"), 0.5));
    ASSERT_TRUE(MakeSource(root.filePath("two.wav"), 0.5));
    const QString started = root.filePath("started.txt");
    // exec makes sleep replace the shell under the same PID, so the recorded PID is the process
    // the cancel has to end.
    const QString slow = MakeScript(root.filePath("slow-gain"), "echo $$ >> '" + started + "'\nexec sleep 60");
    TToolFileList files;
    files.AddFile(root.filePath("one.wav"), -1, true);
    files.AddFile(root.filePath("two.wav"), -1, true);
    // The window and the command line make the output folder before a run.
    ASSERT_TRUE(QDir().mkpath(root.filePath("out")));
    TEncodeParams job = JobFor(TEncoderMode::emToMP3, files, root.filePath("out"));
    SetGain(job, true);
    job.MP3EncodeParams.MP3GainPath = slow;
    QElapsedTimer timer;
    bool cancelScheduled = false;
    const TRunOutcome outcome = RunJob(job, temp.path(), [&](TEncodeWaitThread& AThread) {
        if (cancelScheduled || AThread.EncoderOperation() != TEncoderOperation::eoNormalizing)
            return;
        cancelScheduled = true;
        timer.start();
        // The cancel is scheduled once, on the first normalizing report, and fires 500 ms later.
        QTimer::singleShot(500, [&AThread] { AThread.TerminateThread(); });
    });
    ASSERT_TRUE(cancelScheduled) << outcome.ErrorList.join('\n').toStdString();
    // The timer starts when the cancel is scheduled. Ending within 10 seconds shows the run did
    // not wait out the 60-second sleep.
    EXPECT_LT(timer.elapsed(), 10000);
    const QStringList pids = QString::fromUtf8(TestSupport::ReadFile(started)).split('\n', Qt::SkipEmptyParts);
    // With track gain on, each of the two results would get its own gain program. A single
    // recorded PID shows that no second one was started after the cancel.
    ASSERT_EQ(pids.size(), 1);
    // Signal 0 only checks that the process exists, so a non-zero return means it is gone.
    EXPECT_NE(::kill(pids[0].toInt(), 0), 0); // the gain program is gone
}

TEST(GainTools, CommandsOfEveryMode)
{
    TEncodeParams job;
    // Encoder locations point at a folder that does not exist, yet the gain programs are expected
    // under /usr/bin below.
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
    // FLAC reports track gain without any track flag being set.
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
    // The loop covers modes with no gain tool, which must be neither enabled nor marked as track
    // gain.
    for (TEncoderMode mode : {TEncoderMode::emToWAVE, TEncoderMode::emToWMA, TEncoderMode::emToAAC, TEncoderMode::emToMPC}) {
        job.EncoderMode = mode;
        EXPECT_FALSE(GainToolCommand(job).Enabled);
        EXPECT_FALSE(GainToolCommand(job).TrackGain);
    }
}

} // namespace
