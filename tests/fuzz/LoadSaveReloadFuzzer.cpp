// Fuzz target of a whole tag write: the first byte chooses the container, the rest is the file.
// It is loaded, written from a small hub through that container's writer and loaded again. A
// write that fails must leave the file exactly as it was, with no temporary file beside it; a
// write that succeeds must leave a file that loads and answers the title it was given.
#include "FuzzSupport.h"

#include "taglib/OSKAudioFileUnit.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <iterator>

namespace {

const QString Title = "Fuzz title";

struct TCaches
{
    QString ID3v2, ID3v1, Lyrics3, APEv2;
};

const TCaches& Caches()
{
    static const TCaches caches = [] {
        TCaches made{FuzzSupport::Folder() + "/hub.ID32", FuzzSupport::Folder() + "/hub.ID31",
                     FuzzSupport::Folder() + "/hub.L32", FuzzSupport::Folder() + "/hub.ape2"};
        TOSKAudioFile hub;
        hub.Hub().SetTitle(Title);
        hub.Hub().SetArtist("Fuzz artist");
        hub.Hub().SetCurrentTrack(3);
        hub.SaveID3v2CacheAsFile(made.ID3v2, true);
        hub.SaveID3v1CacheAsFile(made.ID3v1, false, false);
        hub.SaveLyrics3v2CacheAsFile(made.Lyrics3);
        return made;
    }();
    return caches;
}

using TWriter = std::function<void(TOSKAudioFile&, const QString&)>;

struct TContainer
{
    const char* Extension;
    TWriter Write;
    // Whether the written tag answers first: a leading ID3v2 tag that a WavPack, Monkey's Audio or
    // AAC file keeps answers before the APEv2 tag written behind the audio.
    bool WrittenTagAnswers = true;
};

void WriteAPE(TOSKAudioFile& AFile, const QString& AName)
{
    AFile.WriteAPETagToFileFromID3v2Tag(AName, Caches().ID3v1, Caches().ID3v2, Caches().APEv2, false);
}

const TContainer Containers[] = {
    {"mp3", [](TOSKAudioFile& f, const QString& n) {
         f.ApplyID3AndLyricsTagsToMPEGFile(n, Caches().ID3v2, Caches().Lyrics3, Caches().ID3v1);
     }},
    {"flac", [](TOSKAudioFile& f, const QString& n) { f.WriteVorbisTagToFLACFileFromID3v2Tag(n, Caches().ID3v2, false); }},
    {"ogg", [](TOSKAudioFile& f, const QString& n) { f.WriteVorbisTagToOGGFileFromID3v2Tag(n, Caches().ID3v2, false); }},
    {"m4a", [](TOSKAudioFile& f, const QString& n) { f.WriteM4ATagToFileFromID3v2Tag(n, Caches().ID3v2, false); }},
    {"wma", [](TOSKAudioFile& f, const QString& n) { f.WriteASFTagToWMAFileFromID3v2Tag(n, Caches().ID3v2, QString()); }},
    {"wav", [](TOSKAudioFile& f, const QString& n) { f.WriteTagToWAVFileFromID3v2Tag(n, Caches().ID3v2, false); }},
    {"wv", WriteAPE, false},
    {"mpc", WriteAPE, true},
    {"ape", WriteAPE, false},
    {"aac", WriteAPE, false},
    {"opus", [](TOSKAudioFile& f, const QString& n) { f.WriteVorbisTagToOpusFileFromID3v2Tag(n, Caches().ID3v2, false); }},
};

QByteArray Contents(const QString& AName)
{
    QFile file(AName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool OnlyTheFileAndTheCaches(const QString& AName)
{
    const QStringList names = QDir(FuzzSupport::Folder()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        if (name != QFileInfo(AName).fileName() && !name.startsWith("hub."))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    if (ASize < 1)
        return 0;
    const TContainer& container = Containers[AData[0] % std::size(Containers)];
    const QByteArray original = FuzzSupport::Bytes(AData + 1, ASize - 1);
    (void)Caches();
    const QString name = FuzzSupport::WriteInput(original, container.Extension);
    bool written = false;
    FuzzSupport::ToleratingRejection([&] {
        TOSKAudioFile file;
        if (!file.LoadFromFile(name))
            return;
        container.Write(file, name);
        written = true;
    });
    if (!OnlyTheFileAndTheCaches(name))
        __builtin_trap();
    if (!written) {
        if (Contents(name) != original)
            __builtin_trap();
    } else {
        TOSKAudioFile again;
        if (!again.LoadFromFile(name) || (container.WrittenTagAnswers && again.Title() != Title))
            __builtin_trap();
    }
    QFile::remove(name);
    return 0;
}
