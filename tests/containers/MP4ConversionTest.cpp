// Conversions with the program's command-line converter into and out of MP4/M4A: a rich FLAC and a
// rich MP3 into M4A and MP4, a rich M4A into MP3, FLAC and Ogg. Mutagen and ffprobe read the results.

#include "ConversionTestSupport.h"
#include "MP4Fixtures.h"
#include "OggFixtures.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace MP4Fixtures;

namespace {

using ConversionTestSupport::ExpectAll;
using ConversionTestSupport::PythonLines;

// Text frames, comments, lyrics, ratings and pictures as "key=value", pictures by their MD5.
QStringList ID3Lines(const QString& AFile)
{
    // Prints one line per ID3 frame so the tests can compare plain string lists: pictures as APIC
    // plus the MD5 of their image bytes, lyrics as USLT plus their text, UFID as its hash key
    // (which carries the owner) plus the decoded identifier. Any other frame with text gives its
    // hash key and its values joined by '|', so two artists read "TPE1=First Artist|Second
    // Artist". Frames matching none of these branches are left out.
    return PythonLines("import sys, hashlib\nfrom mutagen.id3 import ID3\n"
                       "for f in ID3(sys.argv[1]).values():\n"
                       "    if f.FrameID == 'APIC': print('APIC=' + hashlib.md5(f.data).hexdigest())\n"
                       "    elif f.FrameID == 'USLT': print('USLT=' + f.text)\n"
                       "    elif f.FrameID == 'UFID': print(f.HashKey + '=' + f.data.decode())\n"
                       "    elif hasattr(f, 'text'): print(f.HashKey + '=' + '|'.join(str(t) for t in f.text))\n",
                       AFile);
}

// Reads a FLAC file through mutagen and returns its Vorbis comments as lines. One "PICTURE=<md5>"
// line follows for each embedded picture, matching the form of the Vorbis expectations below.
QStringList FLACLines(const QString& AFile)
{
    const QJsonObject flac = FLACFixtures::MutagenFLAC(AFile);
    QStringList lines = FLACFixtures::Strings(flac["comments"]);
    for (const QJsonValue& picture : flac["pictures"].toArray())
        lines << "PICTURE=" + picture["md5"].toString();
    return lines;
}

// Same shape as FLACLines, for an Ogg file, so one expected list serves both the FLAC and the Ogg
// result.
QStringList OggLines(const QString& AFile)
{
    const QJsonObject ogg = OggFixtures::MutagenOgg(AFile);
    QStringList lines = OggFixtures::Strings(ogg["comments"]);
    for (const QJsonValue& picture : ogg["pictures"].toArray())
        lines << "PICTURE=" + picture["md5"].toString();
    return lines;
}

// Each test gets its own temporary folder, which holds a 16x8 PNG and a 10x6 JPEG made in SetUp.
// Every conversion result is written into that folder as well.
class MP4ConversionTest : public ::testing::Test
{
protected:
    QString Path(const QString& AName) const { return FFolder.filePath(AName); }

    void SetUp() override
    {
        // The PNG serves as the front cover and the JPEG as the back cover below. The pictures
        // read back from each result are compared with the MD5s of these files.
        FPNG = FLACFixtures::MakePNG(Path("front.png"), 16, 8, QImage::Format_RGB32);
        FJPEG = FLACFixtures::MakeJPEG(Path("back.jpg"), 10, 6);
    }

    // Runs the converter on ASource into AFormat and returns the result's path. The target is
    // "out-" plus the format inside the folder, e.g. "out-m4a", so each format gets its own file
    // and a later conversion to the same format reuses that name.
    QString Convert(const QString& ASource, const QString& AFormat)
    {
        return ConversionTestSupport::Convert(ASource, AFormat, Path("out-" + AFormat));
    }

    // MD5 of the file's bytes, in the same form the mutagen readers and the info report give for
    // pictures.
    QString Md5Of(const QString& AFile) const { return Md5(TestSupport::ReadFile(AFile)); }

    QTemporaryDir FFolder;
    QString FPNG, FJPEG;
};

TEST_F(MP4ConversionTest, RichFLACAndMP3TagsReachM4AAndMP4)
{
    // The source holds two ARTIST values that must become two ©ART values, a track and a disc with
    // totals, a K2_ field that must reach kcf1, and an unknown field that must end as a free-form
    // item.
    const QString flac = FLACFixtures::MakeFLAC(
        FFolder.path(), "richflac.flac",
        {"--tag=TITLE=Rich Title", "--tag=ARTIST=First Artist", "--tag=ARTIST=Second Artist", "--tag=ALBUM=Rich Album",
         "--tag=ALBUMARTIST=Rich Album Artist", "--tag=TRACKNUMBER=3/12", "--tag=DISCNUMBER=1/2", "--tag=DATE=2004-07-21",
         "--tag=GENRE=Jazz", "--tag=COMPOSER=Rich Composer", "--tag=COMMENT=Rich comment", "--tag=LYRICS=Rich lyrics",
         "--tag=BPM=120", "--tag=COMPILATION=1", "--tag=REPLAYGAIN_TRACK_GAIN=-6.20 dB",
         "--tag=MUSICBRAINZ_TRACKID=track-id-1", "--tag=MUSICBRAINZ_ALBUMID=album-id-1",
         "--tag=MUSICBRAINZ_ARTISTID=artist-id-1", "--tag=K2_CUSTOM_1=Custom one", "--tag=MY_OWN_FIELD=mine"});
    // Picture type 3 (front cover) is a PNG with its 16x8, 24-bit size given. Type 4 (back cover)
    // is a JPEG with the size fields left empty for metaflac to fill.
    RunOk("metaflac", {"--import-picture-from=3|image/png|Front|16x8x24/0|" + FPNG, flac});
    RunOk("metaflac", {"--import-picture-from=4|image/jpeg|Back||" + FJPEG, flac});

    const QString wav = Path("tone.wav");
    // One second of stereo sine serves as the audio of the MP3 source; mutagen adds the tag
    // afterwards.
    RunOk("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1", "-ac", "2", wav});
    const QString mp3 = Path("richmp3.mp3");
    RunOk("lame", {"--quiet", wav, mp3});
    // Writes an ID3v2.3 tag with a single artist, the MusicBrainz track identifier as a UFID frame
    // and the album identifier as TXXX, so both ID3 ways of carrying these identifiers are
    // covered. The picture paths arrive as argv[2] and argv[3].
    const auto tagged = TestSupport::RunPython(
        "import sys\nfrom mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TPOS, TDRC, TCON, TXXX, COMM, USLT, APIC, UFID\n"
        "t = ID3()\n"
        "t.add(TIT2(encoding=3, text='Rich Title')); t.add(TPE1(encoding=3, text='Rich Artist'))\n"
        "t.add(TALB(encoding=3, text='Rich Album')); t.add(TRCK(encoding=3, text='3/12'))\n"
        "t.add(TPOS(encoding=3, text='1/2')); t.add(TDRC(encoding=3, text='2004-07-21'))\n"
        "t.add(TCON(encoding=3, text='Jazz'))\n"
        "t.add(TXXX(encoding=3, desc='MusicBrainz Album Id', text='album-id-1'))\n"
        "t.add(UFID(owner='http://musicbrainz.org', data=b'track-id-1'))\n"
        "t.add(COMM(encoding=3, lang='eng', desc='', text='Rich comment'))\n"
        "t.add(USLT(encoding=3, lang='eng', desc='', text='Rich lyrics'))\n"
        "t.add(APIC(encoding=3, mime='image/png', type=3, desc='Front', data=open(sys.argv[2], 'rb').read()))\n"
        "t.add(APIC(encoding=3, mime='image/jpeg', type=4, desc='Back', data=open(sys.argv[3], 'rb').read()))\n"
        "t.save(sys.argv[1], v2_version=3)\n",
        {mp3, FPNG, FJPEG});
    // Without this tag the MP3 half has nothing to compare, so a failing script stops the test.
    ASSERT_EQ(tagged.ExitCode, 0) << tagged.StandardError.toStdString();

    // Items both sources must give. Covers are listed as data type 14 for PNG and 13 for JPEG,
    // followed by the image MD5.
    const QStringList common = {"\u00A9nam=Rich Title", "\u00A9alb=Rich Album", "trkn=3/12", "disk=1/2",
                                "\u00A9day=2004-07-21", "\u00A9gen=Jazz", "\u00A9cmt=Rich comment", "\u00A9lyr=Rich lyrics",
                                "----:com.apple.iTunes:MusicBrainz Track Id=track-id-1",
                                "----:com.apple.iTunes:MusicBrainz Album Id=album-id-1", "covr=14:" + Md5Of(FPNG),
                                "covr=13:" + Md5Of(FJPEG)};
    // Items only the FLAC source holds. The MP3 source adds just its single artist to the common
    // list.
    const QStringList fromFLAC = {"\u00A9ART=First Artist", "\u00A9ART=Second Artist", "aART=Rich Album Artist",
                                  "\u00A9wrt=Rich Composer", "tmpo=120", "cpil=1",
                                  "----:com.apple.iTunes:MusicBrainz Artist Id=artist-id-1",
                                  "----:com.apple.iTunes:replaygain_track_gain=-6.20 dB",
                                  "----:com.apple.iTunes:MY_OWN_FIELD=mine", "kcf1=Custom one"};
    // The same expectations hold for the .m4a and the .mp4 target.
    for (const QString& format : {"m4a", "mp4"}) {
        SCOPED_TRACE(format.toStdString());
        const QString fromFlac = Convert(flac, format);
        // ffprobe must read each result without error before its tag is checked.
        EXPECT_EQ(ProbeErrors(fromFlac), "");
        const QStringList items = MutagenItems(fromFlac);
        ExpectAll(items, common + fromFLAC);
        // Exactly two covers are required, since a picture written twice would still satisfy the
        // list check above.
        EXPECT_EQ(items.filter("covr=").size(), 2);
        const QString fromMp3 = Convert(mp3, format);
        EXPECT_EQ(ProbeErrors(fromMp3), "");
        ExpectAll(MutagenItems(fromMp3), common + QStringList{"\u00A9ART=Rich Artist"});
    }
}

TEST_F(MP4ConversionTest, ARichM4ATagReachesMP3FLACAndOgg)
{
    const QString source = Path("richm4a.m4a");
    QFile::rename(MakeMP4(FFolder.path(), "made.m4a"), source);
    // TagWithMutagen is given the JPEG before the PNG, and every result below expects the pictures
    // in that order.
    TagWithMutagen(source, FJPEG, FPNG);

    const QString mp3 = Convert(source, "mp3");
    // In the ID3 result, both artists share one TPE1 and the track identifier becomes a UFID
    // frame. ReplayGain, the album identifier and the unknown field become TXXX frames.
    ExpectAll(ID3Lines(mp3), {"TIT2=" + QString::fromUtf8("Tïtle ☃"), "TPE1=First Artist|Second Artist",
                              "TALB=Rich Album", "TPE2=Album Artist", "TCOM=Composer", "TRCK=3/12", "TPOS=1/2",
                              "TDRC=2004-07-21", "TCON=Jazz", "TBPM=120", "USLT=Rich lyrics",
                              "TXXX:replaygain_track_gain=-6.20 dB", "TXXX:MusicBrainz Album Id=album-id-1",
                              "UFID:http://musicbrainz.org=track-id-1", "TXXX:MY_OWN_FIELD=mine",
                              "APIC=" + Md5Of(FJPEG), "APIC=" + Md5Of(FPNG)});

    // One list serves both the FLAC and the Ogg result. Each M4A item maps to its Vorbis comment,
    // and the two artist values stay separate ARTIST comments.
    const QStringList vorbisComments = {
        "TITLE=" + QString::fromUtf8("Tïtle ☃"), "ARTIST=First Artist", "ARTIST=Second Artist", "ALBUM=Rich Album",
        "COMPOSER=Composer", "TRACKNUMBER=3/12", "DISCNUMBER=1/2", "DATE=2004-07-21", "GENRE=Jazz",
        "COMMENT=Rich comment", "LYRICS=Rich lyrics", "BPM=120", "REPLAYGAIN_TRACK_GAIN=-6.20 dB",
        "MUSICBRAINZ_TRACKID=track-id-1", "MUSICBRAINZ_ALBUMID=album-id-1", "MY_OWN_FIELD=mine",
        "PICTURE=" + Md5Of(FJPEG), "PICTURE=" + Md5Of(FPNG)};
    ExpectAll(FLACLines(Convert(source, "flac")), vorbisComments);
    ExpectAll(OggLines(Convert(source, "ogg")), vorbisComments);
}

// Copyright has its iTunes item (cprt); label, ISRC, the MusicBrainz identifiers, ReplayGain and
// the fields of other taggers travel as free-form items, several values as several data atoms,
// and are read back whatever the case of their names.
TEST_F(MP4ConversionTest, FieldsWithoutAnITunesItemTravelAsFreeFormItemsBothWays)
{
    // The prefix mutagen puts before the name of a free-form item.
    const QString freeForm = "----:com.apple.iTunes:";
    struct TField
    {
        QString Vorbis; // as a FLAC source and a FLAC result hold it
        QString MP4;    // as mutagen reads the M4A result
    };
    const TField fields[] = {
        {"COPYRIGHT=℗ 2004 Rich", "cprt=℗ 2004 Rich"},
        {"PUBLISHER=Rich Label 日本", freeForm + "LABEL=Rich Label 日本"},
        {"ISRC=GBAYE0400001", freeForm + "ISRC=GBAYE0400001"},
        {"MUSICBRAINZ_TRACKID=track-id-1", freeForm + "MusicBrainz Track Id=track-id-1"},
        {"MUSICBRAINZ_ALBUMID=album-id-1", freeForm + "MusicBrainz Album Id=album-id-1"},
        {"MUSICBRAINZ_ARTISTID=artist-id-1", freeForm + "MusicBrainz Artist Id=artist-id-1"},
        {"MUSICBRAINZ_ALBUMARTISTID=albumartist-id-1", freeForm + "MusicBrainz Album Artist Id=albumartist-id-1"},
        {"MUSICBRAINZ_RELEASEGROUPID=group-id-1", freeForm + "MusicBrainz Release Group Id=group-id-1"},
        {"REPLAYGAIN_TRACK_GAIN=-6.20 dB", freeForm + "replaygain_track_gain=-6.20 dB"},
        {"REPLAYGAIN_TRACK_PEAK=0.912345", freeForm + "replaygain_track_peak=0.912345"},
        {"REPLAYGAIN_ALBUM_GAIN=-7.10 dB", freeForm + "replaygain_album_gain=-7.10 dB"},
        {"REPLAYGAIN_ALBUM_PEAK=0.998765", freeForm + "replaygain_album_peak=0.998765"},
        {"MY_OWN_FIELD=first 🎵", freeForm + "MY_OWN_FIELD=first 🎵"},
        {"MY_OWN_FIELD=second Ω", freeForm + "MY_OWN_FIELD=second Ω"},
    };
    // The title goes ahead of the table so the FLAC has one. vorbisLines and mp4Lines are built in
    // table order, one entry per row.
    QStringList flacArguments = {"--tag=TITLE=Free-form"}, vorbisLines, mp4Lines;
    for (const TField& field : fields) {
        flacArguments << "--tag=" + field.Vorbis;
        vorbisLines << field.Vorbis;
        mp4Lines << field.MP4;
    }

    // FLAC into M4A.
    const QString flac = FLACFixtures::MakeFLAC(FFolder.path(), "freeform.flac", flacArguments);
    const QString m4a = Convert(flac, "m4a");
    EXPECT_EQ(ProbeErrors(m4a), "");
    const QStringList items = MutagenItems(m4a);
    ExpectAll(items, mp4Lines);
    for (const QString& item : items)
        for (const char* replaced : {"\u00A9cpy=", "labl=", "ISRC="})
            EXPECT_FALSE(item.startsWith(QString::fromUtf8(replaced))) << item.toStdString();

    // An M4A tagged by mutagen (names in another case than ours) into FLAC.
    const QString source = Path("tagged.m4a");
    QFile::rename(MakeMP4(FFolder.path(), "made.m4a"), source);
    // Writes each line into a fresh M4A. Free-form values are appended as UTF-8 data, so the two
    // MY_OWN_FIELD lines become two values of one item, while other keys replace their item. The
    // list passed is a copy with isrc and Label renamed, so the reading side must match names
    // whatever their case.
    const auto tagged = TestSupport::RunPython(
        "import sys\nfrom mutagen.mp4 import MP4, MP4FreeForm\n"
        "f = MP4(sys.argv[1])\n"
        "f['\\xa9nam'] = ['Free-form']\n"
        "for line in sys.argv[2:]:\n"
        "    key, value = line.split('=', 1)\n"
        "    if key.startswith('----:'):\n"
        "        f.setdefault(key, []).append(MP4FreeForm(value.encode('utf-8')))\n"
        "    else: f[key] = [value]\n"
        "f.save()\n",
        QStringList{source} + QStringList(mp4Lines).replaceInStrings(freeForm + "ISRC=", freeForm + "isrc=")
                                  .replaceInStrings(freeForm + "LABEL=", freeForm + "Label="));
    ASSERT_EQ(tagged.ExitCode, 0) << tagged.StandardError.toStdString();
    // Confirms that mutagen kept the lower-case name and the second value before the conversion is
    // judged.
    ExpectAll(MutagenItems(source), {freeForm + "isrc=GBAYE0400001", freeForm + "MY_OWN_FIELD=second Ω"});
    // Converting back must give the original Vorbis names and values, e.g. the "isrc" item must
    // still arrive as ISRC.
    ExpectAll(FLACLines(Convert(source, "flac")), vorbisLines);
}

TEST_F(MP4ConversionTest, TheInfoReportShowsTheTagAndPicturesOfAnM4A)
{
    const QString source = MakeMP4(FFolder.path(), "info.m4a");
    TagWithMutagen(source, FJPEG, FPNG);
    // With -info the converter prints a JSON report of the file on standard output, which is
    // parsed below.
    const auto result = TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter", {"-info", source});
    ASSERT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(result.StandardOutput).object();
    EXPECT_EQ(report["type"].toString(), "aftM4A");
    EXPECT_EQ(report["stream"]["format"].toString(), "M4A");
    EXPECT_EQ(report["stream"]["duration"].toInt(), 2);
    EXPECT_GT(report["tags"]["MP4"]["size"].toInt(), 0);
    EXPECT_EQ(report["properties"]["Album"].toString(), "Rich Album");
    // The two ©ART values are joined with "; " in the report's properties.
    EXPECT_EQ(report["properties"]["Artist"].toString(), "First Artist; Second Artist");
    const QJsonArray pictures = report["pictures"].toArray();
    ASSERT_EQ(pictures.size(), 2);
    // Pictures come in tag order, with the JPEG first, as TagWithMutagen received it.
    EXPECT_EQ(pictures[0]["tag"].toString(), "MP4");
    EXPECT_EQ(pictures[0]["mimeType"].toString(), "image/jpeg");
    EXPECT_EQ(pictures[0]["md5"].toString(), Md5Of(FJPEG));
    EXPECT_EQ(pictures[1]["md5"].toString(), Md5Of(FPNG));
    // The free-form item holding "-6.20 dB" reads as a track gain of -6.2.
    EXPECT_DOUBLE_EQ(report["replayGain"]["trackGain"].toDouble(), -6.2);
}

} // namespace
