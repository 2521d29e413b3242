#include "EngineTestFixtures.h"

#include "engine/EncodeWaitThreadUnit.h"
#include "engine/EncodingHelpersUnit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <utility>

#include <gtest/gtest.h>

using namespace EngineFixtures;

namespace {

struct TFormatExpectation
{
    TEncoderMode Mode;
    const char* Codec;
    // How far the decoded length may differ from the source, in sample frames: one frame of the
    // codec. Raw AAC (ADTS) cannot signal the encoder's priming, so it carries that frame too.
    int ToleranceFrames;
};

const TFormatExpectation OutputFormats[] = {
    {TEncoderMode::emToWAVE, "pcm_s16le", 0},   {TEncoderMode::emToMP3, "mp3", 1152},
    {TEncoderMode::emToFLAC, "flac", 0},        {TEncoderMode::emToOgg, "vorbis", 2048},
    {TEncoderMode::emToMPC, "musepack8", 1152}, {TEncoderMode::emToWAVPack, "wavpack", 0},
    {TEncoderMode::emToWMA, "wmav2", 2048},     {TEncoderMode::emToAAC, "aac", 2048},
    {TEncoderMode::emToMP4, "aac", 1024},       {TEncoderMode::emToM4A, "aac", 1024},
    {TEncoderMode::emToALAC, "alac", 0},
};

// An executable shell script standing in for an encoder.
bool WriteScript(const QString& APath, const QByteArray& AText)
{
    return TestSupport::WriteFile(APath, "#!/bin/sh\n" + AText)
           && QFile::setPermissions(APath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Whether a process is still there (a zombie waiting for its parent counts as gone).
bool ProcessAlive(qint64 APid)
{
    const QByteArray status = TestSupport::ReadFile(QString("/proc/%1/stat").arg(APid));
    const int end = status.lastIndexOf(')');
    return end > 0 && status.size() > end + 2 && status[end + 2] != 'Z';
}

// Where a FLAC file's audio frames begin: after its last metadata block.
qint64 FLACMetadataEnd(const QByteArray& AFile)
{
    qint64 at = 4;
    while (at + 4 <= AFile.size()) {
        const auto byte = [&](qint64 AIndex) { return static_cast<qint64>(static_cast<uchar>(AFile[AIndex])); };
        const bool last = byte(at) & 0x80;
        at += 4 + (byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3));
        if (last)
            return at;
    }
    return -1;
}

bool CutFile(const QString& APath, qint64 ASize)
{
    QFile file(APath);
    return ASize > 0 && file.resize(ASize);
}

// Overwrites the bytes after the first AMarker of the file with AFill.
bool Damage(const QString& APath, const QByteArray& AMarker, int ACount)
{
    QByteArray data = TestSupport::ReadFile(APath);
    const int at = data.indexOf(AMarker);
    if (at < 0 || at + AMarker.size() + ACount > data.size())
        return false;
    data.replace(at + AMarker.size(), ACount, QByteArray(ACount, '\xff'));
    return TestSupport::WriteFile(APath, data);
}

class EncodeThreadTest : public ::testing::Test
{
protected:
    QString Path(const QString& AName) const { return FRoot.filePath(AName); }
    QString Temp() const { return FTemp.path(); }
    // Nothing of a run may stay behind in the temporary folder.
    void ExpectTempFolderClean() const { EXPECT_TRUE(QDir(Temp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()); }

    QTemporaryDir FRoot;
    QTemporaryDir FTemp;
};

TEST_F(EncodeThreadTest, EveryOutputFormatFromWaveAndFlacChecksOutWithFFprobe)
{
    for (const char* sourceName : {"tone.wav", "tone.flac"}) {
        const QString source = Path(sourceName);
        ASSERT_TRUE(MakeSource(source));
        const qint64 sourceFrames = Probe(source).DecodedFrames;
        ASSERT_EQ(sourceFrames, qint64(FixtureRate * FixtureSeconds));
        for (const TFormatExpectation& format : OutputFormats) {
            const QString outputFolder = Path(QString("out-%1-%2/").arg(sourceName).arg(int(format.Mode)));
            QDir().mkpath(outputFolder);
            TToolFileList files;
            files.AddFile(source, -1, true);
            const TRunOutcome outcome = RunJob(JobFor(format.Mode, files, outputFolder), Temp());
            const QString expected = outputFolder + "tone" + TEncodingHelpers::GetFileExtByType(format.Mode);
            SCOPED_TRACE(expected.toStdString());
            EXPECT_TRUE(outcome.ErrorList.isEmpty()) << outcome.ErrorList.join('\n').toStdString();
            EXPECT_TRUE(outcome.ErrorRecords.isEmpty());
            ASSERT_EQ(outcome.Results, QStringList{expected});
            EXPECT_TRUE(outcome.Modified.value(0));
            const TProbe probe = Probe(expected);
            EXPECT_EQ(probe.Codec, format.Codec);
            EXPECT_EQ(probe.SampleRate, FixtureRate);
            EXPECT_EQ(probe.Channels, 2);
            EXPECT_LE(std::abs(probe.DecodedFrames - sourceFrames), format.ToleranceFrames);
            ExpectTempFolderClean();
        }
    }
}

// The resolution a file stores its samples at, as ffprobe reports it.
int StoredBits(const QString& APath)
{
    const auto output = TestSupport::Run("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                                     "stream=bits_per_raw_sample,bits_per_sample", "-of",
                                                     "default=noprint_wrappers=1:nokey=1", APath});
    int bits = 0;
    for (const QByteArray& value : output.StandardOutput.split('\n'))
        bits = std::max(bits, value.trimmed().toInt());
    return bits;
}

// Lossless to lossless keeps every bit of every sample, at the source's own resolution.
TEST_F(EncodeThreadTest, LosslessResultsKeepTheSourcesPCMBitForBit)
{
    const TEncoderMode targets[] = {TEncoderMode::emToFLAC, TEncoderMode::emToWAVPack, TEncoderMode::emToWAVE,
                                    TEncoderMode::emToALAC};
    for (const int bits : {16, 24}) {
        const QString source = Path(QString("in%1/noise.flac").arg(bits));
        ASSERT_TRUE(MakeNoiseSource(source, bits));
        ASSERT_EQ(StoredBits(source), bits);
        const QString sourceDigest = DecodedPCMDigest(source);
        ASSERT_FALSE(sourceDigest.isEmpty());
        for (const TEncoderMode mode : targets) {
            const QString out = Path(QString("out%1-%2/").arg(bits).arg(int(mode)));
            QDir().mkpath(out);
            TToolFileList files;
            files.AddFile(source, -1, true);
            const TRunOutcome outcome = RunJob(JobFor(mode, files, out), Temp());
            const QString result = out + "noise" + TEncodingHelpers::GetFileExtByType(mode);
            SCOPED_TRACE(result.toStdString());
            EXPECT_TRUE(outcome.ErrorRecords.isEmpty()) << outcome.ErrorList.join('\n').toStdString();
            EXPECT_EQ(DecodedPCMDigest(result), sourceDigest);
            EXPECT_EQ(StoredBits(result), bits);
        }
    }
}

// Apple Lossless holds 16 and 24 bits: a deeper source is refused with the reason, never cut
// down to 24 bits as if that were lossless.
TEST_F(EncodeThreadTest, AppleLosslessRefusesSourcesDeeperThan24Bits)
{
    const QString source = Path("deep32.wav");
    ASSERT_EQ(TestSupport::Run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "anoisesrc=duration=0.5:seed=3",
                                          "-c:a", "pcm_s32le", source})
                  .ExitCode,
              0);
    ASSERT_TRUE(QDir().mkpath(Path("out")));
    TToolFileList files;
    files.AddFile(source, -1, true);
    const TRunOutcome outcome = RunJob(JobFor(TEncoderMode::emToALAC, files, Path("out")), Temp());
    EXPECT_EQ(outcome.Modified, QList<bool>({false}));
    ASSERT_EQ(outcome.ErrorRecords.size(), 1);
    EXPECT_EQ(outcome.ErrorRecords[0].second, "Apple Lossless holds at most 24 bits per sample; the source has 32");
    EXPECT_TRUE(FilesIn(Path("out")).isEmpty());
    ExpectTempFolderClean();
}

// Encoders that take more than two channels get them all (in a WAVE_FORMAT_EXTENSIBLE header);
// the others get a stereo down-mix, and the file says so.
TEST_F(EncodeThreadTest, SurroundSourceConvertsToEveryFormat)
{
    const QString source = Path("surround.wav");
    ASSERT_TRUE(MakeSource(source, 1.0, FixtureRate, 6));
    ASSERT_EQ(Probe(source).Channels, 6);
    for (const TFormatExpectation& format : OutputFormats) {
        const bool stereoOnly = format.Mode == TEncoderMode::emToMP3 || format.Mode == TEncoderMode::emToMPC
                                || format.Mode == TEncoderMode::emToWMA;
        const QString out = Path(QString("out-%1/").arg(int(format.Mode)));
        QDir().mkpath(out);
        TToolFileList files;
        files.AddFile(source, -1, true);
        const TRunOutcome outcome = RunJob(JobFor(format.Mode, files, out), Temp());
        const QString result = out + "surround" + TEncodingHelpers::GetFileExtByType(format.Mode);
        SCOPED_TRACE(result.toStdString());
        EXPECT_TRUE(outcome.ErrorList.isEmpty()) << outcome.ErrorList.join('\n').toStdString();
        EXPECT_EQ(outcome.Modified, QList<bool>({true}));
        const TProbe probe = Probe(result);
        EXPECT_EQ(probe.Codec, format.Codec);
        EXPECT_EQ(probe.Channels, stereoOnly ? 2 : 6);
        EXPECT_LE(std::abs(probe.DecodedFrames - FixtureRate), format.ToleranceFrames);
        if (stereoOnly) {
            ASSERT_EQ(outcome.ErrorRecords.size(), 1);
            EXPECT_EQ(outcome.ErrorRecords[0].second,
                      "down-mixed to stereo: the source has 6 channels and the encoder takes at most 2");
        } else {
            EXPECT_TRUE(outcome.ErrorRecords.isEmpty());
        }
    }
    // The surround WAV result names the source's speakers.
    auto layout = [](const QString& APath) {
        return TestSupport::Run("ffprobe", {"-v", "error", "-show_entries", "stream=channel_layout", "-of", "csv=p=0", APath})
            .StandardOutput.trimmed();
    };
    EXPECT_TRUE(layout(source).startsWith("5.1"));
    EXPECT_EQ(layout(Path(QString("out-%1/surround.wav").arg(int(TEncoderMode::emToWAVE)))), layout(source));
}

// Sources are read where they are; the temporary folder holds only the results being made (and
// the link through which the open source is read, which is no copy).
TEST_F(EncodeThreadTest, SourceIsDecodedWhereItIs)
{
    ASSERT_TRUE(MakeSource(Path("in/long.wav"), 30.0)); // long enough for reports after the first block
    TToolFileList files;
    files.AddFile(Path("in/long.wav"), -1, true);
    QStringList seenInTemp;
    const TRunOutcome outcome = RunJob(JobFor(TEncoderMode::emToFLAC, files, QString()), Temp(), [&](TEncodeWaitThread& AThread) {
        if (AThread.EncoderOperation() != TEncoderOperation::eoTranscoding)
            return;
        QDirIterator it(Temp(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext())
            seenInTemp << QFileInfo(it.next()).suffix();
    });
    EXPECT_EQ(outcome.Modified, QList<bool>({true}));
    EXPECT_FALSE(seenInTemp.isEmpty());
    EXPECT_FALSE(seenInTemp.contains("wav")) << seenInTemp.join(' ').toStdString();
}

TEST_F(EncodeThreadTest, EverySourceFormatTheMachineCanMakeConvertsToMP3)
{
    const QStringList sources = {"s.wav", "s.flac", "s.mp3", "s.mp2", "s.ogg", "s.mpc", "s.wv",
                                 "s.aac", "s.m4a", "s-alac.m4a", "s.wma"};
    TToolFileList files;
    for (const QString& name : sources) {
        ASSERT_TRUE(MakeSource(Path("in/" + name), 1.0)) << name.toStdString();
        files.AddFile(Path("in/" + name), -1, true);
    }
    // Several sources share the base name "s": the numbering policy keeps every result.
    TEncodeParams job = JobFor(TEncoderMode::emToMP3, files, Path("out"));
    job.OverwriteExistingFiles = false;
    job.AppendNumberOnExistingFiles = true;
    QDir().mkpath(Path("out"));
    const TRunOutcome outcome = RunJob(job, Temp());
    EXPECT_TRUE(outcome.ErrorRecords.isEmpty()) << outcome.ErrorList.join('\n').toStdString();
    ASSERT_EQ(outcome.Results.size(), sources.size());
    for (int i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(sources[i].toStdString());
        EXPECT_TRUE(outcome.Modified[i]);
        const TProbe probe = Probe(outcome.Results[i]);
        EXPECT_EQ(probe.Codec, "mp3");
        EXPECT_EQ(probe.Channels, 2);
        EXPECT_NEAR(probe.DecodedFrames, FixtureRate, 2048 + 1152); // one second, give or take a frame of each codec
    }
    EXPECT_EQ(FilesIn(Path("out")).size(), sources.size());
}

// A WMA result takes the rate and channels of the settings, whatever the source has.
TEST_F(EncodeThreadTest, WMAResultIsConvertedToTheChosenRateAndChannels)
{
    ASSERT_TRUE(MakeSource(Path("mono48k.flac"), 2.0, 48000, 1));
    TToolFileList files;
    files.AddFile(Path("mono48k.flac"), -1, true);
    TEncodeParams job = JobFor(TEncoderMode::emToWMA, files, QString());
    job.WMAEncodeParams = TWMAEncodeParams{44100, 2, false, 0, 100}; // quality mode: the best rate
    const TRunOutcome outcome = RunJob(job, Temp());
    ASSERT_TRUE(outcome.ErrorRecords.isEmpty());
    const TProbe probe = Probe(Path("mono48k.wma"));
    EXPECT_EQ(probe.Codec, "wmav2");
    EXPECT_EQ(probe.SampleRate, 44100);
    EXPECT_EQ(probe.Channels, 2);
    EXPECT_NEAR(probe.DecodedFrames, 2 * 44100, 2048);
}

TEST_F(EncodeThreadTest, DamagedSourceAmongGoodOnesFailsAloneWithTheLibrarysTexts)
{
    ASSERT_TRUE(MakeSource(Path("good1.wav"), 0.5));
    ASSERT_TRUE(TestSupport::WriteFile(Path("damaged.flac"), QByteArray("fLaC") + QByteArray(3000, '\x5a')));
    ASSERT_TRUE(MakeSource(Path("good2.wav"), 0.5));
    TToolFileList files;
    for (const char* name : {"good1.wav", "damaged.flac", "good2.wav"})
        files.AddFile(Path(name), -1, true);
    const TRunOutcome outcome = RunJob(JobFor(TEncoderMode::emToMP3, files, QString()), Temp());
    const QString reason = "The file's format is not recognised/supported.";
    EXPECT_EQ(outcome.ErrorList, QStringList({"Unable to create source stream. File: " + Path("damaged.flac"), reason}));
    ASSERT_EQ(outcome.ErrorRecords.size(), 1);
    EXPECT_EQ(outcome.ErrorRecords[0].first, Path("damaged.flac"));
    EXPECT_EQ(outcome.ErrorRecords[0].second, reason);
    EXPECT_EQ(outcome.Modified, QList<bool>({true, false, true}));
    EXPECT_TRUE(QFileInfo::exists(Path("good1.mp3")));
    EXPECT_TRUE(QFileInfo::exists(Path("good2.mp3")));
    EXPECT_FALSE(QFileInfo::exists(Path("damaged.mp3")));
    ExpectTempFolderClean();
}

// An encoder that is missing, or that ends with an error, fails its file: never a success.
TEST_F(EncodeThreadTest, MissingOrFailingEncoderGivesAnErrorRecord)
{
    ASSERT_TRUE(MakeSource(Path("a.wav"), 0.5));
    struct TCase
    {
        const char* Name;
        std::function<void(TEncodeParams&)> Break;
        const char* Record;
        bool InErrorList;
    };
    const TCase cases[] = {
        {"missing program", [](TEncodeParams& AJob) { AJob.MP3EncodeParams.LameLocation = "/nonexistent/Encoders/lame"; },
         "Could not start encoder", false},
        {"rejected switches", [](TEncodeParams& AJob) { AJob.MP3EncodeParams.LamePreset = "--no-such-switch"; },
         "The encoder", true},
        {"encoder killed", [](TEncodeParams& AJob) { AJob.MP3EncodeParams.LameLocation = "/bin/false"; },
         "The encoder", true},
        // Exit status 0 and a file of the right name, but no audio in it.
        {"garbage output", [&](TEncodeParams& AJob) { AJob.MP3EncodeParams.LameLocation = Path("garbage-encoder"); },
         "the result", true},
    };
    ASSERT_TRUE(WriteScript(Path("garbage-encoder"),
                            "for last; do :; done\ncat > /dev/null\nhead -c 102400 /dev/urandom > \"$last\"\n"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TToolFileList files;
        files.AddFile(Path("a.wav"), -1, true);
        TEncodeParams job = JobFor(TEncoderMode::emToMP3, files, QString());
        c.Break(job);
        const TRunOutcome outcome = RunJob(job, Temp());
        ASSERT_EQ(outcome.ErrorRecords.size(), 1);
        EXPECT_TRUE(outcome.ErrorRecords[0].second.startsWith(c.Record)) << outcome.ErrorRecords[0].second.toStdString();
        EXPECT_EQ(outcome.Modified, QList<bool>({false}));
        EXPECT_EQ(outcome.ErrorList.isEmpty(), !c.InErrorList);
        EXPECT_FALSE(QFileInfo::exists(Path("a.mp3")));
        ExpectTempFolderClean();
    }
}

TEST_F(EncodeThreadTest, CancelDuringTheThirdOfFiveFiles)
{
    TToolFileList files;
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(MakeSource(Path(QString("f%1.wav").arg(i)), 0.5));
        files.AddFile(Path(QString("f%1.wav").arg(i)), -1, true);
    }
    QList<int> transcodingReports;
    QDir().mkpath(Path("out"));
    const TRunOutcome outcome = RunJob(JobFor(TEncoderMode::emToFLAC, files, Path("out")), Temp(), [&](TEncodeWaitThread& AThread) {
        if (AThread.EncoderOperation() != TEncoderOperation::eoTranscoding)
            return;
        transcodingReports << AThread.CurrentFile();
        if (AThread.CurrentFile() == 2)
            AThread.TerminateThread();
    });
    EXPECT_EQ(transcodingReports, QList<int>({0, 1, 2}));
    // The two finished files are in place; the third was cut short and is discarded; the fourth
    // and fifth were not touched. Every file that was not converted says why.
    EXPECT_EQ(outcome.Modified, QList<bool>({true, true, false, false, false}));
    EXPECT_EQ(FilesIn(Path("out")), QStringList({"f1.flac", "f2.flac"}));
    EXPECT_EQ(Probe(Path("out/f2.flac")).DecodedFrames, FixtureRate / 2);
    EXPECT_TRUE(outcome.Results[3].isEmpty());
    EXPECT_TRUE(outcome.Results[4].isEmpty());
    ASSERT_EQ(outcome.ErrorRecords.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(outcome.ErrorRecords[i].first, Path(QString("f%1.wav").arg(i + 3)));
        EXPECT_EQ(outcome.ErrorRecords[i].second, "the conversion was cancelled");
    }
    ExpectTempFolderClean();

    // The library was released: the next run starts it again.
    TToolFileList again;
    again.AddFile(Path("f4.wav"), -1, true);
    const TRunOutcome next = RunJob(JobFor(TEncoderMode::emToFLAC, again, QString()), Temp());
    EXPECT_EQ(next.Modified, QList<bool>({true}));
    EXPECT_TRUE(QFileInfo::exists(Path("f4.flac")));
}

// An encoder that stops reading cannot hold a cancel up: the wait for it is given up.
TEST_F(EncodeThreadTest, CancelIsNotStuckBehindAnEncoderThatStopsReading)
{
    ASSERT_TRUE(MakeSource(Path("long.wav"), 20.0));
    const QString stalled = Path("stalled-encoder");
    ASSERT_TRUE(TestSupport::WriteFile(stalled, "#!/bin/sh\nexec sleep 60\n"));
    QFile::setPermissions(stalled, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TToolFileList files;
    files.AddFile(Path("long.wav"), -1, true);
    TEncodeParams job = JobFor(TEncoderMode::emToMP3, files, QString());
    job.MP3EncodeParams.LameLocation = stalled;
    QElapsedTimer timer;
    timer.start();
    bool cancelScheduled = false;
    const TRunOutcome outcome = RunJob(job, Temp(), [&](TEncodeWaitThread& AThread) {
        if (cancelScheduled)
            return;
        cancelScheduled = true;
        // The pipe fills after a few hundred blocks; by then the worker waits inside a write.
        QTimer::singleShot(1500, [&AThread] { AThread.TerminateThread(); });
    });
    EXPECT_LT(timer.elapsed(), 30000);
    EXPECT_EQ(outcome.Modified, QList<bool>({false}));
    ASSERT_EQ(outcome.ErrorRecords.size(), 1);
    EXPECT_EQ(outcome.ErrorRecords[0].second, "The encoder is not running");
    ExpectTempFolderClean();
}

// An encoder that takes all its input and then never ends: a cancel ends it and everything it
// started (its process group), after a grace period for those that ignore the polite request.
TEST_F(EncodeThreadTest, CancelEndsAHungEncoderAndItsChildren)
{
    ASSERT_TRUE(MakeSource(Path("short.wav"), 0.5));
    const QString pids = Path("pids");
    ASSERT_TRUE(WriteScript(Path("hung-encoder"), "trap '' TERM\ncat > /dev/null\nsleep 300 &\necho $$ $! > \""
                                                      + pids.toUtf8() + "\"\nwait\n"));
    TToolFileList files;
    files.AddFile(Path("short.wav"), -1, true);
    QDir().mkpath(Path("out"));
    TEncodeParams job = JobFor(TEncoderMode::emToMP3, files, Path("out"));
    job.MP3EncodeParams.LameLocation = Path("hung-encoder");
    QElapsedTimer timer;
    timer.start();
    bool cancelScheduled = false;
    const TRunOutcome outcome = RunJob(job, Temp(), [&](TEncodeWaitThread& AThread) {
        if (std::exchange(cancelScheduled, true))
            return;
        // Once the encoder has written its process ids it has its input and hangs; the worker
        // waits for it to end. (A fixed delay was too short on a loaded machine.)
        auto* poll = new QTimer(&AThread);
        QObject::connect(poll, &QTimer::timeout, [poll, pids, &AThread] {
            if (TestSupport::ReadFile(pids).trimmed().split(' ').size() == 2) {
                poll->stop();
                AThread.TerminateThread();
            }
        });
        poll->start(50);
    });
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_EQ(outcome.Modified, QList<bool>({false}));
    ASSERT_EQ(outcome.ErrorRecords.size(), 1);
    EXPECT_EQ(outcome.ErrorRecords[0].second, "the conversion was cancelled");
    const QList<QByteArray> started = TestSupport::ReadFile(pids).trimmed().split(' ');
    ASSERT_EQ(started.size(), 2);
    for (const QByteArray& pid : started)
        EXPECT_FALSE(ProcessAlive(pid.toLongLong())) << pid.toStdString();
    EXPECT_TRUE(FilesIn(Path("out")).isEmpty());
    ExpectTempFolderClean();
}

// A source whose audio cannot be read whole never counts as converted, and a short one says so.
TEST_F(EncodeThreadTest, EmptyCutAndDamagedSources)
{
    struct TCase
    {
        const char* Name;
        double Seconds;
        std::function<bool(const QString&)> Spoil;
        bool Converted;
        const char* Record; // empty: any reason
    };
    const TCase cases[] = {
        {"metadata-only.flac", 3.0,
         [](const QString& APath) { return CutFile(APath, FLACMetadataEnd(TestSupport::ReadFile(APath))); }, false,
         "no audio could be decoded from the source"},
        {"cut.flac", 3.0, [](const QString& APath) { return CutFile(APath, QFileInfo(APath).size() / 2); }, false,
         "audio ends at 0:01 of 0:03 (damaged or cut file)"},
        {"cut.wav", 3.0, [](const QString& APath) { return CutFile(APath, 44 + FixtureRate * 4 * 3 / 2); }, false,
         "audio ends at 0:01 of 0:03 (damaged or cut file)"},
        // The Info header of an MP3 declares its length; a raw AAC stream has none to break.
        {"cut.mp3", 3.0, [](const QString& APath) { return CutFile(APath, QFileInfo(APath).size() / 2); }, false,
         "audio ends at 0:01 of 0:03 (damaged or cut file)"},
        {"cut.aac", 3.0, [](const QString& APath) { return CutFile(APath, QFileInfo(APath).size() / 2); }, true, ""},
        // Half a second of thirty is less than a second and less than 2 %: converted, with a warning.
        {"slightly-cut.wav", 30.0, [](const QString& APath) { return CutFile(APath, QFileInfo(APath).size() - FixtureRate * 2); },
         true, "audio ends at 0:29 of 0:30 (damaged or cut file)"},
        {"damaged-header.mpc", 2.0, [](const QString& APath) { return Damage(APath, "SH", 12); }, false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString source = Path(QString("in/") + c.Name);
        ASSERT_TRUE(MakeSource(source, c.Seconds));
        ASSERT_TRUE(c.Spoil(source));
        const QString out = Path(QString("out-") + c.Name);
        QDir().mkpath(out);
        TToolFileList files;
        files.AddFile(source, -1, true);
        const TRunOutcome outcome = RunJob(JobFor(TEncoderMode::emToFLAC, files, out), Temp());
        EXPECT_EQ(outcome.Modified, QList<bool>({c.Converted}));
        const bool recorded = !c.Converted || *c.Record;
        ASSERT_EQ(outcome.ErrorRecords.size(), recorded ? 1 : 0) << outcome.ErrorList.join('\n').toStdString();
        if (*c.Record)
            EXPECT_EQ(outcome.ErrorRecords[0].second.toStdString(), c.Record);
        EXPECT_EQ(FilesIn(out).size(), c.Converted ? 1 : 0);
        ExpectTempFolderClean();
    }
}

// A source renamed over while it is converted is not the file that was read: the file fails and
// nothing of the mixture (the old audio, the new file's tags) is kept.
TEST_F(EncodeThreadTest, ASourceReplacedDuringItsConversionFails)
{
    ASSERT_TRUE(MakeSource(Path("song.wav"), 20.0));
    ASSERT_TRUE(MakeSource(Path("other.wav"), 1.0));
    TToolFileList files;
    files.AddFile(Path("song.wav"), -1, true);
    bool replaced = false;
    QDir().mkpath(Path("out"));
    const TRunOutcome outcome = RunJob(JobFor(TEncoderMode::emToFLAC, files, Path("out")), Temp(), [&](TEncodeWaitThread& AThread) {
        if (AThread.EncoderOperation() == TEncoderOperation::eoTranscoding && !std::exchange(replaced, true))
            EXPECT_EQ(std::rename(QFile::encodeName(Path("other.wav")).constData(), QFile::encodeName(Path("song.wav")).constData()), 0);
    });
    ASSERT_TRUE(replaced);
    EXPECT_EQ(outcome.Modified, QList<bool>({false}));
    ASSERT_EQ(outcome.ErrorRecords.size(), 1);
    EXPECT_EQ(outcome.ErrorRecords[0].second, "the source was replaced or changed during its conversion");
    EXPECT_TRUE(FilesIn(Path("out")).isEmpty());
    EXPECT_EQ(Probe(Path("song.wav")).DecodedFrames, FixtureRate);
    ExpectTempFolderClean();
}

// Pausing holds the pump within one block; unpausing continues the same file.
TEST_F(EncodeThreadTest, PauseHoldsThePumpAndUnpauseFinishesTheFile)
{
    ASSERT_TRUE(MakeSource(Path("long.wav"), 20.0));
    TToolFileList files;
    files.AddFile(Path("long.wav"), -1, true);
    qint64 sizeAtPause = -1, sizeLater = -1, fullSize = 0;
    bool pausedOnce = false;
    const TRunOutcome outcome = RunJob(JobFor(TEncoderMode::emToWAVE, files, QString()), Temp(), [&](TEncodeWaitThread& AThread) {
        if (pausedOnce || AThread.EncoderOperation() != TEncoderOperation::eoTranscoding)
            return;
        pausedOnce = true;
        AThread.PauseThread();
        // Let the worker reach its pause point, then watch the result stand still.
        QThread::msleep(100);
        auto resultSize = [&] {
            qint64 total = 0;
            for (const QString& folder : QDir(Temp()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                for (const QFileInfo& file : QDir(Temp() + '/' + folder).entryInfoList(QDir::Files))
                    total += file.isSymLink() ? 0 : file.size(); // the link to the open source is not a result
            return total;
        };
        sizeAtPause = resultSize();
        QThread::msleep(300);
        sizeLater = resultSize();
        AThread.UnpauseThread();
    });
    // The worker waits inside the callback, so it cannot move before the pause takes hold.
    EXPECT_TRUE(pausedOnce);
    EXPECT_EQ(sizeAtPause, sizeLater);
    fullSize = QFileInfo(Path("long.wav")).size();
    EXPECT_LT(sizeAtPause, fullSize / 2);
    EXPECT_EQ(outcome.Modified, QList<bool>({true}));
    EXPECT_EQ(Probe(Path("long.wav")).DecodedFrames, 20 * FixtureRate);
    EXPECT_TRUE(outcome.CallbacksOnCallerThread);
}

TEST_F(EncodeThreadTest, ProgressReachesTheCallerThreadWhileTheWorkerWaits)
{
    ASSERT_TRUE(MakeSource(Path("p.wav"), 30.0));
    TToolFileList files;
    files.AddFile(Path("p.wav"), -1, true);
    QList<int> percents;
    QStringList operations;
    bool stableDuringCallback = true;
    const TRunOutcome outcome = RunJob(JobFor(TEncoderMode::emToWAVE, files, Path("o")), Temp(), [&](TEncodeWaitThread& AThread) {
        percents << AThread.Percent();
        const QString position = AThread.CurrentPosition();
        QThread::msleep(20);
        stableDuringCallback = stableDuringCallback && position == AThread.CurrentPosition();
        operations << QString::number(int(AThread.EncoderOperation()));
        EXPECT_EQ(AThread.Length(), "00:30");
    });
    EXPECT_TRUE(outcome.CallbacksOnCallerThread);
    EXPECT_TRUE(stableDuringCallback);
    // Reports come at positions that are multiples of 4096 bytes: 0, then every 128 blocks.
    ASSERT_GE(percents.size(), 3);
    EXPECT_EQ(percents[0], 0);
    EXPECT_EQ(percents[1], 48); // 2,560,000 of 5,292,000 bytes
    EXPECT_EQ(operations.last(), QString::number(int(TEncoderOperation::eoTranscodingTags)));
}

struct TConflictCase
{
    const char* Name;
    bool Overwrite;
    bool AppendNumber;
    const char* ExpectedResult;
    bool Succeeds;
};

TEST_F(EncodeThreadTest, ThreeConflictPolicies)
{
    const TConflictCase cases[] = {
        {"overwrite", true, false, "a.flac", true},
        {"skip at the move", false, false, "", false},
        {"append number", false, true, "a (2).flac", true},
    };
    ASSERT_TRUE(MakeSource(Path("src/a.wav"), 0.5));
    for (const TConflictCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString out = Path(QString("out-%1/").arg(c.Name));
        ASSERT_TRUE(TestSupport::WriteFile(out + "a.flac", "existing"));
        ASSERT_TRUE(TestSupport::WriteFile(out + "a (1).flac", "existing too"));
        TToolFileList files;
        files.AddFile(Path("src/a.wav"), -1, true);
        TEncodeParams job = JobFor(TEncoderMode::emToFLAC, files, out);
        job.OverwriteExistingFiles = c.Overwrite;
        job.AppendNumberOnExistingFiles = c.AppendNumber;
        const TRunOutcome outcome = RunJob(job, Temp());
        EXPECT_EQ(outcome.Modified, QList<bool>({c.Succeeds}));
        if (c.Succeeds) {
            EXPECT_EQ(outcome.Results[0], out + c.ExpectedResult);
            EXPECT_EQ(Probe(out + c.ExpectedResult).Codec, "flac");
            ExpectTempFolderClean();
        } else {
            // The existing file stays; the result is a failure that says why, and it is removed
            // with the run folder rather than left where nobody looks.
            EXPECT_EQ(TestSupport::ReadFile(out + "a.flac"), "existing");
            ASSERT_EQ(outcome.ErrorRecords.size(), 1);
            EXPECT_EQ(outcome.ErrorRecords[0].second, "Unable to move the result to " + out + "a.flac: File exists");
            ASSERT_EQ(outcome.ErrorList.size(), 1);
            EXPECT_TRUE(outcome.ErrorList[0].contains("the converted file was removed"));
            EXPECT_FALSE(QFileInfo::exists(outcome.Results[0]));
            ExpectTempFolderClean();
        }
        if (!c.AppendNumber) {
            EXPECT_EQ(TestSupport::ReadFile(out + "a (1).flac"), "existing too");
        }
    }
}

TEST_F(EncodeThreadTest, NamesWithSpacesQuotesDollarsAndNonAsciiLetters)
{
    const QString folder = Path("Ünïcødé $HOME 'q' \"dq\" `x`/");
    const QString source = folder + "Sång \"live\" $(rm -rf x) 'it's'.flac";
    ASSERT_TRUE(MakeSource(source, 0.5));
    const QString output = Path("Out $PATH ü/");
    QDir().mkpath(output);
    for (TEncoderMode mode : {TEncoderMode::emToMP3, TEncoderMode::emToOgg, TEncoderMode::emToWAVPack,
                              TEncoderMode::emToMPC, TEncoderMode::emToM4A}) {
        TToolFileList files;
        files.AddFile(source, -1, true);
        const TRunOutcome outcome = RunJob(JobFor(mode, files, output), Temp());
        const QString expected = output + "Sång \"live\" $(rm -rf x) 'it's'" + TEncodingHelpers::GetFileExtByType(mode);
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(outcome.ErrorRecords.isEmpty());
        EXPECT_EQ(outcome.Results, QStringList{expected});
        EXPECT_GT(Probe(expected).DecodedFrames, 0);
    }
}

} // namespace

// A lossless result is decoded again after tagging and must hold exactly the audio that went in:
// by default for lossless sources, always or never when asked. A result damaged between encoding
// and the check fails, is never moved, and its source stays.
TEST_F(EncodeThreadTest, LosslessResultsAreVerified)
{
    ASSERT_TRUE(MakeNoiseSource(Path("deep.flac"), 24));
    ASSERT_TRUE(MakeSource(Path("lossy.mp3"), 0.5));
    const QByteArray deepSource = TestSupport::ReadFile(Path("deep.flac"));
    struct TCase
    {
        TLosslessVerification Verification;
        bool Damage;
        QStringList Checked;   // the sources whose results reached the check
        QList<bool> Converted; // deep.flac, lossy.mp3
    };
    const TCase cases[] = {
        {TLosslessVerification::lvLosslessSources, false, {"deep.flac"}, {true, true}},
        {TLosslessVerification::lvAlways, false, {"deep.flac", "lossy.mp3"}, {true, true}},
        {TLosslessVerification::lvLosslessSources, true, {"deep.flac"}, {false, true}},
        {TLosslessVerification::lvNever, true, {}, {true, true}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Verification) * 10 + c.Damage);
        QDir(Path("out")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Path("out")));
        TToolFileList files;
        files.AddFile(Path("deep.flac"), -1, true);
        files.AddFile(Path("lossy.mp3"), -1, true);
        TEncodeParams job = JobFor(TEncoderMode::emToFLAC, files, Path("out"));
        job.VerifyLossless = c.Verification;
        QStringList checked;
        job.BeforeLosslessCheck = [&](const QString& AResult) {
            // The sources differ in length: one second and half a second.
            checked << (Probe(AResult).DecodedFrames > FixtureRate * 3 / 4 ? "deep.flac" : "lossy.mp3");
            if (!c.Damage)
                return;
            // One flipped byte well inside the audio frames.
            QByteArray result = TestSupport::ReadFile(AResult);
            result[result.size() / 2] = static_cast<char>(result[result.size() / 2] ^ 0x5A);
            TestSupport::WriteFile(AResult, result);
        };
        const TRunOutcome outcome = RunJob(job, Temp());
        std::sort(checked.begin(), checked.end());
        EXPECT_EQ(checked, c.Checked);
        EXPECT_EQ(outcome.Modified, c.Converted);
        EXPECT_EQ(QFileInfo::exists(Path("out/deep.flac")), c.Converted[0]);
        if (!c.Converted[0]) {
            ASSERT_EQ(outcome.ErrorRecords.size(), 1);
            EXPECT_EQ(outcome.ErrorRecords[0].second, "the result's audio differs from its source's (lossless check failed)");
        } else {
            EXPECT_EQ(DecodedPCMDigest(Path("out/deep.flac")), DecodedPCMDigest(Path("deep.flac")));
        }
        EXPECT_EQ(TestSupport::ReadFile(Path("deep.flac")), deepSource);
        ExpectTempFolderClean();
    }
}
