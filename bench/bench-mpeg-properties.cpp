// Stream properties of 5,000 MP3 files: our MPEG reader against TagLib's audio-properties reader
// on the same files in the same run. The files are made once into a temporary folder from a few
// lame outputs (CBR, VBR, ABR, mono, MPEG 2), varied by leading ID3v2 tags and trailing ID3v1 tags.

#include "bench/BenchSupport.h"
#include "taglib/containers/streams/OSKAudioFileMPEGFileUnit.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <taglib/audioproperties.h>
#include <taglib/mpegfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int FileCount = 5000;
constexpr int Rounds = 5;

QByteArray ID3v2Tag(int ASize)
{
    const int body = ASize - 10;
    QByteArray tag("ID3\x03\x00\x00", 6);
    for (int shift : {21, 14, 7, 0})
        tag.append(char((body >> shift) & 0x7F));
    tag.append("TIT2");
    const QByteArray title = "\x00Benchmark title";
    for (int shift : {24, 16, 8, 0})
        tag.append(char((title.size() >> shift) & 0xFF));
    tag.append(QByteArray(2, '\0')).append(title);
    tag.append(QByteArray(ASize - tag.size(), '\0'));
    return tag;
}

QByteArray ID3v1Tag()
{
    QByteArray tag = "TAGBenchmark title";
    tag.append(QByteArray(128 - tag.size(), '\0'));
    return tag;
}

// A few encoder outputs, then FileCount files varied from them.
QStringList MakeFiles(const QString& AFolder)
{
    const QString wav22 = AFolder + "/tone22050.wav", wav44 = AFolder + "/tone44100.wav";
    for (const auto& [path, rate] : {std::pair{wav44, 44100}, std::pair{wav22, 22050}})
        if (!BenchSupport::RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                QString("sine=frequency=440:duration=3:sample_rate=%1").arg(rate), "-ac", "2", path}))
            return {};
    const QList<QPair<QStringList, QString>> encodings = {
        {{"-b", "128"}, wav44}, {{"-V", "2"}, wav44}, {{"--abr", "160"}, wav44},
        {{"-m", "m", "-b", "64"}, wav44}, {{"-b", "64"}, wav22}, {{"-b", "320"}, wav44},
    };
    QList<QByteArray> sources;
    for (int i = 0; i < encodings.size(); ++i) {
        const QString out = AFolder + QString("/source%1.mp3").arg(i);
        if (!BenchSupport::RunTool("lame", QStringList{"--quiet"} + encodings[i].first + QStringList{encodings[i].second, out}))
            return {};
        sources.append(BenchSupport::ReadAll(out));
    }
    QStringList files;
    for (int i = 0; i < FileCount; ++i) {
        QByteArray data = sources[i % sources.size()];
        if (i % 3 == 1)
            data.prepend(ID3v2Tag(1024 + (i % 7) * 512));
        if (i % 4 == 2)
            data.append(ID3v1Tag());
        const QString path = AFolder + QString("/file%1.mp3").arg(i, 5, 10, QChar('0'));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return {};
        files.append(path);
    }
    return files;
}

// The size of a leading ID3v2 tag, as the audio-file facade gives it to the reader.
qint64 LeadingTagSize(QFile& AFile)
{
    const QByteArray header = AFile.read(10);
    if (header.size() < 10 || !header.startsWith("ID3"))
        return 0;
    const auto byte = [&](int AIndex) { return static_cast<qint64>(static_cast<uint8_t>(header[AIndex]) & 0x7F); };
    return 10 + ((byte(6) << 21) | (byte(7) << 14) | (byte(8) << 7) | byte(9)) + ((header[5] & 0x10) ? 10 : 0);
}

// Returns the sum of durations, so that neither side's work can be left out.
uint64_t ReadOurs(const QStringList& AFiles)
{
    uint64_t total = 0;
    for (const QString& path : AFiles) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const qint64 offset = LeadingTagSize(file);
        file.seek(offset);
        TOSKAudioFileMPEGFile reader;
        reader.LoadFromStream(&file, path, offset);
        total += reader.Duration() + reader.Bitrate();
    }
    return total;
}

uint64_t ReadTagLib(const QStringList& AFiles)
{
    uint64_t total = 0;
    for (const QString& path : AFiles) {
        const QByteArray name = QFile::encodeName(path);
        TagLib::MPEG::File file(name.constData(), true, TagLib::AudioProperties::Average);
        if (const TagLib::AudioProperties* properties = file.audioProperties())
            total += properties->lengthInSeconds() + properties->bitrate();
    }
    return total;
}

template <typename TReader>
double TimedSeconds(TReader AReader, const QStringList& AFiles, uint64_t& ACheck)
{
    QElapsedTimer timer;
    timer.start();
    ACheck = AReader(AFiles);
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "bench-mpeg-properties: no temporary folder\n");
        return 1;
    }
    const QStringList files = MakeFiles(folder.path());
    if (files.size() != FileCount) {
        std::fprintf(stderr, "bench-mpeg-properties: could not make the files (ffmpeg and lame needed)\n");
        return 1;
    }
    // One untimed pass each, so that both sides find the files in the page cache.
    ReadOurs(files);
    ReadTagLib(files);

    // The rounds alternate, so that a busy moment of the machine falls on both sides alike.
    uint64_t oursCheck = 0, tagLibCheck = 0;
    double tagLibSeconds = 1e9, oursSeconds = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        tagLibSeconds = std::min(tagLibSeconds, TimedSeconds(ReadTagLib, files, tagLibCheck));
        oursSeconds = std::min(oursSeconds, TimedSeconds(ReadOurs, files, oursCheck));
    }
    const double oursRate = FileCount / oursSeconds, tagLibRate = FileCount / tagLibSeconds;
    std::printf("MPEG stream properties of %d files (best of %d rounds)\n", FileCount, Rounds);
    std::printf("  TagLib MPEG::File (baseline): %8.0f files/s\n", tagLibRate);
    std::printf("  TOSKAudioFileMPEGFile:        %8.0f files/s\n", oursRate);
    std::printf("  ratio (ours / TagLib):        %8.2f  (target >= 1.00)\n", oursRate / tagLibRate);
    std::printf("  checksums: ours %llu, TagLib %llu (durations and bit rates summed)\n",
                static_cast<unsigned long long>(oursCheck), static_cast<unsigned long long>(tagLibCheck));
    return 0;
}
