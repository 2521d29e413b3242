// The command-line converter against the encoder alone: eight FLAC files of two minutes each are
// converted to MP3 at 320 kbit/s by the converter (decoding, feeding lame through a pipe, moving
// the results), then lame encodes the same audio, decoded beforehand, straight from WAV files.
// Both run one after the other in this program; the ratio of their times is the result.
#include "bench/BenchSupport.h"
#include "engine/CommandLineConverterUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int FileCount = 8;
constexpr int SecondsPerFile = 120;
constexpr double TargetRatio = 1.05;

// Music-like input: a chord over pink noise, so that the encoder has real work at 320 kbit/s.
bool MakeFlac(const QString& APath, int AIndex)
{
    const QString signal = QString("sine=frequency=%1:duration=%3,volume=0.3[a];sine=frequency=%2:duration=%3,volume=0.3[b];"
                                   "anoisesrc=color=pink:amplitude=0.2:duration=%3[c];[a][b][c]amix=inputs=3,aformat=channel_layouts=stereo")
                               .arg(220 + 20 * AIndex)
                               .arg(330 + 15 * AIndex)
                               .arg(SecondsPerFile);
    return BenchSupport::RunTool("ffmpeg", {"-v", "error", "-y", "-filter_complex", signal, "-ar", "44100", "-c:a", "flac", APath});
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
        if (!MakeFlac(flac, i) || !BenchSupport::RunTool("ffmpeg", {"-v", "error", "-y", "-i", flac, "-c:a", "pcm_s16le", wave})) {
            std::fprintf(stderr, "bench-convert: ffmpeg could not make the input files\n");
            return 1;
        }
        waves << wave;
    }

    QElapsedTimer timer;
    timer.start();
    for (const QString& wave : waves) {
        if (!BenchSupport::RunTool("lame", {"-h", "-b", "320", wave, wave + ".mp3"})) {
            std::fprintf(stderr, "bench-convert: lame failed\n");
            return 1;
        }
    }
    const double encoderSeconds = timer.nsecsElapsed() / 1e9;

    timer.restart();
    const int status = RunConvertCommand({"--format", "mp3", "--mp3-cbr", "320", "--conflict", "overwrite", "--output-folder",
                                          folder.filePath("converted"), folder.filePath("flac")});
    const double converterSeconds = timer.nsecsElapsed() / 1e9;
    if (status != 0 || QDir(folder.filePath("converted")).entryList(QDir::Files).size() != FileCount) {
        std::fprintf(stderr, "bench-convert: the converter failed (status %d)\n", status);
        return 1;
    }

    const double ratio = converterSeconds / encoderSeconds;
    std::printf("\nFLAC -> MP3 320 kbit/s, %d files of %d s\n", FileCount, SecondsPerFile);
    std::printf("  lame alone on decoded WAV: %8.2f s\n", encoderSeconds);
    std::printf("  command-line converter:    %8.2f s\n", converterSeconds);
    std::printf("  ratio converter / lame:    %8.3f (target <= %.2f) %s\n", ratio, TargetRatio,
                ratio <= TargetRatio ? "OK" : "SLOWER THAN TARGET");
    return 0;
}
