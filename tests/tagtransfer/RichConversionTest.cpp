// Conversions of richly tagged sources written by other programs (mutagen on files the usual
// encoders made) into every format with a tag writer, read back by mutagen: non-Latin text,
// several values in one field, the fields other players read and every picture arrive.
#include "TagTransferTestEnvironment.h"

#include "taglib/OSKAudioFileUnit.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString Title = QString::fromUtf8("T\xC3\xADtulo \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB5");
const QString ArtistB = QString::fromUtf8("Artist \xCE\xA9");
const QString AlbumArtist = QString::fromUtf8("Album Artist \xD0\x96");
const QString Comment = QString::fromUtf8("A comment \xE2\x80\x93 \xE2\x9C\x93");
const QString Mood = QString::fromUtf8("Mellow \xE2\x98\xBA");
const QString Custom = QString::fromUtf8("custom \xE2\x9C\x93");

// Writes the rich tag into argv[1] in the way its format is tagged by other programs; argv[2] is
// "id3v23", "id3v24", "flac" or "apev2"; the text values follow in the order of the constants
// above; the pictures are made here.
const char* RichTagWriter = R"PY(
import sys
kind, path = sys.argv[2], sys.argv[1]
title, artist_b, album_artist, comment, mood, custom = sys.argv[3:9]
pictures = [bytes([0x89]) + b"PNG" + bytes([n]) * (300 + n) for n in (1, 2, 3)]
if kind.startswith("id3"):
    from mutagen.id3 import (ID3, TIT2, TPE1, TPE2, COMM, TRCK, TPOS, TCMP, TMOO, TXXX, APIC)
    enc = 1 if kind == "id3v23" else 3
    t = ID3()
    t.add(TIT2(encoding=enc, text=title))
    t.add(TPE1(encoding=enc, text=["Artist A", artist_b]))
    t.add(TPE2(encoding=enc, text=album_artist))
    t.add(COMM(encoding=enc, lang="eng", desc="", text=comment))
    t.add(TRCK(encoding=enc, text="3/12"))
    t.add(TPOS(encoding=enc, text="1/2"))
    t.add(TCMP(encoding=enc, text="1"))
    if kind == "id3v23":
        t.add(TXXX(encoding=enc, desc="MOOD", text=mood))
    else:
        t.add(TMOO(encoding=enc, text=mood))
    t.add(TXXX(encoding=enc, desc="replaygain_track_gain", text="-6.20 dB"))
    t.add(TXXX(encoding=enc, desc="MusicBrainz Album Id", text="mb-album-1"))
    t.add(TXXX(encoding=enc, desc="MYFIELD", text=custom))
    t.add(APIC(encoding=enc, mime="image/png", type=3, desc="Cover", data=pictures[0]))
    t.add(APIC(encoding=enc, mime="image/png", type=0, desc="", data=pictures[1]))
    t.add(APIC(encoding=enc, mime="image/png", type=0, desc="Other two", data=pictures[2]))
    t.save(path, v2_version=3 if kind == "id3v23" else 4, v23_sep=None)
elif kind == "flac":
    from mutagen.flac import FLAC, Picture
    f = FLAC(path)
    f.delete()
    for name, value in (("TITLE", title), ("ARTIST", ["Artist A", artist_b]), ("ALBUMARTIST", album_artist),
                        ("COMMENT", comment), ("TRACKNUMBER", "3"), ("TRACKTOTAL", "12"), ("DISCNUMBER", "1"),
                        ("DISCTOTAL", "2"), ("COMPILATION", "1"), ("MOOD", mood),
                        ("REPLAYGAIN_TRACK_GAIN", "-6.20 dB"), ("MUSICBRAINZ_ALBUMID", "mb-album-1"),
                        ("MYFIELD", custom)):
        f[name] = value
    for kind_, data in zip((3, 0, 0), pictures):
        p = Picture()
        p.type, p.mime, p.desc, p.data = kind_, "image/png", "", data
        f.add_picture(p)
    f.save()
else:
    from mutagen.apev2 import APEv2, APEValue, BINARY
    t = APEv2()
    for name, value in (("Title", title), ("Artist", ["Artist A", artist_b]), ("Album Artist", album_artist),
                        ("Comment", comment), ("Track", "3/12"), ("Disc", "1/2"), ("Mood", mood),
                        ("REPLAYGAIN_TRACK_GAIN", "-6.20 dB"), ("MUSICBRAINZ_ALBUMID", "mb-album-1"),
                        ("MYFIELD", custom)):
        t[name] = value
    t["Cover Art (Front)"] = APEValue(b"front.png\0" + pictures[0], BINARY)
    t["Cover Art (Other)"] = APEValue(b"other.png\0" + pictures[1], BINARY)
    t.save(path)
)PY";

// The fields of any result, as mutagen reads them, under common names; several values joined
// with "|", pictures as sorted "type:md5" lines.
const char* RichTagReader = R"PY(
import sys, json, hashlib
path = sys.argv[1]
out, pictures = {}, []
md5 = lambda data: hashlib.md5(data).hexdigest()
if path.endswith(".mp3"):
    from mutagen.id3 import ID3
    t = ID3(path)
    text = lambda key: "|".join(str(v) for v in t[key].text) if key in t else None
    user = lambda desc: next(("|".join(f.text) for f in t.getall("TXXX") if f.desc.lower() == desc.lower()), None)
    out = {"title": text("TIT2"), "artist": text("TPE1"), "albumartist": text("TPE2"),
           "comment": next(("|".join(f.text) for f in t.getall("COMM") if f.desc == ""), None),
           "track": text("TRCK"), "disc": text("TPOS"), "compilation": text("TCMP"),
           "mood": text("TMOO") or user("MOOD"), "gain": user("replaygain_track_gain"),
           "mbalbum": user("MusicBrainz Album Id"), "custom": user("MYFIELD")}
    pictures = ["%d:%s" % (f.type, md5(f.data)) for f in t.getall("APIC")]
    descriptions = [f.desc for f in t.getall("APIC")]
    out["uniquedescriptions"] = str(len(set(descriptions)) == len(descriptions))
elif path.endswith(".flac"):
    from mutagen.flac import FLAC
    f = FLAC(path)
    text = lambda key: "|".join(f[key]) if key in f else None
    track = lambda key, total: (text(key) if "/" in (text(key) or "/") else text(key) + "/" + (text(total) or ""))
    out = {"title": text("TITLE"), "artist": text("ARTIST"), "albumartist": text("ALBUMARTIST"),
           "comment": text("COMMENT"), "track": track("TRACKNUMBER", "TRACKTOTAL"),
           "disc": track("DISCNUMBER", "DISCTOTAL"), "compilation": text("COMPILATION"), "mood": text("MOOD"),
           "gain": text("REPLAYGAIN_TRACK_GAIN"), "mbalbum": text("MUSICBRAINZ_ALBUMID"), "custom": text("MYFIELD")}
    pictures = ["%d:%s" % (p.type, md5(p.data)) for p in f.pictures]
    out["descriptions"] = "|".join(p.desc for p in f.pictures)
else:
    from mutagen.apev2 import APEv2, BINARY
    t = APEv2(path)
    text = lambda key: "|".join(list(t[key])) if key in t else None
    out = {"title": text("Title"), "artist": text("Artist"), "albumartist": text("Album Artist"),
           "comment": text("Comment"), "track": text("Track"), "disc": text("Disc"), "mood": text("Mood"),
           "gain": text("REPLAYGAIN_TRACK_GAIN"), "mbalbum": text("MUSICBRAINZ_ALBUMID"), "custom": text("MYFIELD"),
           "obscure": text("K2_Obscure")}
    types = {"Other": 0, "Cover Art (Other)": 0, "Cover Art (Front)": 3, "Cover Art (Back)": 4}
    pictures = ["%d:%s" % (types.get(k, -1), md5(v.value.split(b"\0", 1)[1])) for k, v in t.items()
                if v.kind == BINARY]
out["pictures"] = "\n".join(sorted(pictures))
print(json.dumps(out))
)PY";

QString Md5(const QByteArray& AData)
{
    return QString::fromLatin1(QCryptographicHash::hash(AData, QCryptographicHash::Md5).toHex());
}

// The pictures the writer makes: n = 1, 2, 3.
QString PictureLine(int AType, int ANumber)
{
    const QByteArray data = QByteArray(1, '\x89') + "PNG" + QByteArray(300 + ANumber, static_cast<char>(ANumber));
    return QString("%1:%2").arg(AType).arg(Md5(data));
}

struct TSource
{
    const char* File;
    const char* Kind;
};

const TSource Sources[] = {{"id3v23.mp3", "id3v23"},
                           {"id3v24.mp3", "id3v24"},
                           {"vorbis.flac", "flac"},
                           {"wavpack.wv", "apev2"},
                           {"musepack.mpc", "apev2"}};

class RichConversionTest : public TagTransferTest
{
protected:
    QString Run(const QStringList& AArguments, int AExitCode = 0) const
    {
        const auto result = TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter", AArguments, 600000);
        EXPECT_EQ(result.ExitCode, AExitCode) << result.StandardOutput.toStdString() << result.StandardError.toStdString();
        return QString::fromUtf8(result.StandardOutput);
    }
    // The untagged audio of a source, made by the usual encoder of its format.
    QString MakeAudio(const QString& AName)
    {
        const QString wav = ToneWav(QFileInfo(AName).completeBaseName() + ".wav");
        const QString path = Work(AName);
        const QString suffix = QFileInfo(AName).suffix();
        if (suffix == "mp3")
            EXPECT_EQ(TestSupport::Run("lame", {"--quiet", "-b", "64", wav, path}).ExitCode, 0);
        else if (suffix == "flac")
            EXPECT_EQ(TestSupport::Run("flac", {"-s", "-f", wav, "-o", path}).ExitCode, 0);
        else if (suffix == "wv")
            EXPECT_EQ(TestSupport::Run("wavpack", {"-q", "-y", wav, "-o", path}).ExitCode, 0);
        else // Musepack: our converter runs mpcenc; the source's tags are written afterwards
            Run({"-convert", "--format", "mpc", "--gain", "off", "--output-folder", Work(""), wav});
        QFile::remove(wav);
        return path;
    }
    void WriteRichTag(const QString& AFile, const QString& AKind) const
    {
        const auto result =
            TestSupport::RunPython(RichTagWriter, {AFile, AKind, Title, ArtistB, AlbumArtist, Comment, Mood, Custom});
        ASSERT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    }
    QJsonObject ReadFlawedTag(const QString& AFile) const;
    QJsonObject ReadRichTag(const QString& AFile) const
    {
        const auto result = TestSupport::RunPython(RichTagReader, {AFile});
        EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
        return QJsonDocument::fromJson(result.StandardOutput).object();
    }
};

TEST_F(RichConversionTest, EveryFieldAndPictureArrivesInEveryResultFormat)
{
    QStringList sources;
    for (const TSource& source : Sources) {
        const QString path = MakeAudio(source.File);
        ASSERT_TRUE(QFileInfo::exists(path)) << source.File;
        ASSERT_NO_FATAL_FAILURE(WriteRichTag(path, source.Kind));
        sources << path;
    }
    for (const QString format : {"mp3", "flac", "wv", "mpc", "aac"}) {
        const QString folder = Work("out-" + format);
        const bool apeResult = format != "mp3" && format != "flac";
        // An APEv2 result holds the second "Other" picture of the ID3v2 and FLAC sources as
        // "Cover Art (Other)": every row is complete.
        const QString output = Run(QStringList{"-convert", "--format", format, "--gain", "off", "--output-folder",
                                               folder} + sources);
        EXPECT_FALSE(output.contains("incomplete")) << output.toStdString();
        for (const TSource& source : Sources) {
            const QString result = folder + "/" + QFileInfo(source.File).completeBaseName() + "." + format;
            SCOPED_TRACE(QString("%1 -> %2").arg(source.File, format).toStdString());
            ASSERT_TRUE(QFileInfo::exists(result));
            const QJsonObject tags = ReadRichTag(result);
            const bool apeSource = QString(source.Kind) == "apev2";
            EXPECT_EQ(tags["title"].toString().toStdString(), QString(Title).toStdString());
            EXPECT_EQ(tags["artist"].toString().toStdString(), QString("Artist A|" + ArtistB).toStdString());
            EXPECT_EQ(tags["albumartist"].toString().toStdString(), QString(AlbumArtist).toStdString());
            EXPECT_EQ(tags["comment"].toString().toStdString(), QString(Comment).toStdString());
            EXPECT_EQ(tags["track"].toString().toStdString(), QString("3/12").toStdString());
            EXPECT_EQ(tags["disc"].toString().toStdString(), QString("1/2").toStdString());
            EXPECT_EQ(tags["mood"].toString().toStdString(), QString(Mood).toStdString());
            EXPECT_EQ(tags["gain"].toString().toStdString(), QString("-6.20 dB").toStdString());
            EXPECT_EQ(tags["mbalbum"].toString().toStdString(), QString("mb-album-1").toStdString());
            EXPECT_EQ(tags["custom"].toString().toStdString(), QString(Custom).toStdString());
            if (!apeSource && !apeResult)
                EXPECT_EQ(tags["compilation"].toString().toStdString(), QString("1").toStdString());
            if (apeResult)
                EXPECT_TRUE(tags["obscure"].isNull()) << "K2_Obscure=" << tags["obscure"].toString().toStdString();
            if (format == "flac" && QString(source.Kind) == "flac") // FLAC keeps them as they were
                EXPECT_EQ(tags["descriptions"].toString().toStdString(), "||");
            if (format == "mp3")
                EXPECT_EQ(tags["uniquedescriptions"].toString().toStdString(), QString("True").toStdString());
            // Every picture arrives; the APEv2 sources hold two.
            QStringList pictures = {PictureLine(3, 1), PictureLine(0, 2)};
            if (!apeSource)
                pictures << PictureLine(0, 3);
            pictures.sort();
            EXPECT_EQ(tags["pictures"].toString().toStdString(), QString(pictures.join('\n')).toStdString());
        }
    }
    EXPECT_TRUE(CachesLeft().isEmpty()) << CachesLeft().join(' ').toStdString();

    // Where a field is shown as one text, its values are joined.
    const auto info = TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter", {"-info", sources[2]});
    const QJsonObject report = QJsonDocument::fromJson(info.StandardOutput.trimmed()).object();
    EXPECT_EQ(report["properties"].toObject()["Artist"].toString(), "Artist A; " + ArtistB);
    // The pictures of a FLAC file are listed like those of the other tags.
    QStringList listed;
    for (const QJsonValue& picture : report["pictures"].toArray())
        listed << QString("%1 %2:%3").arg(picture["tag"].toString()).arg(picture["type"].toInt()).arg(
            picture["md5"].toString());
    EXPECT_EQ(listed, QStringList({"FLAC " + PictureLine(3, 1), "FLAC " + PictureLine(0, 2),
                                   "FLAC " + PictureLine(0, 3)}));
}

TEST_F(RichConversionTest, APictureTooLargeForAFLACBlockIsLeftOutAndReported)
{
    const QString source = MakeAudio("huge-cover.mp3");
    const auto written = TestSupport::RunPython(
        "import sys\nfrom mutagen.id3 import ID3, TIT2, APIC\nt = ID3()\n"
        "t.add(TIT2(encoding=3, text='Kept title'))\n"
        "t.add(APIC(encoding=3, mime='image/png', type=3, desc='Huge', data=b'\\x89PNG' + b'\\x01' * (17 << 20)))\n"
        "t.add(APIC(encoding=3, mime='image/png', type=4, desc='Back', data=b'\\x89PNG' + b'\\x02' * 400))\n"
        "t.save(sys.argv[1])\n",
        {source});
    ASSERT_EQ(written.ExitCode, 0) << written.StandardError.toStdString();
    const auto result = TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter",
                                         {"-convert", "--format", "flac", "--gain", "off", "--output-folder",
                                          Work("out"), source},
                                         600000);
    EXPECT_EQ(result.ExitCode, 1) << result.StandardOutput.toStdString();
    EXPECT_TRUE(result.StandardOutput.contains("incomplete ")) << result.StandardOutput.toStdString();
    EXPECT_TRUE(result.StandardOutput.contains("converted; tags not written: picture 1 (type 3"))
        << result.StandardOutput.toStdString();
    const auto read = TestSupport::RunPython(
        "import sys\nfrom mutagen.flac import FLAC\nf = FLAC(sys.argv[1])\n"
        "print(f['TITLE'][0], [(p.type, len(p.data)) for p in f.pictures])\n",
        {Work("out/huge-cover.flac")});
    EXPECT_EQ(read.StandardOutput.trimmed(), "Kept title [(4, 404)]") << read.StandardError.toStdString();
    EXPECT_TRUE(JournalText().contains("tags not written: picture 1"));
    EXPECT_TRUE(CachesLeft().isEmpty()) << CachesLeft().join(' ').toStdString();
}

// Tags real taggers write with their flaws: a 2.4 tag with plain frame sizes and a bare genre
// number, and a 2.3 tag with two artist frames and the day and time apart from the year. Written by
// hand in front of LAME's audio; what is read arrives in an MP3 and a FLAC result.
const char* FlawedTagWriter = R"PY(
import sys, struct
def syncsafe(n):
    return bytes([(n >> 21) & 127, (n >> 14) & 127, (n >> 7) & 127, n & 127])
def frame(key, body):
    return key.encode() + struct.pack(">I", len(body)) + b"\0\0" + body
def text(value):
    return b"\0" + value.encode("latin-1")
picture = b"\0image/png\0\x03\0" + bytes([0x89]) + b"PNG" + b"\x07" * 400
tags = {
    "plain-sizes.mp3": (4, frame("TIT2", text("Plain")) + frame("APIC", picture) + frame("TPE1", text("Artist"))
                        + frame("TCON", text("35")) + frame("TDRC", text("2009"))),
    "split-date.mp3": (3, frame("TIT2", text("Split")) + frame("TPE1", text("A")) + frame("TPE1", text("B"))
                       + frame("TYER", text("2010")) + frame("TDAT", text("0304")) + frame("TIME", text("1234"))),
}
for path in sys.argv[1:]:
    version, frames = tags[path.rsplit("/", 1)[1]]
    audio = open(path, "rb").read()
    frames += b"\0" * 32
    open(path, "wb").write(b"ID3" + bytes([version, 0, 0]) + syncsafe(len(frames)) + frames + audio)
)PY";

const char* FlawedTagReader = R"PY(
import sys, json
path = sys.argv[1]
if path.endswith(".mp3"):
    from mutagen.id3 import ID3
    t = ID3(path)
    text = lambda key: "|".join(str(v) for v in t[key].text) if key in t else None
    out = {"title": text("TIT2"), "artist": text("TPE1"), "date": text("TDRC"),
           "genre": "|".join(t["TCON"].genres) if "TCON" in t else None,
           "pictures": [len(f.data) for f in t.getall("APIC")]}
else:
    from mutagen.flac import FLAC
    f = FLAC(path)
    text = lambda key: "|".join(f[key]) if key in f else None
    out = {"title": text("TITLE"), "artist": text("ARTIST"), "date": text("DATE"), "genre": text("GENRE"),
           "pictures": [len(p.data) for p in f.pictures]}
print(json.dumps(out))
)PY";

QJsonObject RichConversionTest::ReadFlawedTag(const QString& AFile) const
{
    const auto result = TestSupport::RunPython(FlawedTagReader, {AFile});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    return QJsonDocument::fromJson(result.StandardOutput).object();
}

TEST_F(RichConversionTest, FlawedTagsOfRealTaggersArriveWhole)
{
    const QStringList sources = {MakeAudio("plain-sizes.mp3"), MakeAudio("split-date.mp3")};
    const auto written = TestSupport::RunPython(FlawedTagWriter, sources);
    ASSERT_EQ(written.ExitCode, 0) << written.StandardError.toStdString();
    for (const QString format : {"mp3", "flac"}) {
        const QString folder = Work("flawed-" + format);
        Run(QStringList{"-convert", "--format", format, "--gain", "off", "--output-folder", folder} + sources);
        SCOPED_TRACE(format.toStdString());
        const auto compact = [](const QJsonObject& ATags) {
            return QString::fromUtf8(QJsonDocument(ATags).toJson(QJsonDocument::Compact));
        };
        const QString plain = compact(ReadFlawedTag(folder + "/plain-sizes." + format));
        const QString split = compact(ReadFlawedTag(folder + "/split-date." + format));
        EXPECT_EQ(plain.toStdString(),
                  R"({"artist":"Artist","date":"2009","genre":"House","pictures":[404],"title":"Plain"})");
        // The time arrives too, with no seconds invented (TIME holds hours and minutes).
        const QString date = format == "mp3" ? "2010-04-03 12:34" : "2010-04-03T12:34";
        EXPECT_EQ(split.toStdString(),
                  QString(R"({"artist":"A|B","date":"%1","genre":null,"pictures":[],"title":"Split"})")
                      .arg(date)
                      .toStdString());
    }
}

// An M4A file's covers have no kind; an APEv2 result keeps one picture under each key: the first
// cover is "Cover Art (Front)", the second "Cover Art (Other)", the third "Cover Art (Other 2)".
TEST_F(RichConversionTest, EveryCoverOfAnM4AReachesAnAPEv2Result)
{
    const QString m4a = Work("covers.m4a");
    ASSERT_EQ(TestSupport::Run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac",
                                          m4a}).ExitCode, 0);
    const auto tagged = TestSupport::RunPython(
        "import sys\nfrom mutagen.mp4 import MP4, MP4Cover\nf = MP4(sys.argv[1])\nf['\\xa9nam'] = ['Covers']\n"
        "f['covr'] = [MP4Cover(bytes([0x89]) + b'PNG' + bytes([n]) * (300 + n), MP4Cover.FORMAT_PNG) for n in (1, 2, 3)]\n"
        "f.save()\n",
        {m4a});
    ASSERT_EQ(tagged.ExitCode, 0) << tagged.StandardError.toStdString();
    const char* pictureReader = "import sys, hashlib\nfrom mutagen.apev2 import APEv2, BINARY\n"
                                "for k, v in APEv2(sys.argv[1]).items():\n"
                                "    if v.kind == BINARY: print(k, hashlib.md5(v.value.split(b'\\0', 1)[1]).hexdigest())\n";
    QStringList expected = {"Cover Art (Front) " + PictureLine(0, 1).mid(2),
                                  "Cover Art (Other) " + PictureLine(0, 2).mid(2),
                                  "Cover Art (Other 2) " + PictureLine(0, 3).mid(2)};
    expected.sort();
    for (const QString format : {"wv", "mpc", "aac"}) {
        SCOPED_TRACE(format.toStdString());
        const QString folder = Work("covers-" + format);
        const QString output =
            Run({"-convert", "--format", format, "--gain", "off", "--output-folder", folder, m4a});
        EXPECT_FALSE(output.contains("incomplete")) << output.toStdString();
        const QString result = folder + "/covers." + format;
        const auto read = TestSupport::RunPython(pictureReader, {result});
        ASSERT_EQ(read.ExitCode, 0) << read.StandardError.toStdString();
        QStringList pictures = QString::fromUtf8(read.StandardOutput).split('\n', Qt::SkipEmptyParts);
        pictures.sort();
        EXPECT_EQ(pictures, expected);
        TOSKAudioFile back;
        ASSERT_TRUE(back.LoadFromFile(result));
        EXPECT_EQ(back.APEv2Iterator()->APICCount(), 3);
    }
}

} // namespace
