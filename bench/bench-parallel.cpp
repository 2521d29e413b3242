// Converting on every core. Eight FLAC files of two minutes go to MP3 at 320 kbit/s: lame alone
// on the decoded WAV files one at a time is the serial baseline; lame alone with as many at a
// time as the machine has cores (xargs -P) is the parallel encoder; the converter runs with
// --jobs 1 and with --jobs = cores. Each time is reported with its ratio to the serial baseline.
// Then 200 short files (5 s), where starting the encoder per file dominates: the converter's
// files per second against lame alone under xargs -P with the same number of jobs. Every figure
// is the median of a few rounds, each round running every configuration in turn.
#include "bench/BenchSupport.h"
#include "engine/CommandLineConverterUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int LongFiles = 8;
constexpr int LongSeconds = 120;
constexpr int ShortFiles = 200;
constexpr int ShortSeconds = 5;
constexpr double TargetSerial = 1.05;
constexpr double TargetParallelTwoCores = 0.55;
constexpr double TargetShortRate = 0.9;
constexpr int Rounds = 3;

const QStringList LameSwitches = {"--quiet", "-h", "-b", "320"};

// lame over every WAV file, AJobs at a time (xargs -P); seconds, or -1.
double LameSeconds(const QStringList& AWaves, int AJobs)
{
    QByteArray list;
    for (const QString& wave : AWaves)
        list += QFile::encodeName(wave) + '\0';
    QProcess xargs;
    xargs.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    xargs.start("xargs", QStringList({"-0", "-P", QString::number(AJobs), "-I{}", "lame"}) + LameSwitches + QStringList({"{}", "{}.mp3"}));
    xargs.write(list);
    xargs.closeWriteChannel();
    if (!xargs.waitForFinished(-1) || xargs.exitStatus() != QProcess::NormalExit || xargs.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

double ConverterSeconds(const QDir& AFolder, const QString& ASources, int AJobs, int AFiles)
{
    const QString output = AFolder.filePath(QString("converted-%1-%2").arg(ASources).arg(AJobs));
    QDir(output).removeRecursively();
    return BenchSupport::TimedConversion({"--format", "mp3", "--mp3-cbr", "320", "--conflict", "overwrite", "--jobs",
                                          QString::number(AJobs), "--output-folder", output, AFolder.filePath(ASources)},
                                         output, AFiles);
}

// FLAC sources in AFolder/ASources and their decoded WAV copies.
bool MakeSources(const QDir& AFolder, const QString& ASources, int ACount, int ASeconds, QStringList& AWaves)
{
    QDir().mkpath(AFolder.filePath(ASources));
    QDir().mkpath(AFolder.filePath(ASources + "-wav"));
    for (int i = 0; i < ACount; ++i) {
        const QString flac = AFolder.filePath(QString("%1/track%2.flac").arg(ASources).arg(i + 1, 3, 10, QChar('0')));
        const QString wave = AFolder.filePath(QString("%1-wav/track%2.wav").arg(ASources).arg(i + 1, 3, 10, QChar('0')));
        if (!BenchSupport::MakeMusicLikeFLAC(flac, i % 16, ASeconds)
            || !BenchSupport::RunTool("ffmpeg", {"-v", "error", "-y", "-i", flac, "-c:a", "pcm_s16le", wave}))
            return false;
        AWaves << wave;
    }
    return true;
}

double Median(QList<double> ASeconds)
{
    std::sort(ASeconds.begin(), ASeconds.end());
    return ASeconds.isEmpty() ? -1 : ASeconds[ASeconds.size() / 2];
}

// A failed run is reported as -1 seconds.
bool AllSucceeded(std::initializer_list<QList<double>> ARuns)
{
    for (const QList<double>& runs : ARuns)
        if (std::any_of(runs.begin(), runs.end(), [](double ASeconds) { return ASeconds <= 0; }))
            return false;
    return true;
}

QString LoadText()
{
    QFile file("/proc/loadavg");
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(' ', 0, 2) : QString("?");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int cores = QThread::idealThreadCount();
    QTemporaryDir work;
    const QDir folder(work.path());
    std::printf("Preparing %d FLAC files of %d s and %d of %d s with their WAV copies (%d cores, load %s)...\n", LongFiles,
                LongSeconds, ShortFiles, ShortSeconds, cores, qPrintable(LoadText()));
    QStringList longWaves, shortWaves;
    if (!MakeSources(folder, "long", LongFiles, LongSeconds, longWaves) || !MakeSources(folder, "short", ShortFiles, ShortSeconds, shortWaves)) {
        std::fprintf(stderr, "bench-parallel: ffmpeg could not make the input files\n");
        return 1;
    }

    // This machine's speed wanders by several per cent from one run to the next (other guests
    // share its cores), more than the differences measured here: every configuration runs in
    // each round, in turn, and the median of the rounds counts.
    QList<double> serialRuns, lameParallelRuns, oneJobRuns, allJobsRuns;
    for (int round = 0; round < Rounds; ++round) {
        serialRuns << LameSeconds(longWaves, 1);
        lameParallelRuns << LameSeconds(longWaves, cores);
        oneJobRuns << ConverterSeconds(folder, "long", 1, LongFiles);
        allJobsRuns << ConverterSeconds(folder, "long", cores, LongFiles);
    }
    const double serial = Median(serialRuns), lameParallel = Median(lameParallelRuns), oneJob = Median(oneJobRuns),
                 allJobs = Median(allJobsRuns);
    if (!AllSucceeded({serialRuns, lameParallelRuns, oneJobRuns, allJobsRuns})) {
        std::fprintf(stderr, "bench-parallel: a run failed\n");
        return 1;
    }
    // The best share the cores allow: the serial time spread over them.
    const double parallelTarget = cores <= 2 ? TargetParallelTwoCores : 1.0 / cores + 0.05;
    std::printf("\nFLAC -> MP3 320 kbit/s, %d files of %d s, median of %d rounds (load after: %s)\n", LongFiles, LongSeconds,
                Rounds, qPrintable(LoadText()));
    std::printf("  lame alone, one at a time:     %7.2f s  ratio 1.000 (baseline)\n", serial);
    std::printf("  lame alone, %d at a time:       %7.2f s  ratio %.3f\n", cores, lameParallel, lameParallel / serial);
    std::printf("  converter --jobs 1:            %7.2f s  ratio %.3f (target <= %.2f) %s\n", oneJob, oneJob / serial,
                TargetSerial, oneJob / serial <= TargetSerial ? "OK" : "SLOWER THAN TARGET");
    std::printf("  converter --jobs %d:            %7.2f s  ratio %.3f (target <= %.2f) %s\n", cores, allJobs,
                allJobs / serial, parallelTarget, allJobs / serial <= parallelTarget ? "OK" : "SLOWER THAN TARGET");

    QList<double> shortLameRuns, shortConverterRuns;
    for (int round = 0; round < Rounds; ++round) {
        shortLameRuns << LameSeconds(shortWaves, cores);
        shortConverterRuns << ConverterSeconds(folder, "short", cores, ShortFiles);
    }
    const double shortLame = Median(shortLameRuns), shortConverter = Median(shortConverterRuns);
    if (!AllSucceeded({shortLameRuns, shortConverterRuns})) {
        std::fprintf(stderr, "bench-parallel: a run of the short files failed\n");
        return 1;
    }
    const double rate = ShortFiles / shortConverter, lameRate = ShortFiles / shortLame;
    std::printf("\n%d files of %d s -> MP3 320 kbit/s, %d at a time, median of %d rounds (load after: %s)\n", ShortFiles,
                ShortSeconds, cores, Rounds, qPrintable(LoadText()));
    std::printf("  lame alone (xargs -P %d): %7.1f files/s\n", cores, lameRate);
    std::printf("  converter --jobs %d:      %7.1f files/s  ratio %.3f (target >= %.2f) %s\n", cores, rate, rate / lameRate,
                TargetShortRate, rate / lameRate >= TargetShortRate ? "OK" : "SLOWER THAN TARGET");
    return 0;
}
