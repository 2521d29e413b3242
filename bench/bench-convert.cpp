// The command-line converter against the encoder alone: four FLAC files of a minute each are
// converted to MP3 at 320 kbit/s by the converter (decoding, feeding lame through a pipe, moving
// the results), and lame encodes the same audio, decoded beforehand, straight from WAV files.
// Both run in alternating order over several rounds in this program; the result is the median of
// the rounds' ratios, so a machine whose load drifts during the run favours neither side.
#include "bench/BenchSupport.h"
#include "engine/CommandLineConverterUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int FileCount = 4;
constexpr int SecondsPerFile = 60;
constexpr int Rounds = 5;
constexpr double TargetRatio = 1.05;

double EncoderSeconds(const QStringList& AWaves)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString& wave : AWaves)
        if (!BenchSupport::RunTool("lame", {"-h", "-b", "320", wave, wave + ".mp3"}))
            return -1;
    return timer.nsecsElapsed() / 1e9;
}

double ConverterSeconds(const QDir& AFolder)
{
    return BenchSupport::TimedConversion({"--format", "mp3", "--mp3-cbr", "320", "--conflict", "overwrite",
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
    std::printf("Preparing %d FLAC files of %d s and their decoded WAV copies...\n", FileCount, SecondsPerFile);
    QStringList waves;
    for (int i = 0; i < FileCount; ++i) {
        const QString flac = folder.filePath(QString("flac/track%1.flac").arg(i + 1));
        const QString wave = folder.filePath(QString("track%1.wav").arg(i + 1));
        if (!BenchSupport::MakeMusicLikeFLAC(flac, i, SecondsPerFile) || !BenchSupport::RunTool("ffmpeg", {"-v", "error", "-y", "-i", flac, "-c:a", "pcm_s16le", wave})) {
            std::fprintf(stderr, "bench-convert: ffmpeg could not make the input files\n");
            return 1;
        }
        waves << wave;
    }

    std::vector<double> ratios;
    for (int round = 0; round < Rounds; ++round) {
        double encoder = 0, converter = 0;
        if (round % 2 == 0) {
            encoder = EncoderSeconds(waves);
            converter = ConverterSeconds(folder);
        } else {
            converter = ConverterSeconds(folder);
            encoder = EncoderSeconds(waves);
        }
        if (encoder <= 0 || converter <= 0) {
            std::fprintf(stderr, "bench-convert: %s failed\n", encoder <= 0 ? "lame" : "the converter");
            return 1;
        }
        ratios.push_back(converter / encoder);
        std::printf("  round %d: lame alone %6.2f s, converter %6.2f s, ratio %.3f\n", round + 1, encoder, converter,
                    ratios.back());
    }
    std::sort(ratios.begin(), ratios.end());
    const double ratio = ratios[ratios.size() / 2];
    std::printf("\nFLAC -> MP3 320 kbit/s, %d files of %d s, %d rounds\n", FileCount, SecondsPerFile, Rounds);
    std::printf("  median ratio converter / lame: %.3f (target <= %.2f) %s\n", ratio, TargetRatio,
                ratio <= TargetRatio ? "OK" : "SLOWER THAN TARGET");
    return 0;
}
