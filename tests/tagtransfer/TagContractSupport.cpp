#include "TagContractSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

namespace TagContract {

namespace {

QString Tone(const QString& AWork, int ASampleRate)
{
    // Writes a one-second 440 Hz mono 16-bit tone for each sample rate once, then reuses it.
    // Bitexact and -map_metadata -1 keep encoder strings and metadata out of the WAV, so repeated
    // runs give the same bytes.
    const QString path = AWork + QString("/tone-%1.wav").arg(ASampleRate);
    if (!QFileInfo::exists(path)) {
        const auto result = TestSupport::Run(
            "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                       QString("sine=frequency=440:duration=1:sample_rate=%1").arg(ASampleRate), "-ac", "1",
                       "-c:a", "pcm_s16le", "-fflags", "+bitexact", "-map_metadata", "-1", path});
        // A failure is recorded but not fatal, and the path is returned either way. The encoder
        // that follows then reports the missing input.
        EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    }
    return path;
}

void Encode(const QString& AProgram, const QStringList& AArguments)
{
    // Failures carry the program name and its stderr. An ASSERT in a void helper ends only this
    // call, not MakeFixture or the test that called it.
    const auto result = TestSupport::Run(AProgram, AArguments);
    ASSERT_EQ(result.ExitCode, 0) << AProgram.toStdString() << ": " << result.StandardError.toStdString();
}

// A Monkey's Audio 3.99 file: descriptor, header, seek table and filler frames.
QByteArray MonkeyFile()
{
    // Descriptor and header together are 52 + 24 = 76 bytes, which is exactly the size of head, as
    // the byte counts written below say.
    QByteArray head(76, '\0');
    head.replace(0, 4, "MAC ");
    qToLittleEndian<quint16>(3990, head.data() + 4);
    qToLittleEndian<quint32>(52, head.data() + 8);    // descriptor bytes
    qToLittleEndian<quint32>(24, head.data() + 12);   // header bytes
    qToLittleEndian<quint32>(4, head.data() + 16);    // seek-table bytes
    qToLittleEndian<quint32>(20000, head.data() + 24); // frame-data bytes
    qToLittleEndian<quint16>(2000, head.data() + 52); // compression level
    qToLittleEndian<quint32>(73728, head.data() + 56); // blocks per frame
    // 3990 is the "3.99" of the heading comment, written as an integer.
    qToLittleEndian<quint32>(44100, head.data() + 60); // blocks of the final frame
    qToLittleEndian<quint32>(1, head.data() + 64);    // frames
    qToLittleEndian<quint16>(16, head.data() + 68);
    qToLittleEndian<quint16>(1, head.data() + 70);
    qToLittleEndian<quint32>(44100, head.data() + 72);
    // The seek table's one entry is 80 = 76 + 4, the offset just after head and table, where the
    // 20000 filler bytes start. The whole file is 76 + 4 + 20000 = 20080 bytes.
    QByteArray table(4, '\0');
    qToLittleEndian<quint32>(80, table.data());
    return head + table + QByteArray(20000, '\x33');
}

// A small PNG of one colour: a picture every decoder reads (ffprobe opens attached pictures).
QByteArray Picture(char AFill)
{
    // The colour depends on AFill, so 'F' and 'B' give different pixels and therefore different
    // PNG bytes and hashes for the front and back pictures.
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(qRgb(AFill, 255 - AFill, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // QImage::save writes the PNG into bytes in memory through the buffer; if saving fails the
    // array stays empty.
    image.save(&buffer, "PNG");
    return bytes;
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
    // The list is built on the first call as a function-local static and returned by reference, so
    // every call sees the same rows in the same order. Only the MP3WithAPEv2 row sets
    // UseAPE2AndID3v2, which switches an MP3 to the APEv2 writer and reader.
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
    // The Monkey's Audio row is synthesised by MonkeyFile with no encoder run; every other row
    // encodes the shared tone. WMA, AAC and M4A take the 22050 Hz tone, all others the 44100 Hz
    // one.
    const QString extension = AFormat.Extension;
    const QString wav = Tone(AWork, extension == "wma" || extension == "aac" || extension == "m4a" ? 22050 : 44100);
    // An extension matched by no branch, which in Formats is only "wav", gets a 16-bit PCM copy of
    // the tone through ffmpeg.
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
    // Each canonical property gets a value unlike every other, so a value landing in the wrong
    // field of some tag shows up against the expected tables. Free-text values are the property
    // name plus text's suffix: text("Title") starts with "Title".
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
    // URLs are plain ASCII and arrive unchanged under each family's own key, e.g. WOAR in ID3v2,
    // K2_ArtistURL in APEv2 and AUTHORURL in Vorbis.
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
    // Role and name are separated by CR LF. mutagen shows the ID3v2 frames as "producer:Someone".
    // APEv2, Vorbis, ASF and INFO keep the pair as one text, listed with the break escaped as
    // "\r\n". MP4 holds the pair as two items.
    hub.SetTIPL("producer\r\nSomeone");
    hub.SetTMCL("piano\r\nSomeone else");
    hub.SetOwner(text("Owner"));
    hub.SetProducedNotice(text("ProducedNotice"));
    hub.SetMusicBrainzRecordingID("mb-recording-1");
    hub.SetMusicBrainzAlbumID("mb-album-1");
    hub.SetMusicBrainzArtistID("mb-artist-1");
    hub.SetAcoustID_ID("acoustid-1");
    hub.SetAlbumID("album-id-1");
    hub.SetPUID("puid-1");
    hub.SetISRC("USRC17607839");
    // Numbers meet as pairs in most tables: track 3 of 12 reads "3/12" and CD 1 of 2 reads "1/2".
    // ASF instead splits the track into WM/TrackNumber "3" and TRACKTOTAL "12".
    hub.SetCurrentTrack(3);
    hub.SetTotalTrack(12);
    hub.SetCurrentCD(1);
    hub.SetTotalCD(2);
    // The rating 204 appears as "POPM:Default=204" in ID3v2. APEv2 and Vorbis hold "Default=204"
    // as their K2 rating value, while ASF holds the bare "204".
    hub.SetRating(204);
    hub.SetObscure(4);
    hub.SetQuality(3);
    hub.SetReleaseType(2);
    for (int number = 1; number <= 5; ++number)
        hub.SetCustomTagField(number, text("Custom") + QString::number(number));
    // The recording date is a full day and the original recording date only a year, so the tables
    // show a full date for the one and a bare year for the other.
    hub.SetRecordingDate({2004, 7, 21});
    hub.SetOriginalRecordingDate({1999});
    hub.SetTaggingTime({2026, 12, 13, 10, 20, 30});
    hub.SetReleaseDate({2005, 1, 2});
    // The pictures are handed over as file paths in the work folder: the front cover as type 3 and
    // the back cover as type 4, each with its own fill and therefore its own hash.
    const QString front = AWork + "/front.png", back = AWork + "/back.png";
    TestSupport::WriteFile(front, Picture('F'));
    TestSupport::WriteFile(back, Picture('B'));
    AHub.AddAPICItemToID3v2List(3, "Front", front);
    AHub.AddAPICItemToID3v2List(4, "Back", back);
}

} // namespace

// Fills a fresh hub and saves it as three cache files in ACacheFolder; the returned paths are what
// WriteDirectly reads. Pictures go to AWork, so both folders may be the same one, as in
// HubProperties.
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

// Dispatches on extension. FLAC, Ogg and Opus get Vorbis comments, M4A gets MP4 items, WMA gets
// ASF attributes, and WAV gets its own writer. A plain MP3 gets ID3v2 with Lyrics3 and ID3v1. The
// rest (the APEv2 MP3, AAC, Musepack, WavPack and Monkey's Audio) get an APEv2 tag.
void WriteDirectly(const TFormat& AFormat, const QString& AFile, const TCaches& ACaches)
{
    // The APEv2 cache name is derived from the ID3v2 cache path; only the APEv2 branch uses it.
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
        // The MPEG path needs the file loaded before tags are applied. A load failure is thrown as
        // the library's error type instead of being recorded, which ends the calling test.
        if (!file.LoadFromFile(AFile))
            throw EOSKTagLibraryError("cannot load " + AFile);
        file.ApplyID3AndLyricsTagsToMPEGFile(AFile, ACaches.ID3v2, ACaches.Lyrics3, ACaches.ID3v1);
    } else
        file.WriteAPETagToFileFromID3v2Tag(AFile, ACaches.ID3v1, ACaches.ID3v2, apeCache, false);
}

TProperties HubProperties(const QString& AWork)
{
    // The hub is saved and then loaded back from its own ID3v2 cache. The properties returned are
    // therefore what the cache carries, not simply what FillHub set.
    const TCaches caches = MakeCaches(AWork, AWork);
    TOSKAudioFile hub;
    EXPECT_TRUE(hub.LoadFromFile(caches.ID3v2));
    return Properties(hub);
}

// Copies the non-empty canonical properties by name. An empty property never appears, so a lost
// field shows up as a missing line in Describe's output.
TProperties Properties(const TOSKAudioFile& AFile)
{
    TProperties properties;
    for (const auto& [name, value] : AFile.NonEmptyCanonicalProperties())
        properties.insert(name, value);
    return properties;
}

// gtest finds this overload by argument-dependent lookup when it prints a TFormat in messages; it
// prints only the format's name.
void PrintTo(const TFormat& AFormat, std::ostream* AStream)
{
    *AStream << AFormat.Name;
}

// Produces one "name=value" line per property, in the container's iteration order, so failure
// messages are readable.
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
    // Produces the same lowercase hex digest that hashlib prints, used here to compare audio byte
    // ranges.
    return QString::fromLatin1(QCryptographicHash::hash(AData, QCryptographicHash::Md5).toHex());
}

// mutagen's view of every text field, one "key=value" line per value; argv[2] names the tag
// ("id3", "apev2", "vorbis", "mp4", "asf").
const char* FieldLister = R"PY(
import sys, mutagen
from mutagen.apev2 import APEv2, APENoHeaderError, BINARY
path, kind = sys.argv[1], sys.argv[2]
def add(key, value):
    print(("%s=%s" % (key, value)).replace("\r", "\\r").replace("\n", "\\n"))
if kind == "apev2":
    try:
        tags = APEv2(path)
    except APENoHeaderError:
        tags = {}
    for key, value in tags.items():
        if value.kind != BINARY:
            for text in value:
                add(key, text)
    sys.exit(0)
tags = mutagen.File(path).tags or {}
if kind == "id3":
    for frame in tags.values():
        fid = frame.FrameID
        key = fid + ":" + frame.desc if fid in ("TXXX", "WXXX", "COMM", "USLT") else fid
        if fid == "APIC":
            continue
        elif fid == "POPM":
            add("POPM:" + frame.email, frame.rating)
        elif fid == "UFID":
            add("UFID:" + frame.owner, frame.data.decode("utf-8", "replace"))
        elif hasattr(frame, "people"):
            for role, who in frame.people:
                add(key, role + ":" + who)
        elif hasattr(frame, "url"):
            add(key, frame.url)
        elif isinstance(frame.text, str):
            add(key, frame.text)
        else:
            for text in frame.text:
                add(key, text)
elif kind == "mp4":
    for key, values in tags.items():
        for value in (values if isinstance(values, list) else [values]):
            if key == "covr":
                continue
            if isinstance(value, tuple):
                value = "%d/%d" % value
            elif isinstance(value, bytes):
                value = value.decode("utf-8")
            elif isinstance(value, bool):
                value = int(value)
            add(key, value)
elif kind == "asf":
    for key, values in tags.as_dict().items():
        for value in values:
            if key != "WM/Picture":
                add(key, value.value)
else:
    for key, value in tags:
        if key.upper() != "METADATA_BLOCK_PICTURE":
            add(key.upper(), value)
)PY";

// Picks FieldLister's argv[2]. For example, MP3WithID3v2 and WAV give "id3", while MP3WithAPEv2,
// AAC, Musepack, WavPack and Monkey's Audio all fall through to "apev2".
QString FieldKind(const TFormat& AFormat)
{
    const QString extension = AFormat.Extension;
    if ((extension == "mp3" && !AFormat.UseAPE2AndID3v2) || extension == "wav")
        return "id3";
    if (extension == "flac" || extension == "ogg" || extension == "opus")
        return "vorbis";
    if (extension == "m4a")
        return "mp4";
    if (extension == "wma")
        return "asf";
    return "apev2";
}

} // namespace

QStringList IndependentFields(const TFormat& AFormat, const QString& AFile)
{
    // FieldLister prints one "key=value" line per value, with CR and LF escaped. ID3v2 user texts,
    // comments and lyrics are keyed with their description, and pictures are skipped.
    const auto listed = TestSupport::RunPython(FieldLister, {AFile, FieldKind(AFormat)});
    EXPECT_EQ(listed.ExitCode, 0) << listed.StandardError.toStdString();
    QStringList fields = QString::fromUtf8(listed.StandardOutput).split('\n', Qt::SkipEmptyParts);
    // For WAV the container's own tags are added. In flat form with separator "_" and no header, a
    // line reads format_tags_title="..."; the prefix and one pair of surrounding quotes are
    // removed, giving "INFO:title=...". section('=', 1) keeps everything after the first "=", so
    // values that contain "=" stay whole.
    if (QString(AFormat.Extension) == "wav") {
        const auto probe = TestSupport::Run("ffprobe", {"-v", "error", "-show_entries", "format_tags", "-of",
                                                        "flat=s=_:h=0", AFile});
        EXPECT_EQ(probe.ExitCode, 0) << probe.StandardError.toStdString();
        // Any ffprobe complaint at error level fails the check, not only a nonzero exit.
        EXPECT_EQ(probe.StandardError, QByteArray());
        for (const QString& line : QString::fromUtf8(probe.StandardOutput).split('\n', Qt::SkipEmptyParts)) {
            const QString key = line.section('=', 0, 0).remove("format_tags_");
            QString value = line.section('=', 1);
            if (value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            fields << "INFO:" + key + "=" + value;
        }
    }
    return fields;
}

namespace {

// The contract's hub as each tag family holds it, "key=value" as IndependentFields gives it. The
// recording date of the ID3v2 rows is checked in the WAV row: the MP3 is saved in the compatible
// mode, whose TYER holds the whole date, which mutagen does not read as a date.
// ID3v2 frames as mutagen names them (user texts, comments and lyrics with their description).
const char* const ID3v2Fields[] = {
    "TIT2=Title Ω ✓", "TIT3=SubTitle Ω ✓", "TPE1=Artist Ω ✓", "TXXX:#Telvane2 AlbumArtist=AlbumArtist Ω ✓",
    "TPE2=AlbumArtist Ω ✓", "TXXX:#Telvane Multiple Artists=MultipleArtists Ω ✓", "TALB=Album Ω ✓", "TPE4=Remix Ω ✓",
    "TXXX:#Telvane Comment=Comment Ω ✓", "COMM:=Comment Ω ✓", "TCON=Genre Ω ✓",
    "USLT:Unsynchronized Lyrics=Lyrics Ω ✓", "TXXX:#Telvane Album Artist Sort Order=AlbumArtistSortOrder Ω ✓",
    "TKEY=Am", "TSOA=AlbumSortOrder Ω ✓", "TSOP=ArtistSortOrder Ω ✓", "TSOT=TitleSortOrder Ω ✓",
    "TXXX:ENSEMBLE=BandOrchestra Ω ✓", "COMM:MusicMatch_Bio=Biography Ω ✓", "TBPM=120", "TCOM=Composer Ω ✓",
    "TPE3=Conductor Ω ✓", "TENC=EncodedBy Ω ✓", "TCOP=Copyright Ω ✓", "TEXT=Lyricist Ω ✓", "TMOO=Mood Ω ✓",
    "TOFN=OriginalFilename Ω ✓", "COMM:MusicMatch_Preference=Preference Ω ✓", "TPUB=Publisher Ω ✓",
    "COMM:MusicMatch_Situation=Situation Ω ✓", "COMM:MusicMatch_Tempo=Tempo Ω ✓", "TMED=Media Ω ✓",
    "TSSE=SoftwareSettings Ω ✓", "TOAL=OriginalTitle Ω ✓", "TOPE=OriginalArtist Ω ✓", "WOAR=http://artist.example/",
    "WOAF=http://file.example/", "TOLY=OriginalLyricist Ω ✓", "TSST=AlbumSubtitle Ω ✓", "TLAN=eng",
    "TXXX:#Telvane2 PartOfSeries=PartOfSeries Ω ✓", "COMM:Catalog Number=CatalogNumber Ω ✓",
    "TIT1=ContentGroupDescription Ω ✓", "WCOM=http://commercial.example/", "WORS=http://radio.example/",
    "WPUB=http://publisher.example/", "TIPL=producer:Someone", "TMCL=piano:Someone else", "TOWN=Owner Ω ✓",
    "TPRO=ProducedNotice Ω ✓", "UFID:http://musicbrainz.org=mb-recording-1",
    "TXXX:MusicBrainz Recording Id=mb-recording-1", "TXXX:MusicBrainz Album Id=mb-album-1",
    "TXXX:MusicBrainz Artist Id=mb-artist-1", "TXXX:Acoustid Id=acoustid-1", "TXXX:#Telvane AlbumID=album-id-1",
    "TXXX:MusicIP PUID=puid-1", "TSRC=USRC17607839", "TRCK=3/12", "TPOS=1/2", "POPM:Default=204",
    "TXXX:#Telvane Obscure=4", "COMM:Songs-DB_Preference=Good copy", "TXXX:#Telvane2 ReleaseType=2",
    "TXXX:#Telvane Custom Field 1=Custom Ω ✓1", "TXXX:#Telvane Custom Field 2=Custom Ω ✓2",
    "TXXX:#Telvane Custom Field 3=Custom Ω ✓3", "TXXX:#Telvane Custom Field 4=Custom Ω ✓4",
    "TXXX:#Telvane Custom Field 5=Custom Ω ✓5", "TDOR=1999", "TDTG=2026-12-13 10:20:30", "TDRL=2005-01-02",
    "TSO2=AlbumArtistSortOrder Ω ✓"
};

// APEv2 items.
const char* const APEv2Fields[] = {
    "Artist=Artist Ω ✓", "Title=Title Ω ✓", "Album=Album Ω ✓", "Comment=Comment Ω ✓", "Genre=Genre Ω ✓",
    "K2_Lyrics=Lyrics Ω ✓", "Lyrics=Lyrics Ω ✓", "Subtitle=SubTitle Ω ✓", "K2_AlbumArtist=AlbumArtist Ω ✓",
    "Album Artist=AlbumArtist Ω ✓", "K2_Remix=Remix Ω ✓", "K2_ArtistSortOrder=ArtistSortOrder Ω ✓",
    "K2_AlbumSortOrder=AlbumSortOrder Ω ✓", "K2_TitleSortOrder=TitleSortOrder Ω ✓",
    "K2_AlbumArtistSO=AlbumArtistSortOrder Ω ✓", "K2_BandOrchestra=BandOrchestra Ω ✓", "Bibliography=Biography Ω ✓",
    "BPM=120", "Composer=Composer Ω ✓", "Conductor=Conductor Ω ✓", "Copyright=Copyright Ω ✓",
    "Publisher=Publisher Ω ✓", "Language=eng", "K2_EncodedBy=EncodedBy Ω ✓", "EncodedBy=EncodedBy Ω ✓",
    "ISRC=USRC17607839", "K2_Lyricist=Lyricist Ω ✓", "K2_Mood=Mood Ω ✓", "Mood=Mood Ω ✓",
    "K2_OriginalFilename=OriginalFilename Ω ✓", "K2_Preference=Preference Ω ✓", "K2_Situation=Situation Ω ✓",
    "K2_Tempo=Tempo Ω ✓", "K2_OriginalTitle=OriginalTitle Ω ✓", "K2_OriginalArtist=OriginalArtist Ω ✓",
    "K2_ArtistURL=http://artist.example/", "K2_AudioFileURL=http://file.example/",
    "K2_OriginalLyricist=OriginalLyricist Ω ✓", "K2_PartOfSeries=PartOfSeries Ω ✓", "K2_Media=Media Ω ✓",
    "K2_SoftwareSettings=SoftwareSettings Ω ✓", "K2_ContentGroupDescription=ContentGroupDescription Ω ✓",
    "K2_CommercialURL=http://commercial.example/", "K2_RadioStationURL=http://radio.example/",
    "K2_PublisherURL=http://publisher.example/", "K2_TIPL=producer\\r\\nSomeone", "K2_TMCL=piano\\r\\nSomeone else",
    "K2_ProducedNotice=ProducedNotice Ω ✓", "K2_CatalogNumber=CatalogNumber Ω ✓",
    "K2_MultipleArtists=MultipleArtists Ω ✓", "Record Location=Studio Ω ✓", "K2_SetSubtitle=AlbumSubtitle Ω ✓",
    "K2_AlbumGUID=album-id-1", "K2_FileOwner=Owner Ω ✓", "Track=3/12", "K2_CD=1/2", "Disc=1/2", "K2_Obscure=4",
    "K2_ReleaseType=2", "K2_Quality=3", "Year=2004-07-21", "K2_ReleaseYear=2005-01-02",
    "K2_OriginalRecordingDate=1999", "K2_Custom1=Custom Ω ✓1", "K2_Custom2=Custom Ω ✓2", "K2_Custom3=Custom Ω ✓3",
    "K2_Custom4=Custom Ω ✓4", "K2_Custom5=Custom Ω ✓5", "InitialKey=Am", "Musicip_Puid=puid-1",
    "Acoustid_Id=acoustid-1", "Musicbrainz_Artistid=mb-artist-1", "Musicbrainz_Albumid=mb-album-1",
    "Musicbrainz_Trackid=mb-recording-1", "K2_Rating=Default=204", "ENSEMBLE=BandOrchestra Ω ✓"
};

// Vorbis comments (names upper-cased).
const char* const VorbisFields[] = {
    "K2_OBSCURE=4", "K2_RELEASE_TYPE=2", "K2_QUALITY=3", "TITLE=Title Ω ✓", "K2_MULTIPLE_ARTISTS=MultipleArtists Ω ✓",
    "ARTIST=Artist Ω ✓", "ALBUM=Album Ω ✓", "COMMENT=Comment Ω ✓", "GENRE=Genre Ω ✓", "LYRICS=Lyrics Ω ✓",
    "PART=SubTitle Ω ✓", "ALBUM ARTIST=AlbumArtist Ω ✓", "ALBUMARTIST=AlbumArtist Ω ✓", "VERSION=Remix Ω ✓",
    "ARTISTSORT=ArtistSortOrder Ω ✓", "ALBUMSORTORDER=AlbumSortOrder Ω ✓", "TITLESORTORDER=TitleSortOrder Ω ✓",
    "ENSEMBLE=BandOrchestra Ω ✓", "BIOGRAPHY=Biography Ω ✓", "BPM=120", "COMPOSER=Composer Ω ✓",
    "CONDUCTOR=Conductor Ω ✓", "COPYRIGHT=Copyright Ω ✓", "ENCODED-BY=EncodedBy Ω ✓", "LYRICIST=Lyricist Ω ✓",
    "MOOD=Mood Ω ✓", "ORIGINALFILENAME=OriginalFilename Ω ✓", "PREFERENCE=Preference Ω ✓", "PUBLISHER=Publisher Ω ✓",
    "SITUATION=Situation Ω ✓", "LOCATION=Studio Ω ✓", "TEMPO=Tempo Ω ✓", "ORIGINALTITLE=OriginalTitle Ω ✓",
    "ORIGINALARTIST=OriginalArtist Ω ✓", "AUTHORURL=http://artist.example/", "AUDIOFILEURL=http://file.example/",
    "ORIGINALLYRICIST=OriginalLyricist Ω ✓", "LANGUAGE=eng", "ALBUMARTISTSORT=AlbumArtistSortOrder Ω ✓",
    "K2_PART_OF_SERIES=PartOfSeries Ω ✓", "ALBUMSUBTITLE=AlbumSubtitle Ω ✓", "K2_ALBUM_GUID=album-id-1",
    "SOURCEMEDIA=Media Ω ✓", "ENCODING=SoftwareSettings Ω ✓", "CONTENTGROUPDESCRIPTION=ContentGroupDescription Ω ✓",
    "COMMERCIALURL=http://commercial.example/", "RADIOSTATIONURL=http://radio.example/",
    "PUBLISHERURL=http://publisher.example/", "INVOLVEDPEOPLES=producer\\r\\nSomeone",
    "MUSICIANCREDITS=piano\\r\\nSomeone else", "FILEOWNER=Owner Ω ✓", "PRODUCEDNOTICE=ProducedNotice Ω ✓",
    "TRACKNUMBER=3/12", "DISCNUMBER=1/2", "K2_RATING=Default=204", "DATE=2004-07-21", "RELEASEYEAR=2005-01-02",
    "ORIGYEAR=1999", "LABELNO=CatalogNumber Ω ✓", "ISRC=USRC17607839", "K2_CUSTOM_1=Custom Ω ✓1",
    "K2_CUSTOM_2=Custom Ω ✓2", "K2_CUSTOM_3=Custom Ω ✓3", "K2_CUSTOM_4=Custom Ω ✓4", "K2_CUSTOM_5=Custom Ω ✓5",
    "INITIALKEY=Am", "MUSICIP_PUID=puid-1", "MUSICBRAINZ_ALBUMID=mb-album-1", "MUSICBRAINZ_ARTISTID=mb-artist-1",
    "MUSICBRAINZ_TRACKID=mb-recording-1"
};

// MP4 items, free-form items as "----:mean:name".
const char* const MP4Fields[] = {
    "©nam=Title Ω ✓", "©ART=Artist Ω ✓", "©too=SoftwareSettings Ω ✓", "©alb=Album Ω ✓", "©day=2004-07-21",
    "©gen=Genre Ω ✓", "trkn=3/12", "tmpo=120", "disk=1/2", "k2ra=Default=204", "soaa=AlbumArtistSortOrder Ω ✓",
    "©cmt=Comment Ω ✓", "©lyr=Lyrics Ω ✓", "orch=BandOrchestra Ω ✓", "©wrt=Composer Ω ✓", "cond=Conductor Ω ✓",
    "cprt=Copyright Ω ✓", "©enc=EncodedBy Ω ✓", "lyrt=Lyricist Ω ✓", "mood=Mood Ω ✓", "©ope=OriginalArtist Ω ✓",
    "aurl=http://artist.example/", "surl=http://file.example/", "olyr=OriginalLyricist Ω ✓",
    "©grp=ContentGroupDescription Ω ✓", "rurl=http://radio.example/", "temp=Tempo Ω ✓", "tit3=SubTitle Ω ✓",
    "aART=AlbumArtist Ω ✓", "remx=Remix Ω ✓", "also=AlbumSortOrder Ω ✓", "arso=ArtistSortOrder Ω ✓",
    "tiso=TitleSortOrder Ω ✓", "biog=Biography Ω ✓", "orfn=OriginalFilename Ω ✓", "pref=Preference Ω ✓",
    "situ=Situation Ω ✓", "stud=Studio Ω ✓", "otit=OriginalTitle Ω ✓", "mlng=eng", "pose=PartOfSeries Ω ✓",
    "rely=2005-01-02", "oyer=1999", "tipl=producer", "tipl=Someone", "tmcl=piano", "tmcl=Someone else",
    "astt=AlbumSubtitle Ω ✓", "agui=album-id-1", "tmed=Media Ω ✓", "curl=http://commercial.example/",
    "owne=Owner Ω ✓", "pron=ProducedNotice Ω ✓", "purl=http://publisher.example/", "muar=MultipleArtists Ω ✓",
    "tkey=Am", "puid=puid-1", "cat#=CatalogNumber Ω ✓", "kcf1=Custom Ω ✓1", "kcf2=Custom Ω ✓2", "kcf3=Custom Ω ✓3",
    "kcf4=Custom Ω ✓4", "kcf5=Custom Ω ✓5", "----:com.apple.iTunes:LABEL=Publisher Ω ✓",
    "----:com.apple.iTunes:ISRC=USRC17607839", "----:com.apple.iTunes:Acoustid Id=acoustid-1",
    "----:com.apple.iTunes:MusicBrainz Artist Id=mb-artist-1",
    "----:com.apple.iTunes:MusicBrainz Album Id=mb-album-1",
    "----:com.apple.iTunes:MusicBrainz Track Id=mb-recording-1", "----:com.apple.iTunes:ENSEMBLE=BandOrchestra Ω ✓"
};

// ASF attributes.
const char* const ASFFields[] = {
    "Title=Title Ω ✓", "Author=Artist Ω ✓", "Copyright=Copyright Ω ✓", "Description=Comment Ω ✓",
    "WM/EncodingSettings=SoftwareSettings Ω ✓", "WM/AlbumTitle=Album Ω ✓", "WM/Genre=Genre Ω ✓",
    "WM/Lyrics=Lyrics Ω ✓", "WM/SubTitle=SubTitle Ω ✓", "WM/AlbumArtist=AlbumArtist Ω ✓", "WM/ModifiedBy=Remix Ω ✓",
    "WM/ArtistSortOrder=ArtistSortOrder Ω ✓", "WM/AlbumSortOrder=AlbumSortOrder Ω ✓",
    "WM/TitleSortOrder=TitleSortOrder Ω ✓", "K2/BandOrchestra=BandOrchestra Ω ✓", "K2/Biography=Biography Ω ✓",
    "WM/BeatsPerMinute=120", "WM/Composer=Composer Ω ✓", "WM/Conductor=Conductor Ω ✓", "WM/EncodedBy=EncodedBy Ω ✓",
    "WM/Writer=Lyricist Ω ✓", "WM/Mood=Mood Ω ✓", "WM/OriginalFilename=OriginalFilename Ω ✓",
    "K2/Preference=Preference Ω ✓", "WM/Publisher=Publisher Ω ✓", "K2/Situation=Situation Ω ✓",
    "K2/Studio=Studio Ω ✓", "K2/Tempo=Tempo Ω ✓", "WM/OriginalAlbumTitle=OriginalTitle Ω ✓",
    "WM/OriginalArtist=OriginalArtist Ω ✓", "WM/AuthorURL=http://artist.example/",
    "WM/AudioFileURL=http://file.example/", "WM/OriginalLyricist=OriginalLyricist Ω ✓", "WM/Language=eng",
    "K2/PartOfSeries=PartOfSeries Ω ✓", "WM/SetSubTitle=AlbumSubtitle Ω ✓", "K2/AlbumGUID=album-id-1",
    "WM/Media=Media Ω ✓", "WM/ContentGroupDescription=ContentGroupDescription Ω ✓",
    "CopyrightURL=http://commercial.example/", "K2/RadioStationURL=http://radio.example/",
    "K2/PublisherURL=http://publisher.example/", "K2/IPL=producer\\r\\nSomeone", "K2/MCL=piano\\r\\nSomeone else",
    "WM/ISRC=USRC17607839", "K2/Catalog=CatalogNumber Ω ✓", "K2/FileOwner=Owner Ω ✓",
    "K2/ProducedNotice=ProducedNotice Ω ✓", "WM/TrackNumber=3", "TRACKTOTAL=12", "WM/PartOfSet=1/2",
    "K2/AlbumArtistSo=AlbumArtistSortOrder Ω ✓", "K2/Rating=204", "K2/Obscure=4", "K2/ReleaseType=2", "K2/Quality=3",
    "K2/RecordingYear=2004-07-21", "WM/Year=2005-01-02", "WM/OriginalReleaseYear=1999",
    "K2/MultipleArtists=MultipleArtists Ω ✓", "K2/Custom1=Custom Ω ✓1", "K2/Custom2=Custom Ω ✓2",
    "K2/Custom3=Custom Ω ✓3", "K2/Custom4=Custom Ω ✓4", "K2/Custom5=Custom Ω ✓5", "WM/InitialKey=Am",
    "MusicIP/PUID=puid-1", "MusicBrainz/Artist Id=mb-artist-1", "MusicBrainz/Album Id=mb-album-1",
    "MusicBrainz/Track Id=mb-recording-1", "ENSEMBLE=BandOrchestra Ω ✓"
};

// A WAV file's own: the recording date in its ID3v2 chunk (a 2.4 tag), and the INFO list as ffprobe reads it.
const char* const WAVOwnFields[] = {
    "TDRC=2004-07-21", "INFO:title=Title Ω ✓", "INFO:artist=Artist Ω ✓", "INFO:encoder=SoftwareSettings Ω ✓",
    "INFO:album=Album Ω ✓", "INFO:genre=Genre Ω ✓", "INFO:TRKN=3/12", "INFO:track=3", "INFO:IBPM=120",
    "INFO:DISC=1/2", "INFO:CATN=CatalogNumber Ω ✓", "INFO:ISRC=USRC17607839", "INFO:IRTD=204", "INFO:OBSC=4",
    "INFO:AARS=AlbumArtistSortOrder Ω ✓", "INFO:comment=Comment Ω ✓", "INFO:LYRI=Lyrics Ω ✓",
    "INFO:BAOR=BandOrchestra Ω ✓", "INFO:IMUS=Composer Ω ✓", "INFO:COND=Conductor Ω ✓",
    "INFO:copyright=Copyright Ω ✓", "INFO:encoded_by=EncodedBy Ω ✓", "INFO:IWRI=Lyricist Ω ✓", "INFO:MOOD=Mood Ω ✓",
    "INFO:ICMS=Publisher Ω ✓", "INFO:ORAR=OriginalArtist Ω ✓", "INFO:WART=http://artist.example/",
    "INFO:WAFL=http://file.example/", "INFO:OLYR=OriginalLyricist Ω ✓", "INFO:CGDE=ContentGroupDescription Ω ✓",
    "INFO:WRST=http://radio.example/", "INFO:TMPO=Tempo Ω ✓", "INFO:SUBT=SubTitle Ω ✓", "INFO:IAAR=AlbumArtist Ω ✓",
    "INFO:REMX=Remix Ω ✓", "INFO:RELT=2", "INFO:ALBS=AlbumSortOrder Ω ✓", "INFO:ARTS=ArtistSortOrder Ω ✓",
    "INFO:TITS=TitleSortOrder Ω ✓", "INFO:BIOG=Biography Ω ✓", "INFO:ORFN=OriginalFilename Ω ✓",
    "INFO:PREF=Preference Ω ✓", "INFO:SITU=Situation Ω ✓", "INFO:ISTD=Studio Ω ✓", "INFO:ORTI=OriginalTitle Ω ✓",
    "INFO:language=eng", "INFO:PAOS=PartOfSeries Ω ✓", "INFO:date=2004-07-21", "INFO:QUAL=3",
    "INFO:ALSU=AlbumSubtitle Ω ✓", "INFO:ORGY=1999", "INFO:ALBI=album-id-1", "INFO:IMED=Media Ω ✓",
    "INFO:WCOM=http://commercial.example/", "INFO:OWNE=Owner Ω ✓", "INFO:IPRO=ProducedNotice Ω ✓",
    "INFO:WPUB=http://publisher.example/", "INFO:TIPL=producer\\r\\nSomeone", "INFO:TMCL=piano\\r\\nSomeone else",
    "INFO:MART=MultipleArtists Ω ✓", "INFO:KCF1=Custom Ω ✓1", "INFO:KCF2=Custom Ω ✓2", "INFO:KCF3=Custom Ω ✓3",
    "INFO:KCF4=Custom Ω ✓4", "INFO:KCF5=Custom Ω ✓5", "INFO:TKEY=Am", "INFO:PUID=puid-1"
};

// Turns a fixed array of UTF-8 literals into a QStringList. N is deduced from the array, so the
// tables need no length kept beside them.
template <size_t N>
QStringList Lines(const char* const (&AFields)[N])
{
    QStringList lines;
    for (const char* field : AFields)
        lines << QString::fromUtf8(field);
    return lines;
}

} // namespace

QStringList ExpectedIndependentFields(const TFormat& AFormat)
{
    const QString kind = FieldKind(AFormat);
    // WAV is tested before the family because FieldKind also calls it "id3". Its expectation is
    // the ID3v2 table plus WAVOwnFields, which add the recording date as TDRC and the whole INFO
    // list.
    if (QString(AFormat.Extension) == "wav")
        return Lines(ID3v2Fields) + Lines(WAVOwnFields);
    if (kind == "id3")
        return Lines(ID3v2Fields);
    if (kind == "vorbis")
        return Lines(VorbisFields);
    if (kind == "mp4")
        return Lines(MP4Fields);
    if (kind == "asf")
        return Lines(ASFFields);
    return Lines(APEv2Fields);
}

int PictureCount(const TFormat& AFormat, const QString& AFile)
{
    // "apev2" mode counts only the binary items of the APEv2 tag, or 0 when there is none. Native
    // mode adds FLAC picture blocks to APIC frames, APEv2 binary items, or the Vorbis, MP4 and ASF
    // picture keys.
    const auto result = TestSupport::RunPython(PictureCounter, {AFile, AFormat.UseAPE2AndID3v2 ? "apev2" : "native"});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    bool ok = false;
    const int count = result.StandardOutput.trimmed().toInt(&ok);
    // If the output is not a number, -1 is returned. This happens, for example, when mutagen does
    // not recognise the file and the script exits with a message instead of a count.
    return ok ? count : -1;
}

void ExpectIndependentReadersAccept(const TFormat& AFormat, const QString& AFile)
{
    // A file counts as accepted when mutagen opens it, giving a count of 0 or more, and ffprobe
    // exits 0 with nothing printed at error level.
    EXPECT_GE(PictureCount(AFormat, AFile), 0) << "mutagen";
    const auto probe = TestSupport::Run("ffprobe", {"-v", "error", AFile});
    EXPECT_EQ(probe.ExitCode, 0) << "ffprobe: " << probe.StandardError.toStdString();
    EXPECT_EQ(probe.StandardError.toStdString(), "") << "ffprobe";
}

QString AudioFingerprint(const TFormat& AFormat, const QString& AFile)
{
    // Returns a string that stays the same as long as the audio is unchanged, computed the way the
    // format's check kind says.
    switch (AFormat.Audio) {
    case TAudioCheck::MPEGFrames:
    case TAudioCheck::PCM: {
        QStringList arguments = {"-v", "error", "-i", AFile, "-map", "0:a"};
        // With -c copy the MP3 frames are hashed without decoding, so a change in any frame shows.
        // PCM decodes first and hashes the samples. ffmpeg's md5 output is one line, "MD5=" plus
        // the digest.
        if (AFormat.Audio == TAudioCheck::MPEGFrames)
            arguments << "-c" << "copy";
        const auto result = TestSupport::Run("ffmpeg", arguments + QStringList{"-f", "md5", "-"});
        EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
        return QString::fromLatin1(result.StandardOutput.trimmed());
    }
    case TAudioCheck::FLACMD5: {
        // flac -t decodes the file and checks it against its stored MD5; metaflac then prints that
        // stored MD5 of the unencoded samples.
        const auto test = TestSupport::Run("flac", {"-t", "-s", AFile});
        EXPECT_EQ(test.ExitCode, 0) << test.StandardError.toStdString();
        const auto md5 = TestSupport::Run("metaflac", {"--show-md5sum", AFile});
        EXPECT_EQ(md5.ExitCode, 0) << md5.StandardError.toStdString();
        return QString::fromLatin1(md5.StandardOutput.trimmed());
    }
    case TAudioCheck::Bytes: {
        // No decoder is run here. The library's own audio start and size select the byte range
        // that is hashed, so tag bytes before or after it do not count.
        TOSKAudioFile file;
        EXPECT_TRUE(file.LoadFromFile(AFile));
        return Md5Of(TestSupport::ReadFile(AFile).mid(file.AudioStartPosition(), file.AudioDataSize()));
    }
    }
    // Reached only for a TAudioCheck value that has no case above; it returns an empty string.
    return QString();
}

} // namespace TagContract
