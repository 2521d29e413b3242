// Conversions with the program's command-line converter into and out of Ogg Vorbis: a rich FLAC
// and a rich MP3 into Ogg, a rich Ogg into MP3, FLAC and WavPack. Mutagen reads the results.

#include "ConversionTestSupport.h"
#include "FLACFixtures.h"
#include "OggFixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ConversionTestSupport::APEv2Lines;
using ConversionTestSupport::ExpectAll;
using ConversionTestSupport::FLACLines;
using ConversionTestSupport::ID3Lines;
using ConversionTestSupport::PythonLines;

using OggFixtures::Md5;
using OggFixtures::RunOk;

// Puts mutagen's view in the shape of RichComments: each comment as NAME=value and each picture as
// PICTURE=type:description:MD5, so ExpectAll can compare them with the expected lines.
QStringList OggLines(const QString& AFile)
{
    const QJsonObject ogg = OggFixtures::MutagenOgg(AFile);
    QStringList lines = OggFixtures::Strings(ogg["comments"]);
    for (const QJsonValue& picture : ogg["pictures"].toArray())
        lines << QString("PICTURE=%1:%2:%3")
                     .arg(picture["type"].toInt())
                     .arg(picture["desc"].toString(), picture["md5"].toString());
    return lines;
}

// The Vorbis comments of a rich source, and the pictures' "PICTURE=" lines added by the test.
const QStringList RichComments = {
    "TITLE=Rich Title", "ARTIST=First Artist", "ARTIST=Second Artist", "ALBUM=Rich Album", "TRACKNUMBER=3/12",
    "DISCNUMBER=1/2", "DATE=2004-07-21", "GENRE=Jazz", "COMPOSER=Rich Composer", "COMMENT=Rich comment",
    "LYRICS=Rich lyrics", "MUSICBRAINZ_TRACKID=track-id-1", "MUSICBRAINZ_ALBUMID=album-id-1",
    "MUSICBRAINZ_ARTISTID=artist-id-1", "K2_CUSTOM_1=Custom one", "MY_OWN_FIELD=mine",
    "REPLAYGAIN_TRACK_GAIN=-6.20 dB", "REPLAYGAIN_TRACK_PEAK=0.988"};

// Each test gets its own QTemporaryDir, removed with the fixture, so outputs of one test never
// meet another's.
class OggConversionTest : public ::testing::Test
{
protected:
    QString Path(const QString& AName) const { return FFolder.filePath(AName); }

    // Outputs are named "out-" and the format, one per format within a test.
    QString Convert(const QString& ASource, const QString& AFormat)
    {
        return ConversionTestSupport::Convert(ASource, AFormat, Path("out-" + AFormat));
    }

    QTemporaryDir FFolder;
};

TEST_F(OggConversionTest, RichFLACAndMP3TagsReachOgg)
{
    QStringList flacSwitches;
    // The same comments go into the FLAC as --tag switches, so the FLAC's tag is RichComments
    // exactly.
    for (const QString& comment : RichComments)
        flacSwitches << "--tag=" + comment;
    const QString flac = FLACFixtures::MakeFLAC(FFolder.path(), "rich.flac", flacSwitches);
    const QString png = FLACFixtures::MakePNG(Path("front.png"), 16, 8, QImage::Format_RGB32);
    const QString jpeg = FLACFixtures::MakeJPEG(Path("back.jpg"), 10, 6);
    // The PNG's picture spec gives its size and depth; the JPEG's is left empty.
    RunOk("metaflac", {"--import-picture-from=3|image/png|Front|16x8x24/0|" + png, flac});
    RunOk("metaflac", {"--import-picture-from=4|image/jpeg|Back||" + jpeg, flac});
    const QString fromFLAC = Convert(flac, "ogg");
    // An empty string means ogginfo reported no problem.
    EXPECT_EQ(OggFixtures::OgginfoProblems(fromFLAC), QString());
    // Pictures are identified by the MD5 of their bytes, so the check holds only if each image is
    // carried unchanged.
    ExpectAll(OggLines(fromFLAC), RichComments + QStringList{"PICTURE=3:Front:" + Md5(TestSupport::ReadFile(png)),
                                                             "PICTURE=4:Back:" + Md5(TestSupport::ReadFile(jpeg))});

    // A picture of 200 KiB makes a comment header of several pages.
    const QString wav = OggFixtures::MakeWav(FFolder.path(), "tone.wav");
    const QString mp3 = Path("rich-id3.mp3");
    RunOk("lame", {"--quiet", wav, mp3});
    const QString big = Path("big.png");
    // Random bytes under a .png name: only their size and MD5 matter here.
    TestSupport::WriteFile(big, OggFixtures::RandomBytes(200 * 1024));
    // mutagen writes an ID3v2.3 tag to the lame output; sys.argv[1] is the MP3 and sys.argv[2] the
    // big picture.
    const auto tagged = TestSupport::RunPython(
        "import sys\nfrom mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TPOS, TDRC, TCON, TCOM, TXXX, COMM, USLT, "
        "POPM, APIC, UFID\n"
        "t = ID3()\n"
        "t.add(TIT2(encoding=3, text='Rich Title')); t.add(TPE1(encoding=3, text='Rich Artist'))\n"
        "t.add(TALB(encoding=3, text='Rich Album \\u00e9')); t.add(TRCK(encoding=3, text='3/12'))\n"
        "t.add(TPOS(encoding=3, text='1/2')); t.add(TDRC(encoding=3, text='2004-07-21'))\n"
        "t.add(TCON(encoding=3, text='Jazz')); t.add(TCOM(encoding=3, text='Rich Composer'))\n"
        "t.add(TXXX(encoding=3, desc='MusicBrainz Album Id', text='album-id-1'))\n"
        "t.add(TXXX(encoding=3, desc='replaygain_track_gain', text='-3.10 dB'))\n"
        "t.add(UFID(owner='http://musicbrainz.org', data=b'track-id-1'))\n"
        "t.add(COMM(encoding=3, lang='eng', desc='', text='Rich comment'))\n"
        "t.add(USLT(encoding=3, lang='eng', desc='', text='Rich lyrics'))\n"
        "t.add(POPM(email='Default', rating=204))\n"
        "t.add(APIC(encoding=3, mime='image/png', type=3, desc='Cover', data=open(sys.argv[2], 'rb').read()))\n"
        "t.save(sys.argv[1], v2_version=3)\n",
        {mp3, big});
    // Without this tag the expected lines below could not appear.
    ASSERT_EQ(tagged.ExitCode, 0) << tagged.StandardError.toStdString();
    const QString fromMP3 = Convert(mp3, "ogg");
    EXPECT_EQ(OggFixtures::OgginfoProblems(fromMP3), QString());
    // The mapping the conversion must make: TRCK and TPOS keep their "/" totals, the TXXX album id
    // and the UFID track id become the matching comments, the replay gain TXXX becomes
    // REPLAYGAIN_TRACK_GAIN and POPM becomes K2_RATING with owner and rating.
    ExpectAll(OggLines(fromMP3),
              {"TITLE=Rich Title", "ARTIST=Rich Artist", "ALBUM=Rich Album \u00e9", "TRACKNUMBER=3/12",
               "DISCNUMBER=1/2", "DATE=2004-07-21", "GENRE=Jazz", "COMPOSER=Rich Composer", "COMMENT=Rich comment",
               "LYRICS=Rich lyrics", "MUSICBRAINZ_ALBUMID=album-id-1", "MUSICBRAINZ_TRACKID=track-id-1",
               "REPLAYGAIN_TRACK_GAIN=-3.10 dB", "K2_RATING=Default=204",
               "PICTURE=3:Cover:" + Md5(TestSupport::ReadFile(big))});
}

TEST_F(OggConversionTest, ARichOggTagReachesMP3FLACAndWavPack)
{
    const QString ogg = OggFixtures::OggEnc(FFolder.path(), "rich.ogg", RichComments);
    const QString png = FLACFixtures::MakePNG(Path("front.png"), 16, 8, QImage::Format_RGB32);
    const QString jpeg = FLACFixtures::MakeJPEG(Path("back.jpg"), 10, 6);
    // The pictures are stored as base64 METADATA_BLOCK_PICTURE comments built by mutagen, so the
    // converter reads them from the Ogg's comments.
    const auto pictured = TestSupport::RunPython(
        "import sys, base64\nfrom mutagen.oggvorbis import OggVorbis\nfrom mutagen.flac import Picture\n"
        "f = OggVorbis(sys.argv[1])\nentries = []\n"
        "for kind, mime, desc, name in ((3, 'image/png', 'Front', sys.argv[2]), (4, 'image/jpeg', 'Back', sys.argv[3])):\n"
        "    p = Picture(); p.type = kind; p.mime = mime; p.desc = desc; p.data = open(name, 'rb').read()\n"
        "    entries.append(base64.b64encode(p.write()).decode())\n"
        "f['metadata_block_picture'] = entries\nf.save()\n",
        {ogg, png, jpeg});
    ASSERT_EQ(pictured.ExitCode, 0) << pictured.StandardError.toStdString();
    const QString front = Md5(TestSupport::ReadFile(png)), back = Md5(TestSupport::ReadFile(jpeg));

    // In ID3v2 the two ARTIST comments are joined with '|', an unknown field becomes a TXXX of its
    // name, and each picture an APIC keyed by its description.
    ExpectAll(ID3Lines(Convert(ogg, "mp3")),
              {"TIT2=Rich Title", "TPE1=First Artist|Second Artist", "TALB=Rich Album", "TRCK=3/12", "TPOS=1/2",
               "TDRC=2004-07-21", "TCON=Jazz", "TCOM=Rich Composer", "USLT=Rich lyrics",
               "TXXX:replaygain_track_gain=-6.20 dB", "TXXX:replaygain_track_peak=0.988",
               "TXXX:MusicBrainz Album Id=album-id-1", "TXXX:MusicBrainz Artist Id=artist-id-1",
               "UFID:http://musicbrainz.org=track-id-1", "TXXX:MY_OWN_FIELD=mine", "APIC:Front=3:" + front,
               "APIC:Back=4:" + back});
    // FLAC takes the Vorbis comments as they are, with the pictures as PICTURE lines, and the
    // result must still pass FlacTestPasses.
    const QString flac = Convert(ogg, "flac");
    ExpectAll(FLACLines(flac), RichComments + QStringList{"PICTURE=3:Front:" + front, "PICTURE=4:Back:" + back});
    EXPECT_TRUE(FLACFixtures::FlacTestPasses(flac));
    // APEv2 uses its own names: DISCNUMBER becomes K2_CD, DATE Year, LYRICS K2_Lyrics, and each
    // picture "Cover Art" with its description in brackets.
    ExpectAll(APEv2Lines(Convert(ogg, "wv")),
              {"Title=Rich Title", "Artist=First Artist|Second Artist", "Album=Rich Album", "Track=3/12", "K2_CD=1/2",
               "Year=2004-07-21", "Genre=Jazz", "Composer=Rich Composer", "K2_Lyrics=Rich lyrics",
               "Musicbrainz_Albumid=album-id-1", "Musicbrainz_Artistid=artist-id-1", "Musicbrainz_Trackid=track-id-1",
               "Cover Art (Front)=" + front, "Cover Art (Back)=" + back});
}

} // namespace
