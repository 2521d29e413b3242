/*
 * Exercises the TOSKAudioFile facade end to end. Each test writes a small file into a fresh
 * temporary folder, using the fixture images of a tagless tone and separate tag images. It then
 * loads the file and checks which tags were found, where the audio starts and ends, which format
 * each property is read from, and what the converters and cache writers produce. The file type
 * comes from the name alone, so the same bytes load differently under another extension. Every
 * file lives in FFolder, which is removed along with the fixture, so no test depends on files left
 * by another.
 */
#include "AudioFileTestFixtures.h"

#include "support/TestSupport.h"
#include "taglib/OSKAudioFileUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace AudioFileFixtures;
using TestSupport::WriteFile;

namespace {

class AudioFileTest : public ::testing::Test
{
protected:
    // Fails the test before any file is written when the temporary folder could not be created,
    // since Path() would otherwise point nowhere usable.
    void SetUp() override { ASSERT_TRUE(FFolder.isValid()); }
    QString Path(const QString& AName) const { return FFolder.filePath(AName); }
    QTemporaryDir FFolder;
};

TEST(AudioFileTypeTest, TheExtensionDecidesTheType)
{
    // Extension matching ignores case ("Mp3", "MP2", "ID32"). A name with no extension, or one
    // that is not listed, maps to aftUnknown.
    const std::pair<const char*, TOSKAudioFileFileTypes> cases[] = {
        {"a.Mp3", aftMPEG},   {"a.MP2", aftMPEG},       {"a.mpc", aftMPEGPlus}, {"a.mp+", aftMPEGPlus},
        {"a.wma", aftWMA},    {"a.ape", aftMonkey},     {"a.fla", aftFLAC},     {"a.ogg", aftOGG},
        {"x.ID32", aftID3v2Cache}, {"x.l3", aftLyrics3Cache}, {"a.m4b", aftM4A}, {"a.aac", aftAAC},
        {"a.wave", aftWAVE},  {"a.wvc", aftWavePack},   {"a.dat", aftUnknown},  {"noextension", aftUnknown},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(TOSKAudioFile::FileTypeFromName(name), type) << name;
}

TEST_F(AudioFileTest, AMissingFileRaisesAndAnUnknownOneLoadsNoTags)
{
    TOSKAudioFile file;
    try {
        file.LoadFromFile(Path("missing.mp3"));
        // Reached only when LoadFromFile returns normally; a missing file must throw rather than
        // report false.
        FAIL() << "no error";
    } catch (const EOSKTagLibraryError& error) {
        EXPECT_EQ(error.Message(), "File not found (" + Path("missing.mp3") + ")");
    }
    // The file holds real ID3v2 and ID3v1 tags, but the ".dat" extension makes it unknown. The
    // load succeeds and reads none of them.
    ASSERT_TRUE(WriteFile(Path("tagged.dat"), ID3v2Image("x", 0) + ToneMP3() + ID3v1Image("y")));
    ASSERT_TRUE(file.LoadFromFile(Path("tagged.dat")));
    EXPECT_TRUE(file.IsUnknownFile());
    EXPECT_EQ(file.PresentTags(), 0);
    EXPECT_EQ(file.Title(), "");
}

TEST_F(AudioFileTest, TagsAtTheEndAreFoundInOrderAndBoundTheAudio)
{
    const QByteArray id3v2 = ID3v2Image("ID3v2 title", 100);
    const QByteArray audio = ToneMP3();
    const QByteArray ape = APEv2Image("APE title");
    const QByteArray lyrics = Lyrics3v2Image("la la");
    const QString name = Path("all.mp3");
    ASSERT_TRUE(WriteFile(name, id3v2 + audio + ape + lyrics + ID3v1Image("v1 title")));
    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(name));
    const TContainedTags tags = file.GetTags();
    EXPECT_TRUE(tags.ID3v2 && tags.ID3v1 && tags.APEv2 && tags.Lyrics3v2);
    // With all four tag kinds present, PresentTags reports 15.
    EXPECT_EQ(file.PresentTags(), 15);
    // Worked offsets: the audio begins right after the ID3v2 tag, including its 100 bytes of
    // padding. It ends where the APEv2 tag begins, and the ID3v1 record follows the APEv2 and
    // Lyrics3v2 tags.
    EXPECT_EQ(file.AudioStartPosition(), id3v2.size());
    EXPECT_EQ(file.AudioEndPosition(), id3v2.size() + audio.size());
    EXPECT_EQ(file.APEv2Offset(), id3v2.size() + audio.size());
    EXPECT_EQ(file.ID3v1Offset(), id3v2.size() + audio.size() + ape.size() + lyrics.size());
    // The title comes from ID3v2 even though APEv2 and ID3v1 also carry one, which shows the
    // default order of precedence.
    EXPECT_EQ(file.Title(), "ID3v2 title");
    EXPECT_EQ(file.Lyrics(), "la la");

    // Skipping the ID3v1 tag: nothing is found where the tags would end without it.
    TOSKAudioFile skipping;
    ASSERT_TRUE(skipping.LoadFromFile(name, true));
    EXPECT_FALSE(skipping.GetTags().ID3v1);
    EXPECT_FALSE(skipping.GetTags().APEv2);
}

TEST_F(AudioFileTest, TextPropertiesFallBackThroughTheFormats)
{
    const QByteArray audio = ToneMP3();
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        bool GiveAPE2Priority;
        const char* Title;
    };
    // Each case pairs a layout with the title expected from it: ID3v2 wins by default, and APEv2
    // wins when priority is given. ID3v1 answers when it is the only tag. On an .mpc file, APEv2
    // comes before ID3v1.
    const TCase cases[] = {
        {"a.mp3", ID3v2Image("v2", 0) + audio + APEv2Image("ape") + ID3v1Image("v1"), false, "v2"},
        {"b.mp3", ID3v2Image("v2", 0) + audio + APEv2Image("ape") + ID3v1Image("v1"), true, "ape"},
        {"c.mp3", audio + ID3v1Image("v1"), false, "v1"},
        {"d.mpc", audio + APEv2Image("ape") + ID3v1Image("v1"), false, "ape"},
        {"e.wv", audio + ID3v1Image("v1"), false, "v1"},
    };
    for (const TCase& c : cases) {
        ASSERT_TRUE(WriteFile(Path(c.Name), c.Bytes));
        // The constructor argument gives APEv2 priority over ID3v2 when reading text properties.
        TOSKAudioFile file(c.GiveAPE2Priority);
        ASSERT_TRUE(file.LoadFromFile(Path(c.Name)));
        EXPECT_EQ(file.Title(), c.Title) << c.Name;
    }
}

TEST_F(AudioFileTest, ReplayGainFromAPEv2BecomesALowerCaseTXXX)
{
    ASSERT_TRUE(WriteFile(Path("gain.mp3"), ToneMP3() + APEv2Image("t")));
    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(Path("gain.mp3")));
    // The gain comes from the REPLAYGAIN_TRACK_GAIN item that every APEv2Image carries ("-6.20
    // dB").
    EXPECT_DOUBLE_EQ(file.ReplayTrackGain(), -6.2);
    EXPECT_TRUE(file.ConvertReplayGainToID3v2(true));
    // The lookup uses the upper-case description and still finds the frame written with a
    // lower-case one, so the search ignores case.
    const TOSKID3v2TXXXWXXXField* frame = file.ID3v2Iterator()->FindTXXXFrame("REPLAYGAIN_TRACK_GAIN");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Description(), "replaygain_track_gain");
    EXPECT_EQ(frame->Content(), "-6.20 dB"); // a well-formed value keeps its text, others get that form
    const TOSKID3v2CommentField* norm = file.ID3v2Iterator()->FindCOMMFrame("iTunNORM");
    ASSERT_NE(norm, nullptr);
    // The conversion also adds an "iTunNORM" comment whose text NormalisationText derives from the
    // same gain.
    EXPECT_EQ(norm->Content(), TOSKAudioFile::NormalisationText(-6.2));
    // Called with false, it returns false once the frames exist, and nothing is added again.
    EXPECT_FALSE(file.ConvertReplayGainToID3v2(false)); // already there
    struct TCase
    {
        const char* Source;
        double Value;
        bool Gain;
        const char* Carried;
    };
    // A well-formed text is carried unchanged. Otherwise the number is rewritten: a gain gets two
    // decimals and " dB" ("-6.2" becomes "-6.20 dB"), and a peak gets six decimals from the given
    // value ("0,98" with value 1 becomes "1.000000").
    for (const TCase& c : {TCase{"-6.20 dB", -6.2, true, "-6.20 dB"}, TCase{"+1.5 dB", 1.5, true, "+1.5 dB"},
                           TCase{"-6.2", -6.2, true, "-6.20 dB"}, TCase{"-6.2dB", -6.2, true, "-6.20 dB"},
                           TCase{"0.988553", 0.988553, false, "0.988553"}, TCase{"0,98", 1, false, "1.000000"}})
        EXPECT_EQ(TOSKAudioFile::ReplayGainTextForHub(c.Source, c.Value, c.Gain), c.Carried) << c.Source;
    EXPECT_EQ(TOSKAudioFile::NormalisationText(0),
              " 000003E8 000003E8 000009C4 000009C4 00024CA8 00024CA8 00007FFF 00007FFF 00024CA8 00024CA8");
}

TEST_F(AudioFileTest, CachesFollowTheirRules)
{
    TOSKAudioFile file;
    // A hub whose only frame is an empty title leaves no ID3v2 cache; forced, an empty file stays.
    file.Hub().SetTitle(QString());
    // Not forced: a hub holding only an empty title writes no file at all.
    file.SaveID3v2CacheAsFile(Path("empty.ID32"), false);
    EXPECT_FALSE(QFileInfo::exists(Path("empty.ID32")));
    file.SaveID3v2CacheAsFile(Path("forced.ID32"), true);
    EXPECT_TRUE(QFileInfo::exists(Path("forced.ID32")));

    file.Hub().SetTitle("Cached title");
    file.Hub().SetCurrentTrack(7);
    TOSKAudioFileDateRecord release;
    release.Year = 2004;
    file.Hub().SetReleaseDate(release);
    file.SaveID3v2CacheAsFile(Path("hub.ID32"), false);
    file.SaveID3v1CacheAsFile(Path("hub.ID31"), false, false);
    const QByteArray id3v1 = TestSupport::ReadFile(Path("hub.ID31"));
    // The ID3v1 cache is the standard 128-byte record: "TAG", then a 30-byte title at offset 3,
    // the 4-byte year at offset 93, and the track number in byte 126.
    ASSERT_EQ(id3v1.size(), 128);
    EXPECT_TRUE(id3v1.startsWith("TAGCached title"));
    EXPECT_EQ(id3v1.mid(93, 4), "2004");
    EXPECT_EQ(id3v1.at(126), 7);

    // The year of a full recording date comes first.
    TOSKAudioFileDateRecord recorded;
    recorded.Year = 2006;
    recorded.Month = 7;
    recorded.Day = 21;
    file.Hub().SetRecordingDate(recorded);
    file.SaveID3v1CacheAsFile(Path("dated.ID31"), false, false);
    // With both dates set, the ID3v1 year comes from the recording date (2006), not the release
    // date (2004).
    EXPECT_EQ(TestSupport::ReadFile(Path("dated.ID31")).mid(93, 4), "2006");

    TOSKAudioFile cache;
    ASSERT_TRUE(cache.LoadFromFile(Path("hub.ID32")));
    // The ".ID32" extension alone makes the facade read the whole file as an ID3v2 tag.
    EXPECT_EQ(cache.ActiveFileType(), aftID3v2Cache);
    EXPECT_EQ(cache.Title(), "Cached title");
    EXPECT_EQ(cache.CurrentTrack(), 7);
}

TEST_F(AudioFileTest, TrailingTagsOfAnMP3FillTheGapsOfTheHub)
{
    TOSKID3v1Tag id3v1;
    id3v1.SetContentByKey("Title", "v1 title");
    id3v1.SetContentByKey("Artist", "v1 artist");
    id3v1.SetContentByKeyAsInteger("Year", 1999);
    id3v1.SetContentByKeyAsInteger("Track", 4);
    ASSERT_TRUE(WriteFile(Path("tail.mp3"), ID3v2Image("v2 title", 0) + ToneMP3() + Lyrics3v2Image("tail lyrics")
                                                + id3v1.SaveToBytes()));
    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(Path("tail.mp3")));
    // Merging fills only what the hub lacks. The title and the artist (from the ID3v2 image's
    // TPE1) stay, while lyrics, track and year come from the trailing tags.
    file.MergeTrailingTagsIntoHub();
    TOSKAudioFileAbstractPropertyGetter& hub = *file.ID3v2Tag().PropertyGetter();
    EXPECT_EQ(hub.GetTitle(), "v2 title");         // the hub's own value stays
    EXPECT_EQ(hub.GetArtist(), "Fixture Artist");
    EXPECT_EQ(hub.GetLyrics(), "tail lyrics");     // from Lyrics3v2
    EXPECT_EQ(hub.GetCurrentTrack(), 4);           // from ID3v1
    // The ID3v1 year becomes the recording date; the release date stays unset (-1).
    EXPECT_EQ(hub.GetRecordingDate().Year, 1999);  // the year players show
    EXPECT_EQ(hub.GetReleaseDate().Year, -1);
}

TEST_F(AudioFileTest, RemappedAPEv2PicturesReachTheHubAndLeaveNoFile)
{
    TOSKAPEv2Tag ape;
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200, 'p');
    ape.AddPicture(3, "Front", png);
    // Two entries give two popularimeter frames: one with the e-mail "Default" and one for the
    // other address.
    ape.SetContentByKey("K2_Rating", "Default=153;someone@example.org=51");
    ASSERT_TRUE(WriteFile(Path("pictures.wv"), ToneMP3() + ape.SaveToBytes()));
    qputenv("TMPDIR", FFolder.path().toUtf8());
    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(Path("pictures.wv")));
    file.RemapAPEPicturesToID3v2();
    file.RemapAPERatingsToID3v2();
    qunsetenv("TMPDIR");
    ASSERT_EQ(file.ID3v2Iterator()->APICCount(), 1);
    EXPECT_EQ(file.ID3v2Iterator()->APICItem(0)->Data(), png);
    EXPECT_EQ(file.ID3v2Iterator()->APICItem(0)->PictureType(), 3);
    EXPECT_EQ(file.ID3v2Iterator()->APICItem(0)->Description(), "Front");
    // Remapping must delete the temporary picture files it creates (named "te_*").
    EXPECT_TRUE(QDir(FFolder.path()).entryList({"te_*"}, QDir::Files).isEmpty());
    ASSERT_EQ(file.ID3v2Iterator()->POPMCount(), 2);
    EXPECT_EQ(file.ID3v2Iterator()->FindPOPMFrame("Default")->Rating(), 153);
}

} // namespace
