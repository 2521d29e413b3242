// Filling the main window's list: the row details (tags, length, bit rate, format, size) of
// 2,000 MP3 files (30 s) and 100 FLAC files (20 s of noise, some 3.5 MB each, as real music is),
// as TFileListModel::ReadRow reads them when files are added, against TagLib's FileRef reading
// the tag and the average audio properties of the same files. Prints files per second for each
// and the ratio; the target is a ratio of at least 1.
#include "bench/BenchSupport.h"
#include "ui/FileListModelUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int MP3Copies = 2000;
constexpr int FLACCopies = 100;
constexpr int Rounds = 9;

// One tagged file of each kind, made by ffmpeg, lame and flac, copied many times.
QStringList MakeFiles(const QString& AFolder)
{
    const QString tone = AFolder + "/tone.wav";
    const QString noise = AFolder + "/noise.wav";
    const QString mp3 = AFolder + "/tone.mp3";
    const QString flac = AFolder + "/noise.flac";
    if (!BenchSupport::RunTool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=30", "-ac", "2", tone}) ||
        !BenchSupport::RunTool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "anoisesrc=color=pink:duration=20:amplitude=0.3", "-ac", "2",
                        "-ar", "44100", noise}) ||
        !BenchSupport::RunTool("lame", {"--quiet", "-V2", "--tt", "Title", "--ta", "Artist", "--tl", "Album", "--add-id3v2", tone, mp3}) ||
        !BenchSupport::RunTool("flac", {"-s", "--tag=TITLE=Title", "--tag=ARTIST=Artist", "--tag=ALBUM=Album", "-o", flac, noise}))
        return {};
    QStringList files;
    for (int index = 0; index < MP3Copies + FLACCopies; ++index) {
        const bool isMP3 = index < MP3Copies;
        const QString copy = AFolder + QString("/file%1").arg(index) + (isMP3 ? ".mp3" : ".flac");
        if (!QFile::copy(isMP3 ? mp3 : flac, copy))
            return {};
        files << copy;
    }
    return files;
}

// One timed pass of AReadOne over AFiles, in files per second; AChecksum sums what was read, so
// the work cannot be skipped and both readers can be compared.
template <typename TReader>
double Rate(const QStringList& AFiles, TReader AReadOne, long long& AChecksum)
{
    AChecksum = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString& file : AFiles)
        AChecksum += AReadOne(file);
    return AFiles.size() / (timer.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    const QStringList files = MakeFiles(folder.path());
    if (files.isEmpty()) {
        std::fprintf(stderr, "could not make the test files (ffmpeg, lame, flac)\n");
        return 1;
    }
    const auto readWithTagLib = [](const QString& AFile) -> long long {
        TagLib::FileRef file(QFile::encodeName(AFile).constData(), true, TagLib::AudioProperties::Average);
        if (file.isNull() || !file.audioProperties())
            return 0;
        return file.audioProperties()->lengthInSeconds() + file.tag()->title().size();
    };
    const auto readRow = [](const QString& AFile) -> long long {
        const TFileListRow row = TFileListModel::ReadRow(AFile);
        return row.Duration + row.Title.size();
    };
    std::printf("List rows of %d MP3 and %d FLAC files (%d rounds: best rates, median ratio)\n", MP3Copies, FLACCopies,
                Rounds);
    const std::pair<const char*, QStringList> sets[] = {
        {"MP3", files.mid(0, MP3Copies)}, {"FLAC", files.mid(MP3Copies)}, {"all", files}};
    double ratio = 0;
    for (const auto& [name, set] : sets) {
        long long ours = 0;
        long long baseline = 0;
        double baselineRate = 0;
        double ourRate = 0;
        std::vector<double> ratios;
        // The two readers take turns, and each round's ratio compares two neighbouring passes, so
        // that a machine that speeds up or slows down during the run does not favour either.
        for (int round = 0; round < Rounds; ++round) {
            const double theirs = Rate(set, readWithTagLib, baseline);
            const double mine = Rate(set, readRow, ours);
            baselineRate = std::max(baselineRate, theirs);
            ourRate = std::max(ourRate, mine);
            ratios.push_back(mine / theirs);
        }
        std::nth_element(ratios.begin(), ratios.begin() + Rounds / 2, ratios.end());
        ratio = ratios[Rounds / 2];
        std::printf("  %-4s TagLib FileRef %8.0f files/s, TFileListModel::ReadRow %8.0f files/s, ratio %.2f%s\n", name,
                    baselineRate, ourRate, ratio, ours == baseline ? "" : " (checksums differ)");
    }
    std::printf("  ratio for all files (ours / TagLib): %.2f (target >= 1.00)\n", ratio);
    return 0;
}
