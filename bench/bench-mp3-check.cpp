// Stream checking of 200 MP3 files of 3 minutes: our checker (the full check with report and
// distribution, as an analysis run makes it) against mp3val on the same files in the same run.
// The files are made once into a temporary folder from four lame outputs (CBR, VBR, ABR, mono),
// each copy behind an ID3v2 tag of its own size so that no two files are the same.
// Prints MB/s of both and, last, the ratio; fails when our checker is not at least 1.5 times as
// fast as mp3val.

#include "analyser/MPEGCheckerObjectUnit.h"
#include "bench/BenchSupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int FileCount = 200;
constexpr int Rounds = 3;
constexpr double TargetRatio = 1.5; // mp3val's time over ours

QByteArray ID3v2Tag(int ASize)
{
    const int body = ASize - 10;
    QByteArray tag("ID3\x03\x00\x00", 6);
    for (int shift : {21, 14, 7, 0})
        tag.append(char((body >> shift) & 0x7F));
    return tag + QByteArray(body, '\0');
}

// The four encodings of a three-minute tone sweep.
QStringList MakeSources(const QString& AFolder)
{
    const QString wav = AFolder + "/sweep.wav";
    if (!BenchSupport::RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                          "aevalsrc=0.5*sin(2*PI*(200+20*t)*t)|0.5*sin(2*PI*(300+15*t)*t):d=180:s=44100",
                                          "-c:a", "pcm_s16le", wav}))
        return {};
    const QList<QStringList> switches = {{"-b", "128"}, {"-V", "2"}, {"--abr", "160"}, {"-m", "m", "-b", "96"}};
    QStringList sources;
    for (int index = 0; index < switches.size(); ++index) {
        const QString mp3 = QStringLiteral("%1/source-%2.mp3").arg(AFolder).arg(index);
        if (!BenchSupport::RunTool("lame", QStringList{"--quiet"} + switches[index] + QStringList{wav, mp3}))
            return {};
        sources << mp3;
    }
    return sources;
}

QStringList MakeFiles(const QString& AFolder, const QStringList& ASources, qint64& ATotalBytes)
{
    QList<QByteArray> audio;
    for (const QString& source : ASources)
        audio << BenchSupport::ReadAll(source);
    QStringList files;
    ATotalBytes = 0;
    for (int index = 0; index < FileCount; ++index) {
        const QString path = QStringLiteral("%1/file-%2.mp3").arg(AFolder).arg(index, 3, 10, QChar('0'));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        const QByteArray data = ID3v2Tag(1024 + index) + audio[index % audio.size()];
        file.write(data);
        ATotalBytes += data.size();
        files << path;
    }
    return files;
}

double BestSeconds(const std::function<bool()>& ARun)
{
    double best = 1e30;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!ARun())
            return -1;
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const QStringList sources = MakeSources(folder.path());
    if (sources.isEmpty()) {
        std::fprintf(stderr, "could not make the source files (ffmpeg and lame are needed)\n");
        return 1;
    }
    qint64 totalBytes = 0;
    const QStringList files = MakeFiles(folder.path(), sources, totalBytes);
    if (files.isEmpty())
        return 1;

    int notGood = 0;
    const double ours = BestSeconds([&] {
        TMPEGCheckerObject checker;
        notGood = 0;
        for (const QString& file : files) {
            TBitrateItem bitrates;
            if (checker.CheckMPEG(file, &bitrates, false) != "Good")
                ++notGood;
        }
        return true;
    });
    // mp3val checks every file named in one process, as our checker does in one run.
    const double theirs = BestSeconds([&] { return BenchSupport::RunTool("mp3val", files); });
    if (theirs <= 0) {
        std::fprintf(stderr, "mp3val did not run (Debian package mp3val)\n");
        return 1;
    }
    const double megabytes = totalBytes / 1e6;
    std::printf("%d MP3 files of 3 minutes, %.1f MB, best of %d rounds\n", FileCount, megabytes, Rounds);
    std::printf("  our checker: %8.1f MB/s (%.3f s)\n", megabytes / ours, ours);
    std::printf("  mp3val:      %8.1f MB/s (%.3f s)\n", megabytes / theirs, theirs);
    if (notGood > 0)
        std::printf("  note: %d files were not graded good\n", notGood);
    const double ratio = theirs / ours;
    std::printf("  ratio (mp3val time / ours): %.2f (target: at least %.2f)\n", ratio, TargetRatio);
    return ratio >= TargetRatio ? 0 : 1;
}
