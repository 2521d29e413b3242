// Ogg Opus files: the stream properties and the comment header as the facade loads them, the
// comment header write (paged anew, later pages renumbered), the loudness gains in the Opus
// convention, and damaged files. Files come from opusenc and mutagen; mutagen, opusinfo and
// ffmpeg read what we write.

#include "OggFixtures.h"
#include "OpusFixtures.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/ogg/OSKAudioFileOpusFileUnit.h"
#include "taglib/containers/ogg/OpusTagWriterUnit.h"
#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentTagUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

using namespace OpusFixtures;

namespace {

class OpusFileTest : public ::testing::Test
{
protected:
    QString Path(const QString& AName) const { return FFolder.filePath(AName); }

    QTemporaryDir FFolder;
};

TEST_F(OpusFileTest, LoadsWhatMutagenReads)
{
    struct TCase
    {
        int Channels;
        int Rate;
        double Seconds;
    };
    // None of these rates but one is 48 kHz, which shows that SampleRate is always the Opus decode
    // rate while InputSampleRate keeps the source rate.
    const TCase cases[] = {{2, 44100, 1.0}, {1, 48000, 2.4}, {6, 22050, 0.6}};
    for (const TCase& test : cases) {
        // The channel count is unique per case, so it names the failing case.
        SCOPED_TRACE(test.Channels);
        const QString opus = MakeOpus(FFolder.path(), QString("c%1.opus").arg(test.Channels),
                                      {"TITLE=Opus Title", "ARTIST=One", "ARTIST=Two"}, test.Seconds, test.Channels,
                                      test.Rate);
        TOSKAudioFile file;
        ASSERT_TRUE(file.LoadFromFile(opus));
        const TOSKAudioFileOpusFile& stream = file.OpusFile();
        ASSERT_TRUE(stream.Exists());
        // A loaded Opus file must make its Opus part the active file class.
        EXPECT_EQ(file.ActiveFileClass(), &stream);
        EXPECT_EQ(stream.Channels(), test.Channels);
        EXPECT_EQ(stream.SampleRate(), 48000u);
        EXPECT_EQ(stream.Parameters().InputSampleRate, static_cast<quint32>(test.Rate));
        const QJsonObject mutagen = MutagenOpus(opus);
        // Samples counts at 48 kHz, so dividing by 48000 gives seconds, to within 1 ms of mutagen.
        EXPECT_NEAR(stream.Samples() / 48000.0, mutagen["length"].toDouble(), 0.001);
        // Duration is in whole seconds, rounded: 2.4 s gives 2 and 0.6 s gives 1.
        EXPECT_EQ(stream.Duration(), static_cast<uint32_t>(std::lround(test.Seconds)));
        EXPECT_GT(stream.Bitrate(), 0u);
        EXPECT_EQ(QString::fromUtf8(file.VorbisCommentTag().VendorName()), mutagen["vendor"].toString());
        EXPECT_TRUE(file.GetTags().VorbisComments);
        EXPECT_EQ(file.Title(), "Opus Title");
        // Both ARTIST values are read, with "Two" last, as mutagen wrote them.
        EXPECT_TRUE(file.VorbisCommentTag().GetContentByKey("ARTIST").endsWith("Two"));
    }
}

// A 200 KiB picture makes a comment header of several pages; the later audio pages must then
// move in numbering, and back again when the header shrinks to one page.
TEST_F(OpusFileTest, RewritesTheCommentHeaderThatMutagenAndOpusinfoRead)
{
    const QString opus = MakeOpus(FFolder.path(), "tagged.opus", {"TITLE=Before"}, 3.0);
    const QString audio = OggFixtures::DecodedMd5(opus);
    const QByteArray picture = TestSupport::ReadFile(NoisePNG(Path("front.png"), 260));
    // Ogg pages carry at most 255 × 255 bytes of payload, so more than 190 KiB forces the comment
    // packet over several pages.
    ASSERT_GT(picture.size(), 190 * 1024);
    MutagenRetag(opus, {"COMMENT=mutagen"}, Path("front.png"));
    const QString vendor = MutagenOpus(opus)["vendor"].toString();

    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(opus));
    ASSERT_TRUE(file.VorbisCommentTag().HasPictures());
    TOSKAudioFileVorbisCommentTag& tag = file.VorbisCommentTag();
    tag.SetContentByKey("TITLE", "After \u00e9\u6f22");
    tag.SetContentByKey("ALBUM", "Album");
    TOSKAudioFileOpusFile::SaveTag(opus, tag, true);
    EXPECT_EQ(OpusinfoProblems(opus).toStdString(), "");
    // An unchanged decoded MD5 shows the audio pages survived the repaging, with only their
    // numbering moved.
    EXPECT_EQ(OggFixtures::DecodedMd5(opus), audio);
    const QJsonObject grown = MutagenOpus(opus);
    // The vendor string from mutagen's save must be kept as it is.
    EXPECT_EQ(grown["vendor"].toString(), vendor);
    const QStringList lines = FLACFixtures::Strings(grown["lines"]);
    for (const QString& expected : {QString("TITLE=After \u00e9\u6f22"), QString("ALBUM=Album"),
                                    QString("COMMENT=mutagen"), "PICTURE=3:Front:" + OggFixtures::Md5(picture)})
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << "\n" << lines.join('\n').toStdString();

    TOSKAudioFile again;
    ASSERT_TRUE(again.LoadFromFile(opus));
    // The cleared tag also loses the picture, so the header shrinks back to one page and the audio
    // pages renumber back down.
    again.VorbisCommentTag().ClearVorbisTag(false);
    again.VorbisCommentTag().SetContentByKey("TITLE", "Small");
    TOSKAudioFileOpusFile::SaveTag(opus, again.VorbisCommentTag(), true);
    EXPECT_EQ(OpusinfoProblems(opus).toStdString(), "");
    EXPECT_EQ(OggFixtures::DecodedMd5(opus), audio);
    // Only the new title is left: the picture and the earlier comments are gone.
    EXPECT_EQ(OpusLines(opus), QStringList{"TITLE=Small"});
}

// An Opus file holds no REPLAYGAIN_* entries: the gains are R128 values 5 dB below, in 1/256 dB.
TEST_F(OpusFileTest, GainsTravelInTheOpusConvention)
{
    const QString opus = MakeOpus(FFolder.path(), "gain.opus");
    // -2867 / 256 + 5 ≈ -6.20 dB, and -512 / 256 + 5 = 3.00 dB.
    MutagenRetag(opus, {"R128_TRACK_GAIN=-2867", "R128_ALBUM_GAIN=-512"});
    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(opus));
    EXPECT_NEAR(file.ReplayTrackGain(), -6.2, 0.005);
    EXPECT_NEAR(file.ReplayAlbumGain(), 3.0, 0.005);

    TOSKAudioFileVorbisCommentTag& tag = file.VorbisCommentTag();
    tag.SetContentByKey("R128_TRACK_GAIN", "");
    // The track gain is now given the ReplayGain way, as a converter would pass it on.
    tag.SetContentByKey("REPLAYGAIN_TRACK_GAIN", "-3.10 dB");
    tag.SetContentByKey("REPLAYGAIN_TRACK_PEAK", "0.98");
    // This turns the -3.10 dB ReplayGain into R128 (-8.10 × 256 ≈ -2074) and drops the peak. The
    // album's R128 entry is kept.
    TOpusTagWriter::ConvertToR128Gains(tag);
    TOSKAudioFileOpusFile::SaveTag(opus, tag, true);
    const QStringList lines = OpusLines(opus);
    EXPECT_TRUE(lines.contains("R128_TRACK_GAIN=-2074")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("R128_ALBUM_GAIN=-512")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter("REPLAYGAIN", Qt::CaseInsensitive).isEmpty()) << lines.join('\n').toStdString();
}

// REPLAYGAIN_* comments that a tagger added are read as from any Vorbis comment source, peaks
// included; without them the gains come from the R128 entries.
TEST_F(OpusFileTest, ReplayGainCommentsAreReadAsInEveryVorbisCommentSource)
{
    struct TCase
    {
        const char* Name;
        QStringList Entries;
        double TrackGain, AlbumGain, TrackPeak, AlbumPeak;
    };
    const QStringList replayGain = {"REPLAYGAIN_TRACK_GAIN=-6.50 dB", "REPLAYGAIN_ALBUM_GAIN=-4.25 dB",
                                    "REPLAYGAIN_TRACK_PEAK=0.987654", "REPLAYGAIN_ALBUM_PEAK=1.000000"};
    // When both kinds are present, the REPLAYGAIN_* comments win. With R128 entries alone, the
    // peaks read as 0.
    const TCase cases[] = {
        {"replaygain_comments", replayGain, -6.5, -4.25, 0.987654, 1.0},
        {"r128_entries", {"R128_TRACK_GAIN=-2867", "R128_ALBUM_GAIN=-512"}, -6.2, 3.0, 0, 0},
        {"both", replayGain + QStringList{"R128_TRACK_GAIN=-2867", "R128_ALBUM_GAIN=-512"}, -6.5, -4.25, 0.987654, 1.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString opus = MakeOpus(FFolder.path(), QString(c.Name) + ".opus");
        MutagenRetag(opus, c.Entries);
        TOSKAudioFile file;
        ASSERT_TRUE(file.LoadFromFile(opus));
        EXPECT_NEAR(file.ReplayTrackGain(), c.TrackGain, 0.005);
        EXPECT_NEAR(file.ReplayAlbumGain(), c.AlbumGain, 0.005);
        EXPECT_NEAR(file.ReplayTrackPeak(), c.TrackPeak, 1e-6);
        EXPECT_NEAR(file.ReplayAlbumPeak(), c.AlbumPeak, 1e-6);
    }
}

// Damaged files load without fault (under the sanitizers) and are never written.
TEST_F(OpusFileTest, DamagedFilesLoadAndAreLeftAsTheyWere)
{
    const QByteArray good = TestSupport::ReadFile(MakeOpus(FFolder.path(), "good.opus", {"TITLE=Good"}, 2.0));
    // The first page starts at offset 0, so searching from 4 finds the comment page; the next
    // capture pattern after that marks the first audio page.
    const qsizetype secondPage = good.indexOf("OggS", 4);
    const qsizetype thirdPage = good.indexOf("OggS", secondPage + 4);
    ASSERT_GT(thirdPage, secondPage);
    auto flipped = [&](qsizetype AAt) {
        QByteArray bytes = good;
        // XOR with 0x5A always changes the byte, so the page can no longer match its checksum.
        bytes[AAt] = static_cast<char>(bytes[AAt] ^ 0x5A);
        return bytes;
    };
    auto counted = [&](qsizetype APage, int ALength) { // the comment list claims more than the packet has
        QByteArray bytes = good;
        // After the 8-byte "OpusTags" magic comes the 4-byte little-endian vendor length. Byte +3
        // is its high byte, so 0x7F claims about 2 GiB.
        const qsizetype list = bytes.indexOf("OpusTags", APage) + 8;
        bytes[list + 3] = static_cast<char>(ALength);
        return bytes;
    };
    const struct
    {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"cut in the audio", good.left(good.size() / 2)},
        {"cut in the comment page", good.left(secondPage + 40)},
        {"only the identification page", good.left(secondPage)},
        {"comment page checksum", flipped(secondPage + 22)},
        {"comment page body", flipped(thirdPage - 3)},
        {"vendor length", counted(secondPage, 0x7F)},
        {"identification header only magic", good.left(secondPage).left(28 + 1 + 8)},
        {"no Ogg at all", OggFixtures::RandomBytes(4096)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        const QString path = Path(QString("%1.opus").arg(test.Name).replace(' ', '-'));
        TestSupport::WriteFile(path, test.Bytes);
        TOSKAudioFile file;
        // The result is ignored; loading and the reads below must just not crash on any of these
        // inputs.
        file.LoadFromFile(path);
        (void)file.Title();
        (void)file.ReplayTrackGain();
        TOSKAudioFileVorbisCommentTag tag;
        tag.SetContentByKey("TITLE", "Written");
        // A refusal may come as a library error. Either way the file must stay byte-identical, and
        // no "~" sibling may be left behind.
        try {
            TOSKAudioFileOpusFile::SaveTag(path, tag, true);
        } catch (const EOSKTagLibraryError&) {
        }
        EXPECT_EQ(TestSupport::ReadFile(path), test.Bytes);
        EXPECT_FALSE(QFile::exists(path + "~"));
    }
}

} // namespace
