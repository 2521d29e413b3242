// Conversions with the program's command-line converter: a FLAC source with a rich tag into every
// tagged format, and an MP3 with a rich ID3v2 tag into FLAC. Mutagen reads the results.

#include "ConversionTestSupport.h"
#include "FLACFixtures.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace FLACFixtures;

namespace {

using ConversionTestSupport::APEv2Lines;
using ConversionTestSupport::ExpectAll;
using ConversionTestSupport::FLACLines;
using ConversionTestSupport::ID3Lines;
using ConversionTestSupport::PythonLines;

// Each test gets its own temporary folder; Path names files inside it.
class FLACConversionTest : public ::testing::Test
{
protected:
    QString Path(const QString& AName) const { return FFolder.filePath(AName); }

    // Each format gets its own out-<format> folder, so the FLAC result, named like its source,
    // never lands on the source file.
    QString Convert(const QString& ASource, const QString& AFormat)
    {
        return ConversionTestSupport::Convert(ASource, AFormat, Path("out-" + AFormat));
    }

    QTemporaryDir FFolder;
};

TEST_F(FLACConversionTest, ARichFLACTagReachesEveryFormat)
{
    // The source tag holds two ARTIST values, replay gain, three MusicBrainz ids and the two
    // custom fields K2_CUSTOM_1 and MY_OWN_FIELD.
    const QString source = MakeFLAC(
        FFolder.path(), "rich.flac",
        {"--tag=TITLE=Rich Title", "--tag=ARTIST=First Artist", "--tag=ARTIST=Second Artist", "--tag=ALBUM=Rich Album",
         "--tag=TRACKNUMBER=3/12", "--tag=DISCNUMBER=1/2", "--tag=DATE=2004-07-21", "--tag=GENRE=Jazz",
         "--tag=COMPOSER=Rich Composer", "--tag=COMMENT=Rich comment", "--tag=LYRICS=Rich lyrics",
         "--tag=REPLAYGAIN_TRACK_GAIN=-6.20 dB", "--tag=REPLAYGAIN_TRACK_PEAK=0.988",
         "--tag=MUSICBRAINZ_TRACKID=track-id-1", "--tag=MUSICBRAINZ_ALBUMID=album-id-1",
         "--tag=MUSICBRAINZ_ARTISTID=artist-id-1", "--tag=K2_CUSTOM_1=Custom one", "--tag=MY_OWN_FIELD=mine"});
    const QString png = MakePNG(Path("front.png"), 16, 8, QImage::Format_RGB32);
    const QString jpeg = MakeJPEG(Path("back.jpg"), 10, 6);
    // A PNG front cover, type 3, with its dimensions given, and a JPEG back cover, type 4, with
    // them left empty.
    RunOk("metaflac", {"--import-picture-from=3|image/png|Front|16x8x24/0|" + png, source});
    RunOk("metaflac", {"--import-picture-from=4|image/jpeg|Back||" + jpeg, source});
    // Pictures are compared through the MD5 of the files they came from.
    const QString front = Md5(TestSupport::ReadFile(png)), back = Md5(TestSupport::ReadFile(jpeg));

    // ID3v2 expectations: the two artists share one TPE1 frame, shown joined by '|'; replay gain,
    // album and artist ids become TXXX frames, the track id a UFID frame, and MY_OWN_FIELD keeps
    // its name in a TXXX frame.
    const QStringList mp3Expected = {
        "TIT2=Rich Title", "TPE1=First Artist|Second Artist", "TALB=Rich Album", "TRCK=3/12", "TPOS=1/2",
        "TDRC=2004-07-21", "TCON=Jazz", "TCOM=Rich Composer", "USLT=Rich lyrics",
        "TXXX:replaygain_track_gain=-6.20 dB", "TXXX:replaygain_track_peak=0.988",
        "TXXX:MusicBrainz Album Id=album-id-1", "TXXX:MusicBrainz Artist Id=artist-id-1",
        "UFID:http://musicbrainz.org=track-id-1", "TXXX:MY_OWN_FIELD=mine", "APIC:Front=3:" + front,
        "APIC:Back=4:" + back};
    // APEv2 expectations, used for mpc, wv and aac: several values of one item show joined by '|',
    // and disc number and lyrics go to K2_CD and K2_Lyrics.
    const QStringList apeExpected = {
        "Title=Rich Title", "Artist=First Artist|Second Artist", "Album=Rich Album", "Track=3/12", "K2_CD=1/2",
        "Year=2004-07-21", "Genre=Jazz", "Composer=Rich Composer", "K2_Lyrics=Rich lyrics",
        "Musicbrainz_Albumid=album-id-1", "Musicbrainz_Artistid=artist-id-1", "Musicbrainz_Trackid=track-id-1"};
    // The FLAC result keeps each artist as its own comment and both pictures with their types.
    const QStringList flacExpected = {
        "TITLE=Rich Title", "ARTIST=First Artist", "ARTIST=Second Artist", "ALBUM=Rich Album", "TRACKNUMBER=3/12",
        "DISCNUMBER=1/2", "DATE=2004-07-21", "GENRE=Jazz", "COMPOSER=Rich Composer", "COMMENT=Rich comment",
        "LYRICS=Rich lyrics", "MUSICBRAINZ_TRACKID=track-id-1", "MUSICBRAINZ_ALBUMID=album-id-1",
        "MUSICBRAINZ_ARTISTID=artist-id-1", "K2_CUSTOM_1=Custom one", "MY_OWN_FIELD=mine", "REPLAYGAIN_TRACK_GAIN=-6.20 dB",
        "REPLAYGAIN_TRACK_PEAK=0.988", "PICTURE=3:Front:" + front,
        "PICTURE=4:Back:" + back};
    // Any format other than mp3 and flac is checked as an APEv2 tag.
    for (const QString& format : {"mp3", "mpc", "wv", "aac", "flac"}) {
        SCOPED_TRACE(format.toStdString());
        const QString result = Convert(source, format);
        ASSERT_TRUE(QFileInfo::exists(result));
        if (format == "mp3")
            ExpectAll(ID3Lines(result), mp3Expected);
        else if (format == "flac")
            ExpectAll(FLACLines(result), flacExpected);
        else
            ExpectAll(APEv2Lines(result), apeExpected);
    }
    EXPECT_TRUE(FlacTestPasses(Path("out-flac/rich.flac")));
}

TEST_F(FLACConversionTest, ARichID3v2TagReachesFLAC)
{
    const QString png = MakePNG(Path("cover.png"), 20, 10, QImage::Format_RGB32);
    // MakeRichMP3 returns an empty path when ffmpeg, lame or mutagen failed, which stops the test
    // before converting.
    const QString mp3 = ConversionTestSupport::MakeRichMP3(Path("rich.mp3"), png);
    ASSERT_FALSE(mp3.isEmpty());

    const QString result = Convert(mp3, "flac");
    ASSERT_TRUE(QFileInfo::exists(result));
    EXPECT_TRUE(FlacTestPasses(result));
    // The UFID frame becomes MUSICBRAINZ_TRACKID, the TXXX album id MUSICBRAINZ_ALBUMID, and the
    // POPM frame's name and value 204 become K2_RATING=Default=204.
    ExpectAll(FLACLines(result),
              {"TITLE=Rich Title", "ARTIST=Rich Artist", "ALBUM=Rich Album", "TRACKNUMBER=3/12", "DISCNUMBER=1/2",
               "DATE=2004-07-21", "GENRE=Jazz", "COMPOSER=Rich Composer", "LYRICS=Rich lyrics",
               "MUSICBRAINZ_ALBUMID=album-id-1", "MUSICBRAINZ_TRACKID=track-id-1", "K2_RATING=Default=204",
               "PICTURE=3:Cover:" + Md5(TestSupport::ReadFile(png))});
    // A rating entry with a name is no star count, so no plain RATING is written.
    EXPECT_FALSE(FLACLines(result).join('\n').contains("\nRATING="));
    // The picture block's dimensions must be those of the 20 by 10 PNG, and the 32-bit RGB image
    // is described with depth 24.
    const QJsonObject picture = MutagenFLAC(result)["pictures"].toArray().first().toObject();
    EXPECT_EQ(picture["width"].toInt(), 20);
    EXPECT_EQ(picture["height"].toInt(), 10);
    EXPECT_EQ(picture["depth"].toInt(), 24);
}

TEST_F(FLACConversionTest, TheFirstOfSeveralCommentBlocksReachesTheResult)
{
    // A plain tagged FLAC whose bytes WithSecondCommentBlock rewrites into the two-block source.
    const QByteArray whole =
        TestSupport::ReadFile(MakeFLAC(FFolder.path(), "base.flac", {"--tag=TITLE=First", "--tag=ARTIST=Artist"}));
    const QString source = Path("two_comment_blocks.flac");
    ASSERT_TRUE(TestSupport::WriteFile(source, WithSecondCommentBlock(whole)));
    // Both results must carry the first block's title and artist.
    ExpectAll(ID3Lines(Convert(source, "mp3")), {"TIT2=First", "TPE1=Artist"});
    ExpectAll(FLACLines(Convert(source, "flac")), {"TITLE=First", "ARTIST=Artist"});
}

// FFmpeg refuses a FLAC file whose block chain is damaged; its audio is read from the first frame
// the tag reader found, whole, and the result is marked because the metadata was damaged.
TEST_F(FLACConversionTest, ADamagedBlockChainConvertsWithAWarning)
{
    const QString base = MakeFLAC(FFolder.path(), "base.flac", {"--tag=TITLE=First", "--tag=ARTIST=Artist"});
    const QString source = Path("comment_block_counted_short.flac");
    ASSERT_TRUE(TestSupport::WriteFile(source, WithCommentBlockCountedShort(TestSupport::ReadFile(base))));
    const auto pcm = [](const QString& AFile) {
        return TestSupport::Run("ffmpeg", {"-nostdin", "-v", "error", "-i", AFile, "-f", "s16le", "-"}).StandardOutput;
    };
    // The test proves something only while ffmpeg gets no PCM from the source.
    ASSERT_TRUE(pcm(source).isEmpty()) << "the fixture no longer shows the fault";

    for (const QString format : {"mp3", "flac"}) {
        SCOPED_TRACE(format.toStdString());
        const QString folder = Path("out-" + format);
        const auto run =
            TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter",
                             {"-convert", "--format", format, "--gain", "off", "--output-folder", folder, source});
        // Exit code 1 and the warning text are expected, yet a result is still written and checked
        // below.
        EXPECT_EQ(run.ExitCode, 1) << run.StandardOutput.toStdString();
        EXPECT_TRUE(run.StandardOutput.contains("metadata blocks are damaged")) << run.StandardOutput.toStdString();
        const QString result = folder + "/comment_block_counted_short." + format;
        if (format == "flac") {
            // The FLAC result's PCM must equal the undamaged base file's, so no frame was lost or
            // cut short.
            EXPECT_EQ(pcm(result), pcm(base));
            ExpectAll(FLACLines(result), {"TITLE=First", "ARTIST=Artist"});
        } else {
            // For the lossy MP3 only the tag is compared.
            ExpectAll(ID3Lines(result), {"TIT2=First", "TPE1=Artist"});
        }
    }
}

} // namespace
