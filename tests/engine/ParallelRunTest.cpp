#include "EngineTestFixtures.h"

#include "engine/EncodeWaitThreadUnit.h"
#include "engine/RunScheduleUnit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace EngineFixtures;

namespace {

// A 440 Hz tone at AVolume (0..1) in a WAV file, so that files differ in loudness.
bool MakeToneAt(const QString& APath, double ASeconds, double AVolume)
{
    QDir().mkpath(QFileInfo(APath).absolutePath());
    const auto result = TestSupport::Run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                    QString("sine=frequency=440:sample_rate=44100:duration=%1").arg(ASeconds),
                                                    "-af", QString("volume=%1").arg(AVolume), "-ac", "2", APath});
    return result.ExitCode == 0 && QFileInfo::exists(APath);
}

// The values of AKeys an independent reader (mutagen) finds in a file's tags, "-" when missing.
QStringList TagValues(const QString& APath, const QStringList& AKeys)
{
    const auto output = TestSupport::RunPython(
        "import sys, mutagen\n"
        "from mutagen.apev2 import APEv2\n"
        "path, keys = sys.argv[1], sys.argv[2:]\n"
        "f = mutagen.File(path)\n"
        "def value(k):\n"
        "    if k.startswith('REPLAYGAIN_'):\n"
        "        t = APEv2(path)\n"
        "        return str(t[k]) if k in t else '-'\n"
        "    return str(f.tags[k].text[0]) if f.tags is not None and k in f.tags else '-'\n"
        "print('|'.join(value(k) for k in keys))\n",
        QStringList({APath}) + AKeys);
    return QString::fromUtf8(output.StandardOutput).trimmed().split('|');
}

class ParallelRunTest : public ::testing::Test
{
protected:
    QString Path(const QString& AName) const { return FRoot.filePath(AName); }
    QString Temp() const { return FTemp.path(); }
    void ExpectTempFolderClean() const { EXPECT_TRUE(QDir(Temp()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()); }

    QTemporaryDir FRoot;
    QTemporaryDir FTemp;
};

} // namespace

TEST(RunSchedule, HandsOutTheLargestFilesFirstButNoRowBeforeAnEarlierOneOfTheSameName)
{
    QTemporaryDir root;
    const QList<int> sizes = {10, 300, 20, 400, 5};
    TToolFileList files;
    for (int i = 0; i < sizes.size(); ++i) {
        const QString name = root.filePath(i == 3 ? QString("y/f1.wav") : QString("f%1.wav").arg(i));
        QDir().mkpath(QFileInfo(name).absolutePath());
        ASSERT_TRUE(TestSupport::WriteFile(name, QByteArray(sizes[i], 'x')));
        files.AddFile(name, -1, true);
    }
    TEncodeParams job = JobFor(TEncoderMode::emToMP3, files, root.filePath("out/"));
    TRunSchedule schedule(job, files, 2);
    EXPECT_EQ(TRunSchedule::LargestFirst(files), QList<int>({3, 1, 2, 0, 4}));
    // Rows 1 and 3 (f1.wav from two folders) both plan out/f1.mp3: row 1, the earlier, goes
    // out first although row 3 is larger, so that row 3 never waits for a row not yet started.
    EXPECT_EQ(schedule.PlannedName(3), root.filePath("out/f1.mp3"));
    EXPECT_TRUE(schedule.PlannedByOtherRow(root.filePath("out/f1.mp3"), 1));
    EXPECT_FALSE(schedule.PlannedByOtherRow(root.filePath("out/f0.mp3"), 0));
    QList<int> handed;
    for (int i = schedule.Next(); i >= 0; i = schedule.Next())
        handed << i;
    EXPECT_EQ(handed, QList<int>({1, 3, 2, 0, 4}));
    // Row 3 waits for row 1 only; row 1 waits for nobody.
    schedule.WaitForEarlierRows(1);
    EXPECT_FALSE(schedule.IsFinal(1));
    schedule.MarkFinal(1);
    schedule.WaitForEarlierRows(3);
    EXPECT_TRUE(schedule.IsFinal(1));
    EXPECT_FALSE(schedule.LeaveRun());
    EXPECT_TRUE(schedule.LeaveRun());
}

// Files of different lengths, a damaged one among them: every good file is converted with its
// tags, the damaged one fails alone, and every list reads in list order.
TEST_F(ParallelRunTest, FourFilesAndAFailingOneWithTwoWorkers)
{
    const QList<double> seconds = {0.4, 1.5, 0, 0.8, 1.2};
    TToolFileList files;
    for (int i = 0; i < seconds.size(); ++i) {
        const QString source = Path(QString("src/t%1.flac").arg(i));
        QDir().mkpath(Path("src"));
        if (seconds[i] == 0) {
            ASSERT_TRUE(TestSupport::WriteFile(source, QByteArray("fLaC") + QByteArray(5000, '\x55')));
        } else {
            ASSERT_TRUE(MakeSource(source, seconds[i]));
            ASSERT_EQ(TestSupport::Run("metaflac", {QString("--set-tag=TITLE=Title %1").arg(i), "--set-tag=ARTIST=Parallel", source}).ExitCode, 0);
        }
        files.AddFile(source, -1, true);
    }
    QDir().mkpath(Path("out"));
    TEncodeParams job = JobFor(TEncoderMode::emToMP3, files, Path("out/"));
    job.Jobs = 2;
    int mostRunning = 0;
    const TRunOutcome outcome = RunJob(job, Temp(), [&](TEncodeWaitThread& AThread) {
        mostRunning = std::max(mostRunning, static_cast<int>(AThread.RunningFiles().size()));
    });
    EXPECT_EQ(mostRunning, 2);
    EXPECT_EQ(outcome.Modified, QList<bool>({true, true, false, true, true}));
    ASSERT_EQ(outcome.ErrorRecords.size(), 1);
    EXPECT_EQ(outcome.ErrorRecords[0].first, Path("src/t2.flac"));
    for (int i = 0; i < seconds.size(); ++i) {
        if (seconds[i] == 0)
            continue;
        SCOPED_TRACE(i);
        EXPECT_EQ(outcome.Results[i], Path(QString("out/t%1.mp3").arg(i)));
        EXPECT_EQ(Probe(outcome.Results[i]).Codec, "mp3");
        EXPECT_NEAR(Probe(outcome.Results[i]).DecodedFrames, seconds[i] * FixtureRate, 2 * 1152 + 1200);
        EXPECT_EQ(TagValues(outcome.Results[i], {"TIT2", "TPE1"}), QStringList({QString("Title %1").arg(i), "Parallel"}));
    }
    ASSERT_FALSE(outcome.ErrorList.isEmpty());
    EXPECT_TRUE(outcome.ErrorList.join('\n').contains(Path("src/t2.flac")));
    ExpectTempFolderClean();
}

// The overall progress counts each file by its weight (its duration), not by the count of
// files: once the long first file is done, most of the run is.
TEST_F(ParallelRunTest, OverallProgressIsWeightedByDuration)
{
    TToolFileList files;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(MakeSource(Path(QString("w%1.wav").arg(i)), 0.3));
        files.AddFile(Path(QString("w%1.wav").arg(i)), -1, true);
    }
    QList<double> shares;
    for (const int jobs : {1, 2}) {
        TEncodeParams job = JobFor(TEncoderMode::emToWAVE, files, Path(QString("out%1/").arg(jobs)));
        QDir().mkpath(Path(QString("out%1").arg(jobs)));
        job.Jobs = jobs;
        double shareAtSecondStart = -1;
        TEncodeWaitThread thread(job, nullptr);
        thread.SetFileWeights({10, 1, 1});
        QEventLoop loop;
        QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit);
        thread.SetThreadMethod([&] {
            if (thread.FilesDone() == 1 && thread.FileProgress(0).State == TFileRunState::frsDone && shareAtSecondStart < 0
                && thread.RunningFiles() == QList<int>({1}))
                shareAtSecondStart = thread.OverallShare();
        });
        thread.SetTempFolder(Temp());
        thread.start();
        loop.exec();
        thread.wait();
        shares << shareAtSecondStart;
        EXPECT_DOUBLE_EQ(thread.OverallShare(), 1.0);
    }
    EXPECT_NEAR(shares[0], 10.0 / 12.0, 1e-9);
}

// A cancel while two files are running and one is done: the finished file stays whole, the file
// whose worker reported (and waited for the report) is discarded, the other running one is either
// discarded or, when it was past its last block, finished whole; the rest are never started, and
// every one that is not converted says so.
TEST_F(ParallelRunTest, CancelWhileTwoAreRunningKeepsTheFinishedOnes)
{
    TToolFileList files;
    const QList<double> seconds = {0.3, 2.0, 1.0, 2.5, 0.6, 0.5};
    for (int i = 0; i < seconds.size(); ++i) {
        ASSERT_TRUE(MakeSource(Path(QString("c%1.wav").arg(i)), seconds[i]));
        files.AddFile(Path(QString("c%1.wav").arg(i)), -1, true);
    }
    QDir().mkpath(Path("out"));
    TEncodeParams job = JobFor(TEncoderMode::emToFLAC, files, Path("out/"));
    job.Jobs = 2;
    QList<int> running;
    int reporting = -1;
    const TRunOutcome outcome = RunJob(job, Temp(), [&](TEncodeWaitThread& AThread) {
        if (!running.isEmpty() || AThread.FilesDone() < 1 || AThread.RunningFiles().size() < 2)
            return;
        running = AThread.RunningFiles();
        reporting = AThread.CurrentFile();
        AThread.TerminateThread();
    });
    ASSERT_EQ(running.size(), 2);
    QStringList kept;
    int cancelled = 0;
    for (int i = 0; i < seconds.size(); ++i) {
        const QString result = Path(QString("out/c%1.flac").arg(i));
        EXPECT_EQ(outcome.Modified[i], QFileInfo::exists(result)) << i;
        if (outcome.Modified[i]) {
            kept << QFileInfo(result).fileName();
            EXPECT_EQ(Probe(result).DecodedFrames, qRound(seconds[i] * FixtureRate)) << i;
        }
    }
    EXPECT_GE(kept.size(), 1);
    EXPECT_EQ(FilesIn(Path("out")), kept);
    ASSERT_TRUE(running.contains(reporting));
    EXPECT_FALSE(outcome.Modified[reporting]);
    for (const auto& record : outcome.ErrorRecords)
        cancelled += record.second == "the conversion was cancelled";
    EXPECT_EQ(cancelled, seconds.size() - kept.size());
    EXPECT_EQ(outcome.ErrorRecords.size(), seconds.size() - kept.size());
    ExpectTempFolderClean();
}

// The album gain measures all files of the run together, however they were spread over the
// workers, and the track gain each file alone: a parallel run gives the serial run's values.
TEST_F(ParallelRunTest, GainAfterAParallelRunMatchesTheSerialRun)
{
    const QList<double> volumes = {0.9, 0.1, 0.5, 0.2};
    TToolFileList files;
    for (int i = 0; i < volumes.size(); ++i) {
        ASSERT_TRUE(MakeToneAt(Path(QString("a%1.wav").arg(i)), 0.5 + 0.3 * i, volumes[i]));
        files.AddFile(Path(QString("a%1.wav").arg(i)), -1, true);
    }
    for (const bool track : {false, true}) {
        SCOPED_TRACE(track ? "track gain" : "album gain");
        QList<QStringList> gains;
        for (const int jobs : {1, 2}) {
            const QString out = Path(QString("out%1-%2/").arg(jobs).arg(track));
            QDir().mkpath(out);
            TEncodeParams job = JobFor(TEncoderMode::emToMP3, files, out);
            job.Jobs = jobs;
            job.MP3EncodeParams.UseMP3Gain = true;
            job.MP3EncodeParams.UseMP3TrackGain = track;
            const TRunOutcome outcome = RunJob(job, Temp());
            ASSERT_EQ(outcome.Modified, QList<bool>(volumes.size(), true));
            EXPECT_TRUE(outcome.ErrorRecords.isEmpty());
            QStringList values;
            for (int i = 0; i < volumes.size(); ++i)
                values << TagValues(outcome.Results[i], {"REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_ALBUM_GAIN"}).join(' ');
            gains << values;
        }
        EXPECT_EQ(gains[1], gains[0]);
        EXPECT_NE(gains[1][0].section(' ', 0, 0), "-");
        const QString album = gains[1][0].section(' ', 1);
        if (track)
            continue;
        EXPECT_NE(album, "-");
        for (const QString& value : gains[1])
            EXPECT_EQ(value.section(' ', 1), album);
    }
}

struct TSameNameCase
{
    const char* Name;
    bool Overwrite;
    bool AppendNumber;
    bool Existing;             // a song.flac was there before the run
    const char* EarlierResult; // the earlier row's result
    const char* LaterResult;   // the later row's result, empty when it fails
};

// x/song.wav (long, listed first) and y/song.wav (short, done first) into one folder: the
// earlier row owns song.flac under every policy and with any number of workers, and numbers
// follow list order, not the order the files are finished in.
TEST_F(ParallelRunTest, SameNamedSourcesIntoOneFolderUnderEachPolicy)
{
    const TSameNameCase cases[] = {
        {"overwrite", true, false, false, "song.flac", ""},
        {"skip", false, false, false, "song.flac", ""},
        {"number", false, true, false, "song.flac", "song (1).flac"},
        {"number-existing", false, true, true, "song (1).flac", "song (2).flac"},
    };
    ASSERT_TRUE(MakeSource(Path("x/song.wav"), 2.0));
    ASSERT_TRUE(MakeSource(Path("y/song.wav"), 0.3));
    for (const TSameNameCase& c : cases) {
        for (const int jobs : {1, 2}) {
            SCOPED_TRACE(QString("%1, %2 jobs").arg(c.Name).arg(jobs).toStdString());
            const QString out = Path(QString("out-%1-%2/").arg(c.Name).arg(jobs));
            QDir().mkpath(out);
            if (c.Existing)
                ASSERT_TRUE(TestSupport::WriteFile(out + "song.flac", "older file"));
            TToolFileList files;
            files.AddFile(Path("x/song.wav"), -1, true);
            files.AddFile(Path("y/song.wav"), -1, true);
            TEncodeParams job = JobFor(TEncoderMode::emToFLAC, files, out);
            job.Jobs = jobs;
            job.OverwriteExistingFiles = c.Overwrite;
            job.AppendNumberOnExistingFiles = c.AppendNumber;
            const TRunOutcome outcome = RunJob(job, Temp());
            EXPECT_EQ(outcome.Results[0], out + c.EarlierResult);
            EXPECT_EQ(Probe(out + c.EarlierResult).DecodedFrames, 2 * FixtureRate);
            const bool laterConverted = *c.LaterResult != '\0';
            EXPECT_EQ(outcome.Modified, QList<bool>({true, laterConverted}));
            if (laterConverted) {
                EXPECT_EQ(outcome.Results[1], out + c.LaterResult);
                EXPECT_EQ(Probe(out + c.LaterResult).DecodedFrames, qRound(0.3 * FixtureRate));
                EXPECT_TRUE(outcome.ErrorRecords.isEmpty());
            } else {
                ASSERT_EQ(outcome.ErrorRecords.size(), 1);
                EXPECT_EQ(outcome.ErrorRecords[0], qMakePair(Path("y/song.wav"), QString("a result of this run has the same name")));
            }
            EXPECT_EQ(FilesIn(out).size(), (laterConverted ? 2 : 1) + (c.Existing ? 1 : 0));
            ExpectTempFolderClean();
        }
    }
}

// With "Append number", rows planning one name whose earlier rows fail: a failed row gives its
// name back, so the one result takes the plain name (or the first number when a file of that
// name was there before), however many workers convert.
TEST_F(ParallelRunTest, AFailedRowGivesItsPlannedNameBack)
{
    ASSERT_TRUE(TestSupport::WriteFile(Path("a/song.flac"), QByteArray("fLaC") + QByteArray(5000, '\x55')));
    ASSERT_TRUE(TestSupport::WriteFile(Path("b/song.flac"), QByteArray(4096, 'x')));
    ASSERT_TRUE(MakeSource(Path("c/song.wav"), 0.5));
    for (const bool existing : {false, true}) {
        for (const int jobs : {1, 2}) {
            SCOPED_TRACE(QString("existing %1, %2 jobs").arg(existing).arg(jobs).toStdString());
            const QString out = Path(QString("out-%1-%2/").arg(existing).arg(jobs));
            QDir().mkpath(out);
            if (existing)
                ASSERT_TRUE(TestSupport::WriteFile(out + "song.mp3", "older file"));
            TToolFileList files;
            for (const char* source : {"a/song.flac", "b/song.flac", "c/song.wav"})
                files.AddFile(Path(source), -1, true);
            TEncodeParams job = JobFor(TEncoderMode::emToMP3, files, out);
            job.Jobs = jobs;
            job.OverwriteExistingFiles = false;
            job.AppendNumberOnExistingFiles = true;
            const TRunOutcome outcome = RunJob(job, Temp());
            EXPECT_EQ(outcome.Modified, QList<bool>({false, false, true}));
            const QString expected = out + (existing ? "song (1).mp3" : "song.mp3");
            EXPECT_EQ(outcome.Results[2], expected);
            EXPECT_EQ(Probe(expected).Codec, "mp3");
            EXPECT_EQ(FilesIn(out).size(), existing ? 2 : 1);
            ExpectTempFolderClean();
        }
    }
}
