// Conversions with the program's command-line converter into WMA and out of it: a rich FLAC and a
// rich MP3 into WMA, a rich WMA (mutagen's attributes, a 200 KiB cover) into MP3 and FLAC.
// Mutagen reads the results.

#include "ConversionTestSupport.h"
#include "FLACFixtures.h"
#include "WMAFixtures.h"

#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ConversionTestSupport::APEv2Lines;
using ConversionTestSupport::ExpectAll;
using ConversionTestSupport::FLACLines;
using ConversionTestSupport::ID3Lines;
using ConversionTestSupport::PythonLines;

class WMAConversionTest : public ::testing::Test
{
protected:
    QString Path(const QString& AName) const { return FFolder.filePath(AName); }

    // Each target format gets its own out-<format> folder, so a WMA's MP3 and FLAC results never
    // land in the same place.
    QString Convert(const QString& ASource, const QString& AFormat)
    {
        return ConversionTestSupport::Convert(ASource, AFormat, Path("out-" + AFormat));
    }

    // A PNG of noise, about 200 KiB: too large for one Extended Content Description value.
    QString LargeCover()
    {
        QImage image(256, 256, QImage::Format_RGB32);
        // The fixed seed gives the same image, and so the same MD5, on every run.
        QRandomGenerator generator(5);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, generator.generate() | 0xFF000000u);
        const QString path = Path("large-cover.png");
        EXPECT_TRUE(image.save(path, "PNG"));
        // Noise barely compresses: 256 × 256 pixels × 3 bytes is 196608 raw bytes. The 150 KiB
        // floor confirms the PNG is still large enough for the test's purpose.
        EXPECT_GT(QFileInfo(path).size(), 150 * 1024);
        return path;
    }

    QTemporaryDir FFolder;
};

TEST_F(WMAConversionTest, ARichFLACBecomesARichWMA)
{
    // K2_CUSTOM_1 is expected to arrive as K2/Custom1. The three MusicBrainz ids take
    // MusicBrainz/… attribute names.
    const QString source = FLACFixtures::MakeFLAC(
        FFolder.path(), "rich.flac",
        {"--tag=TITLE=Rich Title ✓", "--tag=ARTIST=First Artist", "--tag=ARTIST=Second Artist", "--tag=ALBUM=Rich Album",
         "--tag=TRACKNUMBER=3/12", "--tag=DISCNUMBER=1/2", "--tag=DATE=2004-07-21", "--tag=GENRE=Jazz",
         "--tag=COMPOSER=Rich Composer", "--tag=COMMENT=Rich comment", "--tag=LYRICS=Rich lyrics",
         "--tag=MUSICBRAINZ_TRACKID=track-id-1", "--tag=MUSICBRAINZ_ALBUMID=album-id-1",
         "--tag=MUSICBRAINZ_ARTISTID=artist-id-1", "--tag=K2_CUSTOM_1=Custom one"});
    const QString cover = LargeCover();
    const QString back = FLACFixtures::MakeJPEG(Path("back.jpg"), 10, 6);
    // The PNG declares 256x256x24, matching LargeCover's image. The JPEG's empty dimensions leave
    // metaflac to work them out.
    FLACFixtures::RunOk("metaflac", {"--import-picture-from=3|image/png|Front|256x256x24/0|" + cover, source});
    FLACFixtures::RunOk("metaflac", {"--import-picture-from=4|image/jpeg|Back||" + back, source});

    const QString result = Convert(source, "wma");
    ASSERT_TRUE(QFileInfo::exists(result));
    // TRACKNUMBER=3/12 splits into WM/TrackNumber=3 and TRACKTOTAL=12. DATE fills both WM/Year and
    // K2/RecordingYear. Each ARTIST value becomes its own Author line. The large PNG must still
    // arrive byte for byte as a WM/Picture.
    ExpectAll(WMAFixtures::MutagenLines(result),
              {"Title=Rich Title ✓", "Author=First Artist", "Author=Second Artist", "WM/AlbumTitle=Rich Album",
               "WM/TrackNumber=3", "TRACKTOTAL=12", "WM/PartOfSet=1/2", "WM/Year=2004-07-21",
               "K2/RecordingYear=2004-07-21",
               "WM/Genre=Jazz", "WM/Composer=Rich Composer", "Description=Rich comment", "WM/Lyrics=Rich lyrics",
               "MusicBrainz/Track Id=track-id-1", "MusicBrainz/Album Id=album-id-1",
               "MusicBrainz/Artist Id=artist-id-1", "K2/Custom1=Custom one",
               "WM/Picture=3:image/png:Front:" + WMAFixtures::Md5(TestSupport::ReadFile(cover)),
               "WM/Picture=4:image/jpeg:Back:" + WMAFixtures::Md5(TestSupport::ReadFile(back))});
    // FFprobeErrors appends " (exit code)" when ffprobe fails. An empty string therefore means
    // ffprobe printed no error and exited with 0.
    EXPECT_EQ(WMAFixtures::FFprobeErrors(result), "");
}

TEST_F(WMAConversionTest, ARichMP3BecomesARichWMA)
{
    const QString cover = LargeCover();
    const QString mp3 = ConversionTestSupport::MakeRichMP3(Path("rich.mp3"), cover);
    // Stops the test unless MakeRichMP3 handed back a path.
    ASSERT_FALSE(mp3.isEmpty());

    const QString result = Convert(mp3, "wma");
    ASSERT_TRUE(QFileInfo::exists(result));
    // The MP3's picture arrives with the description Cover, and its rating as K2/Rating=204. Only
    // one Author is expected, since the MP3 has one artist.
    ExpectAll(WMAFixtures::MutagenLines(result),
              {"Title=Rich Title", "Author=Rich Artist", "WM/AlbumTitle=Rich Album", "WM/TrackNumber=3", "TRACKTOTAL=12",
               "WM/PartOfSet=1/2", "WM/Year=2004-07-21", "WM/Genre=Jazz", "WM/Composer=Rich Composer",
               "Description=Rich comment", "WM/Lyrics=Rich lyrics", "MusicBrainz/Album Id=album-id-1",
               "MusicBrainz/Track Id=track-id-1", "K2/Rating=204",
               "WM/Picture=3:image/png:Cover:" + WMAFixtures::Md5(TestSupport::ReadFile(cover))});
    EXPECT_EQ(WMAFixtures::FFprobeErrors(result), "");
}

// ReplayGain, the fields of other taggers, several values of one field and the track total, each
// as a FLAC source and a FLAC result hold it and as mutagen reads the WMA result (every value of a
// name once: the first in a description object, the others in the Metadata Library).
TEST_F(WMAConversionTest, ReplayGainCustomFieldsSeveralValuesAndTheTotalTravelBothWays)
{
    // One row pairs the Vorbis comments a FLAC holds with the lines mutagen should read from the
    // WMA for them.
    struct TField
    {
        QStringList Vorbis;
        QStringList WMA;
    };
    // The track-number row maps one comment to two WMA attributes. The multi-valued rows and
    // non-ASCII values check that nothing is merged or mangled.
    const TField fields[] = {
        {{"ARTIST=First Artist", "ARTIST=Second Ω"}, {"Author=First Artist", "Author=Second Ω"}},
        {{"GENRE=Jazz", "GENRE=Blues"}, {"WM/Genre=Jazz", "WM/Genre=Blues"}},
        {{"TRACKNUMBER=3/12"}, {"WM/TrackNumber=3", "TRACKTOTAL=12"}},
        {{"REPLAYGAIN_TRACK_GAIN=-6.20 dB"}, {"REPLAYGAIN_TRACK_GAIN=-6.20 dB"}},
        {{"REPLAYGAIN_TRACK_PEAK=0.912345"}, {"REPLAYGAIN_TRACK_PEAK=0.912345"}},
        {{"REPLAYGAIN_ALBUM_GAIN=-7.10 dB"}, {"REPLAYGAIN_ALBUM_GAIN=-7.10 dB"}},
        {{"REPLAYGAIN_ALBUM_PEAK=0.998765"}, {"REPLAYGAIN_ALBUM_PEAK=0.998765"}},
        {{"MY_OWN_FIELD=first 🎵", "MY_OWN_FIELD=second 日本"},
         {"MY_OWN_FIELD=first 🎵", "MY_OWN_FIELD=second 日本"}},
        {{"MUSICBRAINZ_ALBUMARTISTID=albumartist-id-1"}, {"MusicBrainz/Album Artist Id=albumartist-id-1"}},
    };
    QStringList flacArguments = {"--tag=TITLE=Both ways"}, vorbisLines, wmaLines;
    // The Python dict literal for mutagen starts with the title. Each name's value list is
    // appended later, and the dict is closed just before tagging.
    QString mutagenCode = "{'Title': 'Both ways'";
    QMap<QString, QStringList> attributes;
    // names keeps first-seen order for the dict and the count checks. The QMap alone would hand
    // the names back sorted.
    QStringList names;
    for (const TField& field : fields) {
        for (const QString& comment : field.Vorbis)
            flacArguments << "--tag=" + comment;
        vorbisLines << field.Vorbis;
        wmaLines << field.WMA;
        for (const QString& attribute : field.WMA) {
            // section splits at the first '='. "REPLAYGAIN_TRACK_GAIN=-6.20 dB" gives the name
            // REPLAYGAIN_TRACK_GAIN and the value "-6.20 dB". A repeated name appends, so Author
            // collects [First Artist, Second Ω].
            const QString name = attribute.section('=', 0, 0);
            if (!names.contains(name))
                names << name;
            attributes[name] << attribute.section('=', 1);
        }
    }

    // FLAC into WMA: every value once, in the order given.
    const QString flac = FLACFixtures::MakeFLAC(FFolder.path(), "bothways.flac", flacArguments);
    const QString wma = Convert(flac, "wma");
    EXPECT_EQ(WMAFixtures::FFprobeErrors(wma), "");
    const QStringList read = WMAFixtures::MutagenLines(wma);
    ExpectAll(read, wmaLines);
    // The lines per name must equal that name's value count. Author must show exactly 2 lines, so
    // a value stored twice would print a third line and fail.
    for (const QString& name : names)
        EXPECT_EQ(read.filter(QRegularExpression("^" + QRegularExpression::escape(name) + "=")).size(),
                  attributes[name].size())
            << name.toStdString() << " in\n" << read.join('\n').toStdString();

    // A WMA that mutagen tagged so into FLAC.
    const QString source = WMAFixtures::MakeWMA(Path("bothways.wma"), 1.0);
    for (const QString& name : names) {
        QStringList values;
        // Each value is single-quoted with any ' escaped. Author thus adds ", 'Author': ['First
        // Artist', 'Second Ω']" to the dict.
        for (QString value : attributes[name])
            values << "'" + value.replace("'", "\\'") + "'";
        mutagenCode += ", '" + name + "': [" + values.join(", ") + "]";
    }
    // TagWithMutagen clears the file's existing attributes first, so only these names end up in
    // the source.
    ASSERT_TRUE(WMAFixtures::TagWithMutagen(source, mutagenCode + "}"));
    // This confirms mutagen stored exactly the expected lines before converting. A failure on the
    // next line then lies with the FLAC conversion.
    ExpectAll(WMAFixtures::MutagenLines(source), wmaLines);
    // WM/TrackNumber=3 and TRACKTOTAL=12 must rejoin as TRACKNUMBER=3/12, and every other row must
    // come back as its Vorbis comments.
    ExpectAll(ConversionTestSupport::FLACLines(Convert(source, "flac")), vorbisLines);
}

TEST_F(WMAConversionTest, ARichWMAReachesMP3AndFLAC)
{
    const QString source = WMAFixtures::MakeWMA(Path("rich.wma"), 1.0);
    const QString cover = LargeCover();
    // D makes DWORD attributes and P builds the WM/Picture byte array. The Cyrillic title checks
    // non-ASCII text in both targets.
    ASSERT_TRUE(WMAFixtures::TagWithMutagen(
        source, "{'Title': 'Пісня', 'Author': 'Rich Artist', 'WM/AlbumTitle': 'Rich Album', 'WM/TrackNumber': D(3),"
                " 'WM/PartOfSet': '1/2', 'WM/Year': '2004', 'WM/Genre': 'Jazz', 'WM/Composer': 'Rich Composer',"
                " 'Description': 'Rich comment', 'WM/Lyrics': 'Rich lyrics', 'WM/SharedUserRating': D(75),"
                " 'MusicBrainz/Track Id': 'track-id-1', 'MusicBrainz/Album Id': 'album-id-1',"
                " 'WM/Picture': P(3, 'image/png', 'Front', '" + cover + "')}"));
    const QString coverMd5 = WMAFixtures::Md5(TestSupport::ReadFile(cover));

    const QString mp3 = Convert(source, "mp3");
    ASSERT_TRUE(QFileInfo::exists(mp3));
    // The DWORD track 3 has no total, so it becomes TRCK=3. The DWORD rating 75 arrives as
    // POPM:Default=204. The MusicBrainz track id goes into UFID and the album id into TXXX.
    ExpectAll(ID3Lines(mp3), {"TIT2=Пісня", "TPE1=Rich Artist", "TALB=Rich Album", "TRCK=3", "TPOS=1/2", "TDRC=2004",
                              "TCON=Jazz", "TCOM=Rich Composer", "USLT=Rich lyrics", "POPM:Default=204",
                              "TXXX:MusicBrainz Album Id=album-id-1", "UFID:http://musicbrainz.org=track-id-1",
                              "APIC:Front=3:" + coverMd5});

    const QString flac = Convert(source, "flac");
    ASSERT_TRUE(QFileInfo::exists(flac));
    // In FLAC, Description becomes COMMENT. The picture is listed by type, description and MD5 of
    // the cover file.
    ExpectAll(FLACLines(flac), {"TITLE=Пісня", "ARTIST=Rich Artist", "ALBUM=Rich Album", "TRACKNUMBER=3",
                                "DISCNUMBER=1/2", "DATE=2004", "GENRE=Jazz", "COMPOSER=Rich Composer",
                                "COMMENT=Rich comment", "LYRICS=Rich lyrics", "MUSICBRAINZ_TRACKID=track-id-1",
                                "MUSICBRAINZ_ALBUMID=album-id-1", "PICTURE=3:Front:" + coverMd5});
}

} // namespace
