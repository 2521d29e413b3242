// Apple Lossless results against FFmpeg's encoder alone: eight FLAC files of two minutes each are
// converted to Apple Lossless by the converter (decoding, encoding in process, writing the MP4
// file, tags, moving the results; the lossless check off) one file after another, and ffmpeg
// makes the same files with "-c:a alac", one process per file. Both run in alternating order over
// several rounds in this program; the result is the median of the rounds' ratios.
#include "bench/BenchSupport.h"
#include "engine/CommandLineConverterUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int FileCount = 8;
constexpr int SecondsPerFile = 120;
constexpr int Rounds = 3;
constexpr double TargetRatio = 1.1;

double FFmpegSeconds(const QStringList& AFlacs, const QDir& AFolder)
{
    QDir().mkpath(AFolder.filePath("ffmpeg"));
    QElapsedTimer timer;
    timer.start();
    for (const QString& flac : AFlacs) {
        const QString result = AFolder.filePath("ffmpeg/" + QFileInfo(flac).completeBaseName() + ".m4a");
        if (!BenchSupport::RunTool("ffmpeg", {"-v", "error", "-y", "-i", flac, "-c:a", "alac", result}))
            return -1;
    }
    return timer.nsecsElapsed() / 1e9;
}

double ConverterSeconds(const QDir& AFolder)
{
    return BenchSupport::TimedConversion({"--format", "alac", "--no-verify", "--jobs", "1", "--conflict", "overwrite",
                                          "--output-folder", AFolder.filePath("converted"), AFolder.filePath("flac")},
                                         AFolder.filePath("converted"), FileCount);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir work;
    const QDir folder(work.path());
    QDir().mkpath(folder.filePath("flac"));
    std::printf("Preparing %d FLAC files of %d s...\n", FileCount, SecondsPerFile);
    QStringList flacs;
    for (int i = 0; i < FileCount; ++i) {
        const QString flac = folder.filePath(QString("flac/track%1.flac").arg(i + 1));
        if (!BenchSupport::MakeMusicLikeFLAC(flac, i, SecondsPerFile)) {
            std::fprintf(stderr, "bench-alac: ffmpeg could not make the input files\n");
            return 1;
        }
        flacs << flac;
    }

    std::vector<double> ratios;
    for (int round = 0; round < Rounds; ++round) {
        double ffmpeg = 0, converter = 0;
        if (round % 2 == 0) {
            ffmpeg = FFmpegSeconds(flacs, folder);
            converter = ConverterSeconds(folder);
        } else {
            converter = ConverterSeconds(folder);
            ffmpeg = FFmpegSeconds(flacs, folder);
        }
        if (ffmpeg <= 0 || converter <= 0) {
            std::fprintf(stderr, "bench-alac: %s failed\n", ffmpeg <= 0 ? "ffmpeg" : "the converter");
            return 1;
        }
        ratios.push_back(converter / ffmpeg);
        std::printf("  round %d: ffmpeg -c:a alac %6.2f s, converter %6.2f s, ratio %.3f\n", round + 1, ffmpeg,
                    converter, ratios.back());
    }
    std::sort(ratios.begin(), ratios.end());
    const double ratio = ratios[ratios.size() / 2];
    std::printf("\nFLAC -> Apple Lossless, %d files of %d s, one at a time, %d rounds\n", FileCount, SecondsPerFile,
                Rounds);
    std::printf("  median ratio converter / ffmpeg: %.3f (target <= %.2f) %s\n", ratio, TargetRatio,
                ratio <= TargetRatio ? "OK" : "SLOWER THAN TARGET");
    return 0;
}
