// The cost of the lossless check: eight FLAC files of two minutes are converted to FLAC by the
// command-line converter with --verify (every result decoded again and compared with the audio
// that went in) and with --no-verify, in alternating order over several rounds. The result is
// the median of the rounds' ratios verify / no-verify.
#include "bench/BenchSupport.h"
#include "engine/CommandLineConverterUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int FileCount = 8;
constexpr int SecondsPerFile = 120;
constexpr int Rounds = 3;

double ConverterSeconds(const QDir& AFolder, const char* AVerifySwitch)
{
    return BenchSupport::TimedConversion({"--format", "flac", AVerifySwitch, "--conflict", "overwrite", "--gain", "off",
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
    for (int i = 0; i < FileCount; ++i)
        if (!BenchSupport::MakeMusicLikeFLAC(folder.filePath(QString("flac/track%1.flac").arg(i + 1)), i, SecondsPerFile)) {
            std::fprintf(stderr, "bench-verify: ffmpeg could not make the input files\n");
            return 1;
        }

    std::vector<double> ratios;
    for (int round = 0; round < Rounds; ++round) {
        double verified = 0, unverified = 0;
        if (round % 2 == 0) {
            verified = ConverterSeconds(folder, "--verify");
            unverified = ConverterSeconds(folder, "--no-verify");
        } else {
            unverified = ConverterSeconds(folder, "--no-verify");
            verified = ConverterSeconds(folder, "--verify");
        }
        if (verified <= 0 || unverified <= 0) {
            std::fprintf(stderr, "bench-verify: the converter failed\n");
            return 1;
        }
        ratios.push_back(verified / unverified);
        std::printf("  round %d: --no-verify %6.2f s, --verify %6.2f s, ratio %.3f\n", round + 1, unverified, verified,
                    ratios.back());
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("\nFLAC -> FLAC, %d files of %d s, %d rounds\n", FileCount, SecondsPerFile, Rounds);
    std::printf("  median ratio --verify / --no-verify: %.3f\n", ratios[ratios.size() / 2]);
    return 0;
}
