// The cost of reading every rewrite back before it replaces the file. For FLAC, MP3, MP4, Ogg
// Vorbis and WAV files of ten seconds, the tag writer writes a hub's tag into 60 files (the read-back
// included, as always), then the read-back alone runs over the same files, in one run. Prints
// the writes per second and the ratio of the write with the read-back to the write without it
// (the write's time less the read-back's).
#include "bench/BenchSupport.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/RewriteReadBackReaderUnit.h"
#include "taglib/model/OSKRewriteReadBackUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int FileCount = 60;
constexpr int Rounds = 3;

using TWrite = std::function<void(TOSKAudioFile&, const QString& AName, const QString& ACache)>;

struct TFormat
{
    const char* Name;
    const char* Extension;
    QStringList Encode; // ffmpeg's arguments after the input
    TWrite Write;
};

QString MakeHubCache(const QString& AFolder)
{
    TOSKAudioFile hub;
    hub.Hub().SetTitle("A title of some length");
    hub.Hub().SetArtist("An artist");
    hub.Hub().SetAlbum("An album");
    hub.Hub().SetCurrentTrack(7);
    const QString cache = AFolder + "/hub.ID32";
    hub.SaveID3v2CacheAsFile(cache, true);
    return cache;
}

std::vector<QString> MakeFiles(const QString& AFolder, const TFormat& AFormat)
{
    const QString base = QString("%1/base.%2").arg(AFolder, AFormat.Extension);
    if (!BenchSupport::RunTool("ffmpeg", QStringList{"-v", "error", "-y", "-f", "lavfi", "-i",
                                                     "sine=frequency=440:duration=10:sample_rate=44100", "-ac", "2"}
                                             + AFormat.Encode + QStringList{base})) {
        std::fprintf(stderr, "cannot make the %s file with ffmpeg\n", AFormat.Name);
        std::exit(1);
    }
    std::vector<QString> names;
    for (int index = 0; index < FileCount; ++index) {
        const QString name = QString("%1/file%2.%3").arg(AFolder).arg(index).arg(AFormat.Extension);
        QFile::remove(name);
        QFile::copy(base, name);
        names.push_back(name);
    }
    return names;
}

const TOSKAbstractTagClass& WrittenTag(const TOSKAudioFile& AFile)
{
    switch (AFile.ActiveFileType()) {
    case aftMPEG:
        return AFile.ID3v2Tag();
    case aftM4A:
        return AFile.M4ATag();
    case aftWAVE:
        return AFile.WAVTag();
    default:
        return AFile.VorbisCommentTag();
    }
}

double BestSeconds(const std::function<void()>& ARun)
{
    double best = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        ARun();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

void Measure(const QString& AFolder, const TFormat& AFormat, const QString& ACache)
{
    const std::vector<QString> names = MakeFiles(AFolder, AFormat);
    const double writing = BestSeconds([&] {
        for (const QString& name : names) {
            TOSKAudioFile file;
            file.LoadFromFile(name);
            AFormat.Write(file, name, ACache);
        }
    });
    // The read-back of a write reads the old file and the new one; here both are the written file,
    // and the entries meant are the written file's own.
    std::vector<QStringList> meant;
    for (const QString& name : names) {
        TOSKAudioFile written;
        written.LoadFromFile(name);
        meant.push_back(TOSKRewriteReadBack::Entries(WrittenTag(written)));
    }
    int mismatches = 0;
    const double readingBack = BestSeconds([&] {
        for (size_t index = 0; index < names.size(); ++index)
            mismatches += TRewriteReadBackReader::Mismatch(names[index], names[index], meant[index]).isEmpty() ? 0 : 1;
    });
    const double without = std::max(writing - readingBack, 1e-9);
    std::printf("%-10s %7.1f writes/s with the read-back, %7.1f without; ratio %.3f%s\n", AFormat.Name,
                FileCount / writing, FileCount / without, writing / without,
                mismatches == 0 ? "" : " (a file did not read back!)");
}

} // namespace

int main(int AArgumentCount, char** AArguments)
{
    QCoreApplication application(AArgumentCount, AArguments);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const QString cache = MakeHubCache(folder.path());
    const TFormat formats[] = {
        {"FLAC", "flac", {"-c:a", "flac"},
         [](TOSKAudioFile& f, const QString& n, const QString& c) { f.WriteVorbisTagToFLACFileFromID3v2Tag(n, c, false); }},
        {"MP3", "mp3", {"-c:a", "libmp3lame", "-b:a", "128k"},
         [](TOSKAudioFile& f, const QString& n, const QString& c) { f.ApplyID3AndLyricsTagsToMPEGFile(n, c, "", ""); }},
        {"MP4", "m4a", {"-c:a", "aac", "-b:a", "128k"},
         [](TOSKAudioFile& f, const QString& n, const QString& c) { f.WriteM4ATagToFileFromID3v2Tag(n, c, false); }},
        {"Ogg Vorbis", "ogg", {"-c:a", "libvorbis", "-q:a", "3"},
         [](TOSKAudioFile& f, const QString& n, const QString& c) { f.WriteVorbisTagToOGGFileFromID3v2Tag(n, c, false); }},
        {"WAV", "wav", {"-c:a", "pcm_s16le"},
         [](TOSKAudioFile& f, const QString& n, const QString& c) { f.WriteTagToWAVFileFromID3v2Tag(n, c, false); }},
    };
    std::printf("Tag writes of %d files of 10 s, best of %d rounds\n", FileCount, Rounds);
    for (const TFormat& format : formats)
        Measure(folder.path(), format, cache);
    return 0;
}
