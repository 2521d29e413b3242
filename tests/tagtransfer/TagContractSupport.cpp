#include "TagContractSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

namespace TagContract {

namespace {

QString Tone(const QString& AWork, int ASampleRate)
{
    const QString path = AWork + QString("/tone-%1.wav").arg(ASampleRate);
    if (!QFileInfo::exists(path)) {
        const auto result = TestSupport::Run(
            "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                       QString("sine=frequency=440:duration=1:sample_rate=%1").arg(ASampleRate), "-ac", "1",
                       "-c:a", "pcm_s16le", "-fflags", "+bitexact", "-map_metadata", "-1", path});
        EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    }
    return path;
}

void Encode(const QString& AProgram, const QStringList& AArguments)
{
    const auto result = TestSupport::Run(AProgram, AArguments);
    ASSERT_EQ(result.ExitCode, 0) << AProgram.toStdString() << ": " << result.StandardError.toStdString();
}

// A Monkey's Audio 3.99 file: descriptor, header, seek table and filler frames.
QByteArray MonkeyFile()
{
    QByteArray head(76, '\0');
    head.replace(0, 4, "MAC ");
    qToLittleEndian<quint16>(3990, head.data() + 4);
    qToLittleEndian<quint32>(52, head.data() + 8);    // descriptor bytes
    qToLittleEndian<quint32>(24, head.data() + 12);   // header bytes
    qToLittleEndian<quint32>(4, head.data() + 16);    // seek-table bytes
    qToLittleEndian<quint32>(20000, head.data() + 24); // frame-data bytes
    qToLittleEndian<quint16>(2000, head.data() + 52); // compression level
    qToLittleEndian<quint32>(73728, head.data() + 56); // blocks per frame
    qToLittleEndian<quint32>(44100, head.data() + 60); // blocks of the final frame
    qToLittleEndian<quint32>(1, head.data() + 64);    // frames
    qToLittleEndian<quint16>(16, head.data() + 68);
    qToLittleEndian<quint16>(1, head.data() + 70);
    qToLittleEndian<quint32>(44100, head.data() + 72);
    QByteArray table(4, '\0');
    qToLittleEndian<quint32>(80, table.data());
    return head + table + QByteArray(20000, '\x33');
}

QByteArray Picture(char AFill)
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, AFill);
}

// What the native tags have no place for (or their writers do not write back): the tagging time
// lives only in a file's own ID3v2 tag (a WAV file's id3 chunk is written from the hub without
// it); Vorbis comments and ASF attributes are not given the AcoustID.
const QStringList APEv2NotCarried = {"TaggingTime"};
const QStringList VorbisNotCarried = {"TaggingTime", "AcoustID_ID"};
const QStringList MP4NotCarried = {"TaggingTime"};
const QStringList ASFNotCarried = {"TaggingTime", "AcoustID_ID"};
const QStringList WAVNotCarried = {"TaggingTime"};

} // namespace

const std::vector<TFormat>& Formats()
{
    static const std::vector<TFormat> formats = {
        {"MP3WithID3v2", "mp3", false, TAudioCheck::MPEGFrames, 2, {}},
        {"MP3WithAPEv2", "mp3", true, TAudioCheck::MPEGFrames, 2, APEv2NotCarried},
        {"AAC", "aac", false, TAudioCheck::PCM, 2, APEv2NotCarried},
        {"Musepack", "mpc", false, TAudioCheck::PCM, 2, APEv2NotCarried},
        {"WavPack", "wv", false, TAudioCheck::PCM, 2, APEv2NotCarried},
        {"MonkeysAudio", "ape", false, TAudioCheck::Bytes, 2, APEv2NotCarried},
        {"FLAC", "flac", false, TAudioCheck::FLACMD5, 2, VorbisNotCarried},
        {"OggVorbis", "ogg", false, TAudioCheck::PCM, 2, VorbisNotCarried},
        {"Opus", "opus", false, TAudioCheck::PCM, 2, VorbisNotCarried},
        {"M4A", "m4a", false, TAudioCheck::PCM, 2, MP4NotCarried},
        {"WMA", "wma", false, TAudioCheck::PCM, 2, ASFNotCarried},
        {"WAV", "wav", false, TAudioCheck::PCM, 2, WAVNotCarried},
    };
    return formats;
}

void MakeFixture(const TFormat& AFormat, const QString& AWork, const QString& AFile)
{
    const QString extension = AFormat.Extension;
    const QString wav = Tone(AWork, extension == "wma" || extension == "aac" || extension == "m4a" ? 22050 : 44100);
    if (extension == "mp3")
        Encode("lame", {"--quiet", "-b", "64", wav, AFile});
    else if (extension == "mpc")
        Encode("mpcenc", {"--silent", "--overwrite", wav, AFile});
    else if (extension == "wv")
        Encode("wavpack", {"-q", "-y", wav, "-o", AFile});
    else if (extension == "ape")
        ASSERT_TRUE(TestSupport::WriteFile(AFile, MonkeyFile()));
    else if (extension == "flac")
        Encode("flac", {"-s", "-f", wav, "-o", AFile});
    else if (extension == "ogg")
        Encode("oggenc", {"-Q", "-q", "0", wav, "-o", AFile});
    else if (extension == "opus")
        Encode("opusenc", {"--quiet", "--bitrate", "32", wav, AFile});
    else if (extension == "aac")
        Encode("ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "aac", "-b:a", "32k", "-f", "adts", AFile});
    else if (extension == "m4a")
        Encode("ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "aac", "-b:a", "32k", AFile});
    else if (extension == "wma")
        Encode("ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "wmav2", "-b:a", "32k", AFile});
    else
        Encode("ffmpeg", {"-v", "error", "-y", "-i", wav, "-c:a", "pcm_s16le", "-fflags", "+bitexact", AFile});
}

namespace {

// The hub every save writes: each canonical property with a value of its own (with text beyond
// Latin-1 where the property is free text), and two pictures.
void FillHub(TOSKAudioFile& AHub, const QString& AWork)
{
    TOSKAudioFileCanonicalProperties hub = AHub.Hub();
    auto text = [](const char* AName) { return QString::fromUtf8(AName) + QString::fromUtf8(" \xCE\xA9 \xE2\x9C\x93"); };
    hub.SetTitle(text("Title"));
    hub.SetSubTitle(text("SubTitle"));
    hub.SetArtist(text("Artist"));
    hub.SetAlbumArtist(text("AlbumArtist"));
    hub.SetMultipleArtists(text("MultipleArtists"));
    hub.SetAlbum(text("Album"));
    hub.SetRemix(text("Remix"));
    hub.SetComment(text("Comment"));
    hub.SetGenre(text("Genre"));
    hub.SetLyrics(text("Lyrics"));
    hub.SetAlbumArtistSortOrder(text("AlbumArtistSortOrder"));
    hub.SetInitialKey("Am");
    hub.SetAlbumSortOrder(text("AlbumSortOrder"));
    hub.SetArtistSortOrder(text("ArtistSortOrder"));
    hub.SetTitleSortOrder(text("TitleSortOrder"));
    hub.SetBandOrchestra(text("BandOrchestra"));
    hub.SetBiography(text("Biography"));
    hub.SetBPM("120");
    hub.SetComposer(text("Composer"));
    hub.SetConductor(text("Conductor"));
    hub.SetEncodedBy(text("EncodedBy"));
    hub.SetCopyright(text("Copyright"));
    hub.SetLyricist(text("Lyricist"));
    hub.SetMood(text("Mood"));
    hub.SetOriginalFilename(text("OriginalFilename"));
    hub.SetPreference(text("Preference"));
    hub.SetPublisher(text("Publisher"));
    hub.SetSituation(text("Situation"));
    hub.SetStudio(text("Studio"));
    hub.SetTempo(text("Tempo"));
    hub.SetMedia(text("Media"));
    hub.SetSoftwareSettings(text("SoftwareSettings"));
    hub.SetOriginalTitle(text("OriginalTitle"));
    hub.SetOriginalArtist(text("OriginalArtist"));
    hub.SetArtistURL("http://artist.example/");
    hub.SetAudioFileURL("http://file.example/");
    hub.SetOriginalLyricist(text("OriginalLyricist"));
    hub.SetAlbumSubtitle(text("AlbumSubtitle"));
    hub.SetLanguage("eng");
    hub.SetPartOfSeries(text("PartOfSeries"));
    hub.SetCatalogNumber(text("CatalogNumber"));
    hub.SetContentGroupDescription(text("ContentGroupDescription"));
    hub.SetCommercialURL("http://commercial.example/");
    hub.SetRadioStationURL("http://radio.example/");
    hub.SetPublisherURL("http://publisher.example/");
    hub.SetTIPL("producer\nSomeone");
    hub.SetTMCL("piano\nSomeone else");
    hub.SetOwner(text("Owner"));
    hub.SetProducedNotice(text("ProducedNotice"));
    hub.SetMusicBrainzRecordingID("mb-recording-1");
    hub.SetMusicBrainzAlbumID("mb-album-1");
    hub.SetMusicBrainzArtistID("mb-artist-1");
    hub.SetAcoustID_ID("acoustid-1");
    hub.SetAlbumID("album-id-1");
    hub.SetPUID("puid-1");
    hub.SetISRC("USRC17607839");
    hub.SetCurrentTrack(3);
    hub.SetTotalTrack(12);
    hub.SetCurrentCD(1);
    hub.SetTotalCD(2);
    hub.SetRating(204);
    hub.SetObscure(4);
    hub.SetQuality(3);
    hub.SetReleaseType(2);
    for (int number = 1; number <= 5; ++number)
        hub.SetCustomTagField(number, text("Custom") + QString::number(number));
    hub.SetRecordingDate({2004, 7, 21});
    hub.SetOriginalRecordingDate({1999});
    hub.SetTaggingTime({2026, 12, 13, 10, 20, 30});
    hub.SetReleaseDate({2005, 1, 2});
    const QString front = AWork + "/front.png", back = AWork + "/back.png";
    TestSupport::WriteFile(front, Picture('F'));
    TestSupport::WriteFile(back, Picture('B'));
    AHub.AddAPICItemToID3v2List(3, "Front", front);
    AHub.AddAPICItemToID3v2List(4, "Back", back);
}

} // namespace

TCaches MakeCaches(const QString& ACacheFolder, const QString& AWork)
{
    TOSKAudioFile hub;
    FillHub(hub, AWork);
    const TCaches caches{ACacheFolder + "/hub.ID32", ACacheFolder + "/hub.ID31", ACacheFolder + "/hub.L32"};
    hub.SaveID3v2CacheAsFile(caches.ID3v2, true);
    hub.SaveID3v1CacheAsFile(caches.ID3v1, false, false);
    hub.SaveLyrics3v2CacheAsFile(caches.Lyrics3);
    return caches;
}

void WriteDirectly(const TFormat& AFormat, const QString& AFile, const TCaches& ACaches)
{
    const QString apeCache = TThrededTagUpdateManager::ApeCacheName(ACaches.ID3v2);
    TOSKAudioFile file;
    const QString extension = AFormat.Extension;
    if (extension == "flac")
        file.WriteVorbisTagToFLACFileFromID3v2Tag(AFile, ACaches.ID3v2, false);
    else if (extension == "ogg")
        file.WriteVorbisTagToOGGFileFromID3v2Tag(AFile, ACaches.ID3v2, false);
    else if (extension == "opus")
        file.WriteVorbisTagToOpusFileFromID3v2Tag(AFile, ACaches.ID3v2, false);
    else if (extension == "m4a")
        file.WriteM4ATagToFileFromID3v2Tag(AFile, ACaches.ID3v2, false);
    else if (extension == "wma")
        file.WriteASFTagToWMAFileFromID3v2Tag(AFile, ACaches.ID3v2, QString());
    else if (extension == "wav")
        file.WriteTagToWAVFileFromID3v2Tag(AFile, ACaches.ID3v2, false);
    else if (extension == "mp3" && !AFormat.UseAPE2AndID3v2) {
        if (!file.LoadFromFile(AFile))
            throw EOSKTagLibraryError("cannot load " + AFile);
        file.ApplyID3AndLyricsTagsToMPEGFile(AFile, ACaches.ID3v2, ACaches.Lyrics3, ACaches.ID3v1);
    } else
        file.WriteAPETagToFileFromID3v2Tag(AFile, ACaches.ID3v1, ACaches.ID3v2, apeCache, false);
}

TProperties HubProperties(const QString& AWork)
{
    const TCaches caches = MakeCaches(AWork, AWork);
    TOSKAudioFile hub;
    EXPECT_TRUE(hub.LoadFromFile(caches.ID3v2));
    return Properties(hub);
}

TProperties Properties(const TOSKAudioFile& AFile)
{
    TProperties properties;
    for (const auto& [name, value] : AFile.NonEmptyCanonicalProperties())
        properties.insert(name, value);
    return properties;
}

void PrintTo(const TFormat& AFormat, std::ostream* AStream)
{
    *AStream << AFormat.Name;
}

QString Describe(const TProperties& AProperties)
{
    QStringList lines;
    for (auto it = AProperties.cbegin(); it != AProperties.cend(); ++it)
        lines << it.key() + "=" + it.value();
    return lines.join('\n');
}

namespace {

// mutagen opens the file as its format and counts the pictures of its tags; an MP3 with an APEv2
// tag is read as that tag.
const char* PictureCounter = R"PY(
import sys, mutagen
from mutagen.apev2 import APEv2, APENoHeaderError, BINARY
path, apev2 = sys.argv[1], sys.argv[2] == "apev2"
f = mutagen.File(path)
if f is None:
    sys.exit("mutagen does not know the file")
def ape_pictures(tags):
    return sum(1 for v in tags.values() if v.kind == BINARY)
if apev2:
    try:
        print(ape_pictures(APEv2(path)))
    except APENoHeaderError:
        print(0)
    sys.exit(0)
count = len(getattr(f, "pictures", []))
tags = f.tags
if tags is not None:
    if hasattr(tags, "getall"):
        count += len(tags.getall("APIC"))
    elif isinstance(tags, APEv2):
        count += ape_pictures(tags)
    else:
        for key in ("metadata_block_picture", "covr", "WM/Picture"):
            count += len(tags.get(key, []))
print(count)
)PY";

QString Md5Of(const QByteArray& AData)
{
    return QString::fromLatin1(QCryptographicHash::hash(AData, QCryptographicHash::Md5).toHex());
}

} // namespace

int PictureCount(const TFormat& AFormat, const QString& AFile)
{
    const auto result = TestSupport::RunPython(PictureCounter, {AFile, AFormat.UseAPE2AndID3v2 ? "apev2" : "native"});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    bool ok = false;
    const int count = result.StandardOutput.trimmed().toInt(&ok);
    return ok ? count : -1;
}

void ExpectIndependentReadersAccept(const TFormat& AFormat, const QString& AFile)
{
    EXPECT_GE(PictureCount(AFormat, AFile), 0) << "mutagen";
    const auto probe = TestSupport::Run("ffprobe", {"-v", "error", AFile});
    EXPECT_EQ(probe.ExitCode, 0) << "ffprobe: " << probe.StandardError.toStdString();
}

QString AudioFingerprint(const TFormat& AFormat, const QString& AFile)
{
    switch (AFormat.Audio) {
    case TAudioCheck::MPEGFrames:
    case TAudioCheck::PCM: {
        QStringList arguments = {"-v", "error", "-i", AFile, "-map", "0:a"};
        if (AFormat.Audio == TAudioCheck::MPEGFrames)
            arguments << "-c" << "copy";
        const auto result = TestSupport::Run("ffmpeg", arguments + QStringList{"-f", "md5", "-"});
        EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
        return QString::fromLatin1(result.StandardOutput.trimmed());
    }
    case TAudioCheck::FLACMD5: {
        const auto test = TestSupport::Run("flac", {"-t", "-s", AFile});
        EXPECT_EQ(test.ExitCode, 0) << test.StandardError.toStdString();
        const auto md5 = TestSupport::Run("metaflac", {"--show-md5sum", AFile});
        EXPECT_EQ(md5.ExitCode, 0) << md5.StandardError.toStdString();
        return QString::fromLatin1(md5.StandardOutput.trimmed());
    }
    case TAudioCheck::Bytes: {
        TOSKAudioFile file;
        EXPECT_TRUE(file.LoadFromFile(AFile));
        return Md5Of(TestSupport::ReadFile(AFile).mid(file.AudioStartPosition(), file.AudioDataSize()));
    }
    }
    return QString();
}

} // namespace TagContract
