// Resampling and bit-depth reduction against sox: a ten-minute 24-bit/96 kHz FLAC file becomes a
// 16-bit/44.1 kHz FLAC file through the command-line converter (decoding, soxr at the precision
// of sox's "rate -h", TPDF dither, flac through a pipe; no lossless check) and through
// "sox in.flac -b 16 out.flac rate -h 44100 dither" (the same resampler quality and dither, sox's
// FLAC writer at its default level 5, which the converter is given too). Both run in alternating
// order over several rounds; the result is the median of the rounds' ratios.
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

constexpr int Seconds = 600;
constexpr int Rounds = 3;
constexpr double TargetRatio = 1.2;

bool MakeHiResFLAC(const QString& APath)
{
    const QString signal = QString("sine=frequency=220:sample_rate=96000:duration=%1,volume=0.3[a];"
                                   "sine=frequency=331:sample_rate=96000:duration=%1,volume=0.3[b];"
                                   "anoisesrc=color=pink:amplitude=0.2:sample_rate=96000:duration=%1[c];"
                                   "[a][b][c]amix=inputs=3,aformat=channel_layouts=stereo")
                               .arg(Seconds);
    return BenchSupport::RunTool("ffmpeg", {"-v", "error", "-y", "-filter_complex", signal, "-ar", "96000", "-c:a", "flac",
                                            "-sample_fmt", "s32", "-bits_per_raw_sample", "24", APath});
}

double SoxSeconds(const QString& ASource, const QString& ATarget)
{
    QFile::remove(ATarget);
    QElapsedTimer timer;
    timer.start();
    if (!BenchSupport::RunTool("sox", {ASource, "-b", "16", ATarget, "rate", "-h", "44100", "dither"}))
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

double ConverterSeconds(const QString& ASource, const QString& AFolder)
{
    return BenchSupport::TimedConversion({"--format", "flac", "--flac-compression", "5", "--rate", "44100", "--bits", "16",
                                          "--no-verify", "--jobs", "1", "--conflict", "overwrite", "--output-folder",
                                          AFolder, ASource},
                                         AFolder, 1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir work;
    const QDir folder(work.path());
    const QString source = folder.filePath("hires.flac");
    std::printf("Preparing a 24-bit/96 kHz FLAC file of %d s...\n", Seconds);
    if (!MakeHiResFLAC(source)) {
        std::fprintf(stderr, "bench-resample: ffmpeg could not make the input file\n");
        return 1;
    }
    std::vector<double> ratios;
    for (int round = 0; round < Rounds; ++round) {
        double sox = 0, converter = 0;
        if (round % 2 == 0) {
            sox = SoxSeconds(source, folder.filePath("sox.flac"));
            converter = ConverterSeconds(source, folder.filePath("converted"));
        } else {
            converter = ConverterSeconds(source, folder.filePath("converted"));
            sox = SoxSeconds(source, folder.filePath("sox.flac"));
        }
        if (sox <= 0 || converter <= 0) {
            std::fprintf(stderr, "bench-resample: %s failed\n", sox <= 0 ? "sox" : "the converter");
            return 1;
        }
        ratios.push_back(converter / sox);
        std::printf("  round %d: sox %6.2f s, converter %6.2f s, ratio %.3f\n", round + 1, sox, converter, ratios.back());
    }
    std::sort(ratios.begin(), ratios.end());
    const double ratio = ratios[ratios.size() / 2];
    std::printf("\n24/96 FLAC -> 16/44.1 FLAC, %d s, %d rounds\n", Seconds, Rounds);
    std::printf("  median ratio converter / sox: %.3f (target <= %.2f) %s\n", ratio, TargetRatio,
                ratio <= TargetRatio ? "OK" : "SLOWER THAN TARGET");
    return 0;
}
