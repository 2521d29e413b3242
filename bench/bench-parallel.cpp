// Converting on every core. Eight FLAC files of two minutes go to MP3 at 320 kbit/s: lame alone
// on the decoded WAV files one at a time is the serial baseline; lame alone with as many at a
// time as the machine has cores (xargs -P) is the parallel encoder; the converter runs with
// --jobs 1 and with --jobs = cores. Each time is reported with its ratio to the serial baseline.
// Then 200 short files (5 s), where starting the encoder per file dominates: the converter's
// files per second against lame alone under xargs -P with the same number of jobs. Every
// configuration runs once per round beside its baseline; the ratios are the median over the rounds.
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
constexpr int Rounds = 5;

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

// The median over the rounds of ANumerators[i] / ADenominators[i].
double MedianRatio(const QList<double>& ANumerators, const QList<double>& ADenominators)
{
    QList<double> ratios;
    for (qsizetype i = 0; i < std::min(ANumerators.size(), ADenominators.size()); ++i)
        ratios << ANumerators[i] / ADenominators[i];
    return Median(ratios);
}

// One configuration: its median time, each round's ratio to the baseline and the median ratio,
// checked against ATarget when there is one.
void PrintRow(const QString& AName, const QList<double>& ARuns, const QList<double>& ABaseline, double ATarget = 0)
{
    QStringList rounds;
    for (qsizetype i = 0; i < ARuns.size(); ++i)
        rounds << QString::number(ARuns[i] / ABaseline[i], 'f', 3);
    const double ratio = MedianRatio(ARuns, ABaseline);
    QString verdict;
    if (ATarget > 0)
        verdict = QString(" (target <= %1) %2").arg(ATarget, 0, 'f', 2).arg(ratio <= ATarget ? "OK" : "SLOWER THAN TARGET");
    std::printf("  %-28s %7.2f s  ratio %.3f [%s]%s\n", qPrintable(AName + ':'), Median(ARuns), ratio,
                qPrintable(rounds.join(' ')), qPrintable(verdict));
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

    // The machine's speed can wander by several per cent from one run to the next, more than the
    // differences measured here. So every configuration runs in
    // each round, right after the baseline it is compared with; each round gives its own ratios,
    // and the median ratio over the rounds counts.
    QList<double> serialRuns, lameParallelRuns, oneJobRuns, allJobsRuns;
    for (int round = 0; round < Rounds; ++round) {
        serialRuns << LameSeconds(longWaves, 1);
        lameParallelRuns << LameSeconds(longWaves, cores);
        oneJobRuns << ConverterSeconds(folder, "long", 1, LongFiles);
        allJobsRuns << ConverterSeconds(folder, "long", cores, LongFiles);
    }
    if (!AllSucceeded({serialRuns, lameParallelRuns, oneJobRuns, allJobsRuns})) {
        std::fprintf(stderr, "bench-parallel: a run failed\n");
        return 1;
    }
    // The best share the cores allow: the serial time spread over them.
    const double parallelTarget = cores <= 2 ? TargetParallelTwoCores : 1.0 / cores + 0.05;
    std::printf("\nFLAC -> MP3 320 kbit/s, %d files of %d s, %d rounds, median ratio (load after: %s)\n", LongFiles,
                LongSeconds, Rounds, qPrintable(LoadText()));
    PrintRow("lame alone, one at a time", serialRuns, serialRuns);
    PrintRow(QString("lame alone, %1 at a time").arg(cores), lameParallelRuns, serialRuns);
    PrintRow("converter --jobs 1", oneJobRuns, serialRuns, TargetSerial);
    PrintRow(QString("converter --jobs %1").arg(cores), allJobsRuns, serialRuns, parallelTarget);

    QList<double> shortLameRuns, shortConverterRuns;
    for (int round = 0; round < Rounds; ++round) {
        shortLameRuns << LameSeconds(shortWaves, cores);
        shortConverterRuns << ConverterSeconds(folder, "short", cores, ShortFiles);
    }
    if (!AllSucceeded({shortLameRuns, shortConverterRuns})) {
        std::fprintf(stderr, "bench-parallel: a run of the short files failed\n");
        return 1;
    }
    // Files per second against lame's: the inverse of the ratio of the times.
    const double rateRatio = 1.0 / MedianRatio(shortConverterRuns, shortLameRuns);
    std::printf("\n%d files of %d s -> MP3 320 kbit/s, %d at a time, %d rounds, median ratio (load after: %s)\n",
                ShortFiles, ShortSeconds, cores, Rounds, qPrintable(LoadText()));
    std::printf("  lame alone (xargs -P %d): %7.1f files/s\n", cores, ShortFiles / Median(shortLameRuns));
    std::printf("  converter --jobs %d:      %7.1f files/s  ratio %.3f (target >= %.2f) %s\n", cores,
                ShortFiles / Median(shortConverterRuns), rateRatio, TargetShortRate,
                rateRatio >= TargetShortRate ? "OK" : "SLOWER THAN TARGET");
    return 0;
}
