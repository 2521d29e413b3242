// Conversions with the program's command-line converter into and out of Ogg Opus: a rich FLAC and
// a rich MP3 into Opus, a rich Opus into MP3 and FLAC, and the loudness pass over Opus results.
// Mutagen reads the results; the gains change convention on the way (R128 in Opus, ReplayGain
// elsewhere), and opusinfo checks our rewrites.

#include "ConversionTestSupport.h"
#include "FLACFixtures.h"
#include "OggFixtures.h"
#include "OpusFixtures.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ConversionTestSupport::ExpectAll;
using ConversionTestSupport::FLACLines;
using ConversionTestSupport::ID3Lines;
using FLACFixtures::Md5;
using OpusFixtures::OpusLines;

// The comments of a rich source, without its gains.
const QStringList RichComments = {
    "TITLE=Rich Title", "ARTIST=First Artist", "ARTIST=Second Artist", "ALBUM=Rich Album \u00e9",
    "TRACKNUMBER=3/12", "DISCNUMBER=1/2", "DATE=2004-07-21", "GENRE=Jazz", "COMPOSER=Rich Composer",
    "COMMENT=Rich comment", "LYRICS=Rich lyrics", "MUSICBRAINZ_TRACKID=track-id-1",
    "MUSICBRAINZ_ALBUMID=album-id-1", "K2_CUSTOM_1=Custom one", "MY_OWN_FIELD=mine"};

class OpusConversionTest : public ::testing::Test
{
protected:
    // Each name resolves inside the per-test temporary folder, so every test starts empty and its
    // files go away with the fixture.
    QString Path(const QString& AName) const { return FFolder.filePath(AName); }

    QString Convert(const QString& ASource, const QString& AFormat)
    {
        // The target folder is named after the format, so the Opus and MP3 results of one test
        // land in different folders.
        return ConversionTestSupport::Convert(ASource, AFormat, Path("out-" + AFormat));
    }

    // The lines of an Opus result, which must have no REPLAYGAIN_* entries and pass opusinfo.
    static QStringList CheckedOpusLines(const QString& AOpus)
    {
        // An empty string means opusinfo found no problem; otherwise the whole report appears in
        // the failure.
        EXPECT_EQ(OpusFixtures::OpusinfoProblems(AOpus).toStdString(), "");
        const QStringList lines = OpusLines(AOpus);
        // An Opus result must carry gains only as R128_* entries, so any REPLAYGAIN_ key left from
        // a FLAC or MP3 source fails here.
        EXPECT_TRUE(lines.filter("REPLAYGAIN_").isEmpty()) << lines.join('\n').toStdString();
        return lines;
    }

    QTemporaryDir FFolder;
};

TEST_F(OpusConversionTest, RichFLACAndMP3TagsReachOpus)
{
    QStringList flacSwitches;
    // The peak has no R128 counterpart, so it must be dropped; CheckedOpusLines fails if it
    // survives.
    for (const QString& comment : RichComments + QStringList{"REPLAYGAIN_TRACK_GAIN=-6.20 dB",
                                                             "REPLAYGAIN_TRACK_PEAK=0.988",
                                                             "REPLAYGAIN_ALBUM_GAIN=+1.50 dB"})
        flacSwitches << "--tag=" + comment;
    // The FLAC gets the rich comments and three ReplayGain entries, then a front PNG and a back
    // JPEG. The Opus result should then hold the same comments, R128 gains and both pictures.
    const QString flac = FLACFixtures::MakeFLAC(FFolder.path(), "rich.flac", flacSwitches);
    const QString png = FLACFixtures::MakePNG(Path("front.png"), 16, 8, QImage::Format_RGB32);
    const QString jpeg = FLACFixtures::MakeJPEG(Path("back.jpg"), 10, 6);
    // The metaflac picture spec is TYPE|MIME|DESCRIPTION|DIMENSIONS|FILE; type 3 is the front
    // cover and type 4 the back cover.
    FLACFixtures::RunOk("metaflac", {"--import-picture-from=3|image/png|Front|16x8x24/0|" + png, flac});
    FLACFixtures::RunOk("metaflac", {"--import-picture-from=4|image/jpeg|Back||" + jpeg, flac});
    const QString fromFLAC = Convert(flac, "opus");
    // The R128 values are the ReplayGain minus 5 dB, in 1/256 dB. For example, (-6.20 - 5) × 256 =
    // -2867.2 rounds to -2867, and (1.50 - 5) × 256 = -896.
    ExpectAll(CheckedOpusLines(fromFLAC),
              RichComments + QStringList{"R128_TRACK_GAIN=-2867", "R128_ALBUM_GAIN=-896",
                                         "PICTURE=3:Front:" + Md5(TestSupport::ReadFile(png)),
                                         "PICTURE=4:Back:" + Md5(TestSupport::ReadFile(jpeg))});

    // A picture of 200 KiB makes a comment header of several pages.
    const QString big = OpusFixtures::NoisePNG(Path("big.png"), 260);
    // An empty path means the rich MP3 could not be built, and nothing after it would mean
    // anything.
    const QString mp3 = ConversionTestSupport::MakeRichMP3(Path("rich-id3.mp3"), big);
    ASSERT_FALSE(mp3.isEmpty());
    // Mutagen adds a ReplayGain TXXX frame and saves the tag as ID3v2.3.
    const auto gain = TestSupport::RunPython("import sys\nfrom mutagen.id3 import ID3, TXXX\nt = ID3(sys.argv[1])\n"
                                             "t.add(TXXX(encoding=3, desc='replaygain_track_gain', text='-3.10 dB'))\n"
                                             "t.save(v2_version=3)\n",
                                             {mp3});
    ASSERT_EQ(gain.ExitCode, 0) << gain.StandardError.toStdString();
    // The MP3 source gives a single artist and an unaccented album. Its -3.10 dB gain becomes
    // (-3.10 - 5) × 256 = -2073.6, which rounds to -2074.
    ExpectAll(CheckedOpusLines(Convert(mp3, "opus")),
              {"TITLE=Rich Title", "ARTIST=Rich Artist", "ALBUM=Rich Album", "TRACKNUMBER=3/12", "DISCNUMBER=1/2",
               "DATE=2004-07-21", "GENRE=Jazz", "COMPOSER=Rich Composer", "COMMENT=Rich comment",
               "LYRICS=Rich lyrics", "MUSICBRAINZ_ALBUMID=album-id-1", "MUSICBRAINZ_TRACKID=track-id-1",
               "K2_RATING=Default=204", "R128_TRACK_GAIN=-2074", "PICTURE=3:Cover:" + Md5(TestSupport::ReadFile(big))});
}

TEST_F(OpusConversionTest, ARichOpusTagReachesMP3AndFLAC)
{
    const QString opus = OpusFixtures::MakeOpus(FFolder.path(), "rich.opus");
    const QString png = FLACFixtures::MakePNG(Path("front.png"), 16, 8, QImage::Format_RGB32);
    // Mutagen writes R128 entries into the Opus file, so the conversions below must turn them back
    // into ReplayGain.
    OpusFixtures::MutagenRetag(opus, RichComments + QStringList{"R128_TRACK_GAIN=-2867", "R128_ALBUM_GAIN=-512"},
                               png);
    // Both results must carry the same front picture, so its MD5 is worked out once.
    const QString front = Md5(TestSupport::ReadFile(png));

    const QStringList mp3 = ID3Lines(Convert(opus, "mp3"));
    // -2867 / 256 + 5 ≈ -6.20 dB, and -512 / 256 + 5 = 3.00 dB. The MusicBrainz track id becomes a
    // UFID frame and the unknown field a TXXX frame.
    ExpectAll(mp3, {"TIT2=Rich Title", "TPE1=First Artist|Second Artist", "TALB=Rich Album \u00e9", "TRCK=3/12",
                    "TPOS=1/2", "TDRC=2004-07-21", "TCON=Jazz", "TCOM=Rich Composer", "USLT=Rich lyrics",
                    "TXXX:replaygain_track_gain=-6.20 dB", "TXXX:replaygain_album_gain=3.00 dB",
                    "TXXX:MusicBrainz Album Id=album-id-1", "UFID:http://musicbrainz.org=track-id-1",
                    "TXXX:MY_OWN_FIELD=mine", "APIC:Front=3:" + front});
    // No R128 entry may leak into the ID3 tag in any frame.
    EXPECT_TRUE(mp3.filter("R128").isEmpty()) << mp3.join('\n').toStdString();

    const QString flac = Convert(opus, "flac");
    const QStringList flacLines = FLACLines(flac);
    ExpectAll(flacLines, RichComments + QStringList{"REPLAYGAIN_TRACK_GAIN=-6.20 dB", "REPLAYGAIN_ALBUM_GAIN=3.00 dB",
                                                    "PICTURE=3:Front:" + front});
    EXPECT_TRUE(flacLines.filter("R128").isEmpty()) << flacLines.join('\n').toStdString();
    // The FLAC result must also pass the flac tool's own integrity test, not just carry the right
    // comments.
    EXPECT_TRUE(FLACFixtures::FlacTestPasses(flac));
}

// loudgain writes the track gain of each result, in the Opus convention; the header's output gain
// stays as the encoder wrote it.
TEST_F(OpusConversionTest, TheLoudnessPassWritesR128Gains)
{
    const QString source = FLACFixtures::MakeFLAC(FFolder.path(), "tone.flac", {"--tag=TITLE=Tone"});
    const QString output = Path("gained");
    const auto run = TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter",
                                      {"-convert", "--format", "opus", "--opus-bitrate", "96", "--opus-mode", "cvbr",
                                       "--gain", "album", "--output-folder", output, source},
                                      240000);
    // Both streams are printed when the converter fails, since either may hold the reason.
    ASSERT_EQ(run.ExitCode, 0) << run.StandardOutput.toStdString() << run.StandardError.toStdString();
    const QString opus = output + "/tone.opus";
    const QStringList lines = CheckedOpusLines(opus);
    // Exactly one entry of each must exist, and it must be a signed whole number, as the R128
    // convention needs.
    EXPECT_EQ(lines.filter(QRegularExpression("^R128_TRACK_GAIN=-?\\d+$")).size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression("^R128_ALBUM_GAIN=-?\\d+$")).size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("TITLE=Tone"));
    const QByteArray bytes = TestSupport::ReadFile(opus);
    const qsizetype head = bytes.indexOf("OpusHead");
    ASSERT_GE(head, 0);
    // OpusHead holds an 8-byte magic, then version (1 byte), channels (1), pre-skip (2) and input
    // rate (4). So the 16-bit output gain starts at offset 16, and zero means the loudness pass
    // left it alone.
    EXPECT_EQ(bytes.mid(head + 16, 2), QByteArray(2, '\0')); // output gain
}

// -info reads an Opus file as the file list does: its type, stream, tags and gains.
TEST_F(OpusConversionTest, InfoReportsAnOpusFile)
{
    // A 2-second mono file whose source rate is 48 kHz.
    const QString opus = OpusFixtures::MakeOpus(FFolder.path(), "info.opus", {"TITLE=Info Title"}, 2.0, 1, 48000);
    OpusFixtures::MutagenRetag(opus, {"R128_TRACK_GAIN=-2867"});
    const auto run = TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter", {"-info", opus});
    ASSERT_EQ(run.ExitCode, 0) << run.StandardError.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(run.StandardOutput).object();
    // The converter names the file type with its own enum spelling.
    EXPECT_EQ(report["type"].toString(), "aftOpus");
    const QJsonObject stream = report["stream"].toObject();
    EXPECT_EQ(stream["format"].toString(), "OPUS");
    EXPECT_EQ(stream["duration"].toInt(), 2);
    EXPECT_EQ(stream["sampleRate"].toInt(), 48000);
    EXPECT_EQ(stream["channels"].toInt(), 1);
    EXPECT_EQ(report["properties"].toObject()["Title"].toString(), "Info Title");
    // The report gives the gain as ReplayGain: -2867 / 256 + 5 = -6.199 dB.
    EXPECT_NEAR(report["replayGain"].toObject()["trackGain"].toDouble(), -6.2, 0.005) << run.StandardOutput.toStdString();
}

} // namespace
