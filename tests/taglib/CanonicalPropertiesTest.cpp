// The canonical properties over the ID3v2 hub: what the ID3v2 property getter reads from which
// frame, and what the setters write there.
#include "taglib/ape/OSKAudioFileAPEv2TagUnit.h"
#include "taglib/model/OSKAudioFileCanonicalPropertiesUnit.h"
#include "taglib/lyrics3/OSKAudioFileLyrics3v2TagUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2PropertyGetterUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2WebFrameUnit.h"

#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A hub in memory with its getter and setters.
class Hub
{
public:
    // Tag must be declared before Getter and Setter (as it is below), because both are built from
    // it in this initializer list.
    Hub() : Getter(Tag.ID3v2Iterator()), Setter(Tag) {}

    template <class TFrame, class... TArguments>
    TFrame* Add(TArguments&&... AArguments)
    {
        // AddTagItem takes ownership of the new frame and returns the stored item; the raw pointer
        // stays valid while Tag lives.
        auto* frame = static_cast<TFrame*>(Tag.AddTagItem(std::make_unique<TFrame>(std::forward<TArguments>(AArguments)...)));
        // Refreshed after each addition so the iterator's lookups, which Getter and the Find*
        // calls rely on, take in the new frame.
        Tag.ID3v2Iterator()->UpdateFieldLinks();
        return frame;
    }
    TOSKID3v2TextField* Text(const char* AID, const QString& AContent) { return Add<TOSKID3v2TextField>(QByteArray(AID), AContent); }
    TOSKID3v2TXXXWXXXField* UserText(const QString& ADescription, const QString& AContent)
    {
        return Add<TOSKID3v2TXXXWXXXField>(QByteArray("TXXX"), ADescription, AContent);
    }
    TOSKID3v2CommentField* Comment(const QString& ADescription, const QString& AContent)
    {
        return Add<TOSKID3v2CommentField>(ADescription, AContent, QByteArray("ENG"));
    }
    QString TextOf(const char* AID) const
    {
        const TOSKID3v2TextField* frame = Tag.TextFrame(AID);
        return frame ? frame->Content() : QString("<none>");
    }
    int CountOf(const char* AID) const
    {
        int count = 0;
        // Counts every item with the key, so a duplicate frame a setter may have added shows up
        // where TextOf would see only the first.
        for (int i = 0; i < Tag.TagList().Count(); ++i)
            count += Tag.TagList().Items(i)->Key() == AID ? 1 : 0;
        return count;
    }

    TOSKAudioFileID3v2TagClass Tag;
    TOSKAudioFileID3v2PropertyGetter Getter;
    TOSKAudioFileCanonicalProperties Setter;
};

} // namespace

TEST(CanonicalProperties, ReadsTrackAndDiscPairs)
{
    // Worked cases: "5/12" gives 5 and 12, a bare "5" gives no total (-1), and text that is not a
    // number or is empty gives -1 for both. TRCK and TPOS share the same parsing.
    const std::tuple<const char*, int, int> cases[] = {{"5/12", 5, 12}, {"5", 5, -1}, {"a/b", -1, -1}, {"", -1, -1}};
    for (const auto& [text, current, total] : cases) {
        Hub hub;
        hub.Text("TRCK", text);
        hub.Text("TPOS", text);
        EXPECT_EQ(hub.Getter.GetCurrentTrack(), current) << text;
        EXPECT_EQ(hub.Getter.GetTotalTrack(), total) << text;
        EXPECT_EQ(hub.Getter.GetCurrentCD(), current) << text;
        EXPECT_EQ(hub.Getter.GetTotalCD(), total) << text;
    }
    Hub empty;
    EXPECT_EQ(empty.Getter.GetCurrentTrack(), -1);
    EXPECT_EQ(empty.Getter.GetTotalCD(), -1);
}

TEST(CanonicalProperties, SetsOnePartOfTrackAndDisc)
{
    struct Case
    {
        const char* Before;  // nullptr: no frame
        bool Current;
        int Value;
        const char* After;  // nullptr: no frame
        const char* TotalOnly;
    };
    // A total without a number goes into the user text TRACKTOTAL or DISCTOTAL (TotalOnly).
    const Case cases[] = {
        {"5", false, 12, "5/12", ""},     {"5/12", true, 0, "", "12"},    {"5/12", true, 7, "7/12", ""},
        {nullptr, true, -1, nullptr, ""}, {nullptr, false, 0, nullptr, ""}, {"-1", false, -1, "", ""},
        {nullptr, false, 12, nullptr, "12"},
    };
    for (const Case& c : cases) {
        Hub tracks;
        Hub discs;
        if (c.Before) {
            tracks.Text("TRCK", c.Before);
            discs.Text("TPOS", c.Before);
        }
        if (c.Current) {
            tracks.Setter.SetCurrentTrack(c.Value);
            discs.Setter.SetCurrentCD(c.Value);
        } else {
            tracks.Setter.SetTotalTrack(c.Value);
            discs.Setter.SetTotalCD(c.Value);
        }
        const char* before = c.Before ? c.Before : "none";
        // One frame or none: setting a part must replace the frame, never add another.
        EXPECT_EQ(tracks.CountOf("TRCK"), c.After ? 1 : 0) << before;
        if (c.After) {
            EXPECT_EQ(tracks.TextOf("TRCK"), c.After) << before;
            EXPECT_EQ(discs.TextOf("TPOS"), c.After) << before;
        }
        const TOSKID3v2TXXXWXXXField* trackTotal = tracks.Tag.ID3v2Iterator()->FindTXXXFrame("TRACKTOTAL");
        const TOSKID3v2TXXXWXXXField* discTotal = discs.Tag.ID3v2Iterator()->FindTXXXFrame("DISCTOTAL");
        EXPECT_EQ(trackTotal ? trackTotal->Content() : QString(), c.TotalOnly) << before;
        EXPECT_EQ(discTotal ? discTotal->Content() : QString(), c.TotalOnly) << before;
    }
    // A number given later takes the total back into the pair.
    Hub hub;
    // Total first, then number: the user text is folded back into "3/12" and removed.
    hub.Setter.SetTotalTrack(12);
    hub.Setter.SetCurrentTrack(3);
    EXPECT_EQ(hub.TextOf("TRCK"), "3/12");
    EXPECT_EQ(hub.Tag.ID3v2Iterator()->FindTXXXFrame("TRACKTOTAL"), nullptr);
}

TEST(CanonicalProperties, ReadsAndWritesDates)
{
    Hub hub;
    hub.Text("TDRC", "2004-07-21T18:30:05");
    const TOSKAudioFileDateRecord full = hub.Getter.GetRecordingDate();
    EXPECT_EQ(full.Year, 2004);
    EXPECT_EQ(full.Seconds, 5);
    // Writing back a record read from a full timestamp reproduces the same text, seconds included.
    hub.Setter.SetRecordingDate(full);
    EXPECT_EQ(hub.TextOf("TDRC"), "2004-07-21T18:30:05");

    Hub partial;
    partial.Text("TDRC", "2004-07");
    EXPECT_EQ(partial.Getter.GetRecordingDate().Month, 7);
    // Fields read as unset (-1) are left out on writing, so "2004-07" keeps its precision instead
    // of gaining a day.
    partial.Setter.SetRecordingDate(partial.Getter.GetRecordingDate());
    EXPECT_EQ(partial.TextOf("TDRC"), "2004-07");

    // Without TDRC (or with an empty one), TYER gives the recording date.
    Hub old;
    old.Text("TYER", "1999");
    EXPECT_EQ(old.Getter.GetRecordingDate().Year, 1999);
    // An empty TDRC counts as missing, so TYER still answers.
    old.Text("TDRC", "");
    EXPECT_EQ(old.Getter.GetRecordingDate().Year, 1999);

    Hub other;
    // The record fields run Year, Month, Day, Hours, Minutes, Seconds, as "2020-01-02T03:04:05"
    // shows. A record with only the year writes just "1970".
    other.Setter.SetReleaseDate({2004, 7, 21, 0, 15, 0});
    other.Setter.SetOriginalRecordingDate({1970, -1, -1, -1, -1, -1});
    other.Setter.SetTaggingTime({2020, 1, 2, 3, 4, 5});
    EXPECT_EQ(other.TextOf("TDRL"), "2004-07-21T00:15:00");
    EXPECT_EQ(other.TextOf("TDOR"), "1970");
    EXPECT_EQ(other.TextOf("TDTG"), "2020-01-02T03:04:05");
    EXPECT_EQ(other.Getter.GetReleaseDate().Day, 21);
    EXPECT_EQ(other.Getter.GetOriginalRecordingDate().Year, 1970);
    EXPECT_EQ(other.Getter.GetTaggingTime().Minutes, 4);
    EXPECT_EQ(Hub().Getter.GetReleaseDate().Year, -1);
}

TEST(CanonicalProperties, ReadsTheFirstPopularimeterAndSetsTheDefaultOne)
{
    Hub hub;
    hub.Add<TOSKID3v2POPMField>(QString("someone@example.org"), quint8(60));
    // The getter reads the first popularimeter, whatever its e-mail. Without one, it reads 0.
    EXPECT_EQ(hub.Getter.GetRating(), 60);
    EXPECT_EQ(Hub().Getter.GetRating(), 0);

    // Another e-mail's frame stays; a "Default" frame is appended and the old TXXX goes.
    hub.UserText("#Telvane Rating", "153");
    hub.Setter.SetRating(204);
    ASSERT_EQ(hub.Tag.ID3v2Iterator()->POPMCount(), 2);
    EXPECT_EQ(hub.Tag.ID3v2Iterator()->POPMItem(0)->Rating(), 60);
    // The e-mail lookup ignores case: "default" finds the frame written as "Default".
    EXPECT_EQ(hub.Tag.ID3v2Iterator()->FindPOPMFrame("default")->Rating(), 204);
    EXPECT_EQ(hub.Tag.ID3v2Iterator()->FindTXXXFrame("#Telvane Rating"), nullptr);
    // A second rating updates the "Default" frame in place; the frame count stays at 2.
    hub.Setter.SetRating(102);
    EXPECT_EQ(hub.Tag.ID3v2Iterator()->POPMCount(), 2);
    EXPECT_EQ(hub.Tag.ID3v2Iterator()->FindPOPMFrame("Default")->Rating(), 102);
}

TEST(CanonicalProperties, RatingZeroEmptiesAMusicMatchRatingWord)
{
    // Rating 0 empties the preference comment only for the listed words, compared without regard
    // to case. Other words such as "Great" stay, and any nonzero rating leaves the comment alone.
    const std::pair<const char*, const char*> cases[] = {{"good", ""},     {"Very Good", ""}, {"BAD TASTE", ""},
                                                         {"Great", "Great"}, {"", ""}};
    for (const auto& [word, after] : cases) {
        Hub hub;
        TOSKID3v2CommentField* preference = hub.Comment("MusicMatch_Preference", word);
        hub.Setter.SetRating(0);
        EXPECT_EQ(preference->Content(), after) << word;
    }
    Hub rated;
    TOSKID3v2CommentField* preference = rated.Comment("MusicMatch_Preference", "good");
    rated.Setter.SetRating(153);
    EXPECT_EQ(preference->Content(), "good");
}

TEST(CanonicalProperties, ReleaseTypeObscureAndQuality)
{
    Hub hub;
    hub.Setter.SetReleaseType(8);
    hub.Setter.SetObscure(3);
    EXPECT_EQ(hub.Getter.GetReleaseType(), 8);
    EXPECT_EQ(hub.Getter.GetObscure(), 3);
    // Zero clears these properties by removing their user text frames.
    hub.Setter.SetReleaseType(0);
    hub.Setter.SetObscure(0);
    EXPECT_EQ(hub.Tag.ID3v2Iterator()->FindTXXXFrame("#Telvane2 ReleaseType"), nullptr);
    EXPECT_EQ(hub.Tag.ID3v2Iterator()->FindTXXXFrame("#Telvane Obscure"), nullptr);

    Hub words;
    words.UserText("#Telvane2 ReleaseType", "x");
    words.UserText("#Telvane Obscure", "");
    // Text that is not a number, or is empty, reads as 0.
    EXPECT_EQ(words.Getter.GetReleaseType(), 0);
    EXPECT_EQ(words.Getter.GetObscure(), 0);

    // Quality 1 to 4 write a fixed word; 0 and 9 still create the comment, with empty text. A word
    // not in the list reads back as 0.
    const std::pair<int, const char*> qualities[] = {{1, "Poor copy"}, {4, "Very good copy"}, {0, ""}, {9, ""}};
    for (const auto& [value, word] : qualities) {
        Hub quality;
        quality.Setter.SetQuality(value);
        EXPECT_EQ(quality.Tag.ID3v2Iterator()->FindCOMMFrame("Songs-DB_Preference")->Content(), word);
        EXPECT_EQ(quality.Getter.GetQuality(), QString(word).isEmpty() ? 0 : value);
    }
    Hub unknown;
    unknown.Comment("Songs-DB_Preference", "good copy");
    EXPECT_EQ(unknown.Getter.GetQuality(), 0);
}

TEST(CanonicalProperties, CustomFieldsWithMediaMonkeyComments)
{
    Hub hub;
    TOSKID3v2CommentField* mediaMonkey = hub.Comment("Songs-DB_Custom3", "x");
    EXPECT_EQ(hub.Getter.GetCustomTagField3(), "x");
    // The private user text is written, and an existing per-number comment with the same number is
    // updated to match.
    hub.Setter.SetCustomTagField(3, "y");
    EXPECT_EQ(hub.Tag.ID3v2Iterator()->FindTXXXFrame("#Telvane Custom Field 3")->Content(), "y");
    EXPECT_EQ(mediaMonkey->Content(), "y");
    EXPECT_EQ(hub.Getter.GetCustomTagField3(), "y");

    // Without a MediaMonkey comment none is created; the TXXX wins over the comment.
    hub.Setter.SetCustomTagField(1, "one");
    EXPECT_EQ(hub.Tag.ID3v2Iterator()->FindCOMMFrame("Songs-DB_Custom1"), nullptr);
    hub.Comment("Songs-DB_Custom5", "comment");
    hub.UserText("#Telvane Custom Field 5", "user text");
    const QString expected[] = {"one", "", "y", "", "user text"};
    // CustomTagField(n) reads fields 1 to 5. Field 5 shows that the user text wins when both the
    // comment and the user text exist.
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(hub.Getter.CustomTagField(n), expected[n - 1]) << n;
    EXPECT_EQ(hub.Getter.GetCustomTagField5(), "user text");
}

TEST(CanonicalProperties, MusicBrainzIdentifiers)
{
    Hub hub;
    hub.Setter.SetMusicBrainzRecordingID("rec-1");
    hub.Setter.SetMusicBrainzAlbumID("alb-1");
    hub.Setter.SetMusicBrainzArtistID("art-1");
    const TOSKID3v2UFIDField* ufid = hub.Tag.ID3v2Iterator()->FindUFIDFrame("http://musicbrainz.org");
    ASSERT_NE(ufid, nullptr);
    EXPECT_EQ(ufid->OwnerID(), "http://musicbrainz.org");
    EXPECT_EQ(ufid->Content(), "rec-1");
    EXPECT_EQ(hub.Tag.ID3v2Iterator()->FindTXXXFrame("MusicBrainz Recording Id")->Content(), "rec-1");
    EXPECT_EQ(hub.Getter.GetMusicBrainzRecordingID(), "rec-1");
    EXPECT_EQ(hub.Getter.GetMusicBrainzAlbumID(), "alb-1");
    EXPECT_EQ(hub.Getter.GetMusicBrainzArtistID(), "art-1");

    // Setting again changes both frames in place.
    hub.Setter.SetMusicBrainzRecordingID("rec-2");
    EXPECT_EQ(hub.Tag.ID3v2Iterator()->UFIDCount(), 1);
    EXPECT_EQ(hub.Getter.GetMusicBrainzRecordingID(), "rec-2");

    // The UFID comes first; the TXXX answers when there is no UFID of that owner.
    Hub other;
    // A UFID with another owner is ignored, so the user text gives the id.
    other.Add<TOSKID3v2UFIDField>(QString("http://www.cddb.com/id3/taginfo1.html"), QString("cddb"));
    other.UserText("MusicBrainz Recording Id", "from-txxx");
    EXPECT_EQ(other.Getter.GetMusicBrainzRecordingID(), "from-txxx");
}

TEST(CanonicalProperties, LyricsFeaturedArtistAndLists)
{
    Hub hub;
    // With no USLT frame, lyrics are read from the "LYRICS" user text.
    hub.UserText("LYRICS", "from txxx");
    EXPECT_EQ(hub.Getter.GetLyrics(), "from txxx");
    hub.Setter.SetLyrics("La la");
    // SetLyrics writes a single USLT frame with language "ENG" and a fixed description; a later
    // call replaces its text instead of adding another.
    ASSERT_EQ(hub.Tag.ID3v2Iterator()->USLTCount(), 1);
    const TOSKID3v2USLTField* lyrics = hub.Tag.ID3v2Iterator()->USLTItem(0);
    EXPECT_EQ(lyrics->Language(), "ENG");
    EXPECT_EQ(lyrics->Description(), "Unsynchronized Lyrics");
    EXPECT_EQ(hub.Getter.GetLyrics(), "La la");
    hub.Setter.SetLyrics("Second");
    EXPECT_EQ(hub.Tag.ID3v2Iterator()->USLTCount(), 1);
    EXPECT_EQ(hub.Getter.GetLyrics(), "Second");

    hub.UserText("#Telvane Featured Artist", "with|Artist B");
    EXPECT_EQ(hub.Getter.GetFeaturedArtist(), "with|Artist B");

    const QChar zero(0);
    // A TIPL frame holds NUL-separated name/value items. The getter joins them with CRLF and drops
    // the trailing NUL, and the setter turns CRLF back into NUL without adding one at the end.
    hub.Text("TIPL", QString("producer") + zero + "Name A" + zero);
    EXPECT_EQ(hub.Getter.GetTIPL(), "producer\r\nName A");
    hub.Setter.SetTIPL(hub.Getter.GetTIPL());
    EXPECT_EQ(hub.TextOf("TIPL"), QString("producer") + zero + "Name A");
    hub.Setter.SetTMCL("guitar\r\nName B");
    EXPECT_EQ(hub.TextOf("TMCL"), QString("guitar") + zero + "Name B");
    EXPECT_EQ(hub.Getter.GetTMCL(), "guitar\r\nName B");
}

TEST(CanonicalProperties, PlainFramesAndFallbacks)
{
    Hub hub;
    hub.Text("TCON", "(17)");
    hub.Text("TMED", "(CD)");
    hub.Comment("MusicMatch_Mood", "calm");
    hub.Text("TSO2", "iTunes SO");
    // A genre given as "(17)" is translated through the ID3v1 genre list to "Rock", while "(CD)"
    // in TMED is returned as written.
    EXPECT_EQ(hub.Getter.GetGenre(), "Rock");
    EXPECT_EQ(hub.Getter.GetMedia(), "(CD)");
    EXPECT_EQ(hub.Getter.GetMood(), "calm");
    EXPECT_EQ(hub.Getter.GetAlbumArtistSortOrder(), "iTunes SO");
    // Set values win over the fallbacks read before: the comment for mood and TSO2 for the
    // album-artist sort order.
    hub.Setter.SetMood("happy");
    hub.Setter.SetAlbumArtistSortOrder("Own SO");
    EXPECT_EQ(hub.Getter.GetMood(), "happy");
    EXPECT_EQ(hub.Getter.GetAlbumArtistSortOrder(), "Own SO");

    // Every text-frame property writes its frame and reads it back.
    using Setter = void (TOSKAudioFileCanonicalProperties::*)(const QString&);
    using Getter = QString (TOSKAudioFileID3v2PropertyGetter::*)();
    const std::tuple<Setter, Getter, const char*> frames[] = {
        {&TOSKAudioFileCanonicalProperties::SetTitle, &TOSKAudioFileID3v2PropertyGetter::GetTitle, "TIT2"},
        {&TOSKAudioFileCanonicalProperties::SetArtist, &TOSKAudioFileID3v2PropertyGetter::GetArtist, "TPE1"},
        {&TOSKAudioFileCanonicalProperties::SetISRC, &TOSKAudioFileID3v2PropertyGetter::GetISRC, "TSRC"},
        {&TOSKAudioFileCanonicalProperties::SetSubTitle, &TOSKAudioFileID3v2PropertyGetter::GetSubtitle, "TIT3"},
        {&TOSKAudioFileCanonicalProperties::SetStudio, &TOSKAudioFileID3v2PropertyGetter::GetStudio, "TSTU"},
        {&TOSKAudioFileCanonicalProperties::SetBPM, &TOSKAudioFileID3v2PropertyGetter::GetBPM, "TBPM"},
        {&TOSKAudioFileCanonicalProperties::SetOwner, &TOSKAudioFileID3v2PropertyGetter::GetOwner, "TOWN"},
        {&TOSKAudioFileCanonicalProperties::SetInitialKey, &TOSKAudioFileID3v2PropertyGetter::GetInitialKey, "TKEY"},
        {&TOSKAudioFileCanonicalProperties::SetContentGroupDescription,
         &TOSKAudioFileID3v2PropertyGetter::GetContentGroupDescription, "TIT1"},
    };
    for (const auto& [set, get, id] : frames) {
        Hub one;
        (one.Setter.*set)("120");
        EXPECT_EQ(one.TextOf(id), "120") << id;
        EXPECT_EQ((one.Getter.*get)(), "120") << id;
        (one.Setter.*set)("");
        // Setting an empty string keeps exactly one frame of that id rather than removing it or
        // adding a second.
        EXPECT_EQ(one.CountOf(id), 1) << id;
    }

    const std::tuple<Setter, Getter, const char*> users[] = {
        {&TOSKAudioFileCanonicalProperties::SetComment, &TOSKAudioFileID3v2PropertyGetter::GetComment, "#Telvane Comment"},
        {&TOSKAudioFileCanonicalProperties::SetAlbumArtist, &TOSKAudioFileID3v2PropertyGetter::GetAlbumArtist,
         "#Telvane2 AlbumArtist"},
        {&TOSKAudioFileCanonicalProperties::SetPUID, &TOSKAudioFileID3v2PropertyGetter::GetPUID, "MusicIP PUID"},
        {&TOSKAudioFileCanonicalProperties::SetAcoustID_ID, &TOSKAudioFileID3v2PropertyGetter::GetAcoustID, "Acoustid Id"},
        {&TOSKAudioFileCanonicalProperties::SetAlbumID, &TOSKAudioFileID3v2PropertyGetter::GetAlbumID, "#Telvane AlbumID"},
        {&TOSKAudioFileCanonicalProperties::SetSubtracks, &TOSKAudioFileID3v2PropertyGetter::GetSubtracks, "#Telvane2 MixTag"},
    };
    for (const auto& [set, get, description] : users) {
        Hub one;
        (one.Setter.*set)("value");
        EXPECT_EQ(one.Tag.ID3v2Iterator()->FindTXXXFrame(description)->Content(), "value") << description;
        EXPECT_EQ((one.Getter.*get)(), "value") << description;
    }

    const std::tuple<Setter, Getter, const char*> comments[] = {
        {&TOSKAudioFileCanonicalProperties::SetBiography, &TOSKAudioFileID3v2PropertyGetter::GetBiography, "MusicMatch_Bio"},
        {&TOSKAudioFileCanonicalProperties::SetCatalogNumber, &TOSKAudioFileID3v2PropertyGetter::GetCatalogNumber,
         "Catalog Number"},
        {&TOSKAudioFileCanonicalProperties::SetTempo, &TOSKAudioFileID3v2PropertyGetter::GetTempo, "MusicMatch_Tempo"},
    };
    for (const auto& [set, get, description] : comments) {
        Hub one;
        (one.Setter.*set)("value");
        const TOSKID3v2CommentField* comment = one.Tag.ID3v2Iterator()->FindCOMMFrame(description);
        ASSERT_NE(comment, nullptr) << description;
        // These comment-backed properties write language "ENG".
        EXPECT_EQ(comment->Language(), "ENG");
        EXPECT_EQ((one.Getter.*get)(), "value") << description;
    }
}

TEST(CanonicalProperties, URLFramesHoldANSIText)
{
    Hub hub;
    hub.Setter.SetArtistURL(QString::fromUtf8("http://example.org/caf\xC3\xA9"));
    hub.Setter.SetCommercialURL("http://shop.example.org");
    const auto* web = dynamic_cast<const TOSKID3v2WebField*>(hub.Tag.ItemByKey("WOAR"));
    ASSERT_NE(web, nullptr);
    // The URL frame stores the text as single-byte characters, yet the getter returns the original
    // Unicode string.
    EXPECT_EQ(web->URL(), QByteArray("http://example.org/caf\xE9"));
    EXPECT_EQ(hub.Getter.GetArtistURL(), QString::fromUtf8("http://example.org/caf\xC3\xA9"));
    EXPECT_EQ(hub.Getter.GetCommercialURL(), "http://shop.example.org");
    hub.Setter.SetCommercialURL("http://other.example.org");
    // Setting a URL again replaces the frame; there is still a single WCOM.
    EXPECT_EQ(hub.CountOf("WCOM"), 1);
}

TEST(CanonicalProperties, OptimalSortOrders)
{
    Hub hub;
    hub.Setter.SetAlbum("Album");
    hub.Setter.SetArtist("Artist");
    hub.Setter.SetTitle("Title");
    hub.Setter.SetTitleSortOrder("Title, The");
    // With no sort order set, the optimal album and artist sort orders fall back to the plain
    // album and artist. A title sort order that is set wins.
    EXPECT_EQ(TOSKAudioFileCanonicalProperties::OptimalAlbumSortOrder(hub.Getter), "Album");
    EXPECT_EQ(TOSKAudioFileCanonicalProperties::OptimalArtistSortOrder(hub.Getter), "Artist");
    EXPECT_EQ(TOSKAudioFileCanonicalProperties::OptimalTitleSortOrder(hub.Getter), "Title, The");
    EXPECT_EQ(TOSKAudioFileCanonicalProperties::OptimalAlbumArtist(hub.Getter), "Artist");
    // The optimal album artist falls back to the artist until an album artist is set.
    hub.Setter.SetAlbumArtist("Various");
    EXPECT_EQ(TOSKAudioFileCanonicalProperties::OptimalAlbumArtist(hub.Getter), "Various");
}

TEST(CanonicalProperties, ReadsWhatMutagenWrites)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("mutagen.id3");
    // Builds a tag with the mutagen library, mixing text encodings 0, 1 and 3 (ISO-8859-1, UTF-16
    // and UTF-8 in ID3v2.4), so the getter is checked against frames written by another
    // implementation.
    const auto output = TestSupport::RunPython(
        "import sys\n"
        "from mutagen.id3 import ID3, UFID, TXXX, TRCK, TPOS, TDRC, POPM, COMM, TIT2, TIPL, TCON, USLT\n"
        "t = ID3()\n"
        "t.add(TIT2(encoding=3, text='T\\u00eftle'))\n"
        "t.add(TRCK(encoding=0, text='5/12'))\n"
        "t.add(TPOS(encoding=0, text='2'))\n"
        "t.add(TDRC(encoding=0, text='2004-07-21T18:30:05'))\n"
        "t.add(TCON(encoding=0, text='(17)'))\n"
        "t.add(POPM(email='x@example.org', rating=204, count=3))\n"
        "t.add(UFID(owner='http://musicbrainz.org', data=b'0b1c-rec'))\n"
        "t.add(TXXX(encoding=1, desc='MusicBrainz Album Id', text='alb-9'))\n"
        "t.add(TXXX(encoding=3, desc='MusicBrainz Artist Id', text='art-\u00e9'))\n"
        "t.add(USLT(encoding=1, lang='eng', desc='', text='Words'))\n"
        "t.add(COMM(encoding=0, lang='eng', desc='Songs-DB_Custom2', text='mm2'))\n"
        "t.add(TIPL(encoding=0, people=[['producer', 'Name A'], ['mix', 'Name B']]))\n"
        "t.save(sys.argv[1], v2_version=4)\n",
        {path});
    ASSERT_EQ(output.ExitCode, 0) << output.StandardError.toStdString();

    TOSKAudioFileID3v2TagClass tag;
    tag.LoadFromBytes(TestSupport::ReadFile(path), path);
    ASSERT_TRUE(tag.Exists());
    TOSKAudioFileID3v2PropertyGetter getter(tag.ID3v2Iterator());
    EXPECT_EQ(getter.GetTitle(), QString::fromUtf8("T\xC3\xAFtle"));
    EXPECT_EQ(getter.GetCurrentTrack(), 5);
    EXPECT_EQ(getter.GetTotalTrack(), 12);
    EXPECT_EQ(getter.GetCurrentCD(), 2);
    // TPOS holds only "2", so the total disc count is unset.
    EXPECT_EQ(getter.GetTotalCD(), -1);
    EXPECT_EQ(getter.GetRecordingDate().Hours, 18);
    EXPECT_EQ(getter.GetGenre(), "Rock");
    EXPECT_EQ(getter.GetRating(), 204);
    EXPECT_EQ(getter.GetMusicBrainzRecordingID(), "0b1c-rec");
    EXPECT_EQ(getter.GetMusicBrainzAlbumID(), "alb-9");
    EXPECT_EQ(getter.GetCustomTagField2(), "mm2");
    EXPECT_EQ(getter.GetMusicBrainzArtistID(), QString::fromUtf8("art-\xC3\xA9"));
    EXPECT_EQ(getter.GetLyrics(), "Words");
    // Several TIPL pairs read as one CRLF-joined list, in frame order.
    EXPECT_EQ(getter.GetTIPL(), "producer\r\nName A\r\nmix\r\nName B");
}

TEST(CanonicalProperties, MutagenReadsWhatTheSettersWrite)
{
    TOSKAudioFileID3v2TagClass tag;
    TOSKAudioFileCanonicalProperties setter(tag);
    setter.SetTitle("Song");
    setter.SetCurrentTrack(5);
    setter.SetTotalTrack(12);
    setter.SetRecordingDate({2004, 7, 21, -1, -1, -1});
    setter.SetRating(153);
    setter.SetMusicBrainzRecordingID("rec-7");
    setter.SetCustomTagField(4, "c4");
    setter.SetTIPL("producer\r\nName A");
    setter.SetLyrics("Words");
    setter.SetArtistURL("http://example.org/a");
    // The tag modes are set just before saving, with the ID3v2.4 output and Unicode text that
    // mutagen is expected to parse here.
    tag.SetID3v2TagModes(TID3v2TagModes(tmSaveID3v24) | tmCompatible | tmSaveUnicode);

    QTemporaryDir folder;
    const QString path = folder.filePath("ours.id3");
    ASSERT_TRUE(TestSupport::WriteFile(path, tag.SaveToBytes()));
    const auto output = TestSupport::RunPython(
        "import sys\n"
        "from mutagen.id3 import ID3\n"
        "t = ID3(sys.argv[1])\n"
        "print(t['TIT2'].text[0])\n"
        "print(t['TRCK'].text[0])\n"
        "print(t['TDRC'].text[0])\n"
        "print(t['POPM:Default'].rating)\n"
        "print(t['UFID:http://musicbrainz.org'].data.decode())\n"
        "print(t['TXXX:MusicBrainz Recording Id'].text[0])\n"
        "print(t['TXXX:#Telvane Custom Field 4'].text[0])\n"
        "print(t['TIPL'].people)\n"
        "print([f.text for f in t.getall('USLT')])\n"
        "print(t.getall('WOAR')[0].url)\n",
        {path});
    ASSERT_EQ(output.ExitCode, 0) << output.StandardError.toStdString();
    const QStringList lines = QString::fromUtf8(output.StandardOutput).trimmed().split('\n');
    // The date record has its time fields at -1, so TDRC holds only "2004-07-21". The recording id
    // appears twice, once from the UFID and once from the user text.
    const QStringList expected = {"Song", "5/12", "2004-07-21", "153", "rec-7", "rec-7", "c4",
                                  "[['producer', 'Name A']]", "['Words']", "http://example.org/a"};
    EXPECT_EQ(lines, expected) << output.StandardOutput.toStdString();
}

TEST(CanonicalProperties, CustomFieldsAndObscureComeFromTheFormatsInTurn)
{
    Hub id3v2;
    id3v2.Setter.SetCustomTagField(1, "from ID3v2");
    TOSKAPEv2Tag ape;
    ape.SetContentByKey("K2_Custom1", "from APEv2");
    ape.SetContentByKey("K2_Custom2", "only APEv2");
    ape.SetContentByKey("K2_Obscure", "300");
    TOSKFormatPropertyGetters getters;
    getters.ID3v2 = &id3v2.Getter;
    getters.APEv2 = ape.PropertyGetter();

    // On an MPC file the custom fields come from ID3v2 before APEv2, unless APEv2 has priority.
    using Properties = TOSKAudioFileCanonicalProperties;
    // On an MPC file, the ID3v2 value is chosen unless APEv2 has priority. On MPEG and on an ID3v2
    // cache, APEv2 still fills a field ID3v2 lacks. FLAC consults neither format, and field
    // numbers above 5 give an empty string.
    EXPECT_EQ(Properties::ChooseCustomTagField(1, aftMPEGPlus, false, getters), "from ID3v2");
    EXPECT_EQ(Properties::ChooseCustomTagField(1, aftMPEGPlus, true, getters), "from APEv2");
    EXPECT_EQ(Properties::ChooseCustomTagField(2, aftMPEG, false, getters), "only APEv2");
    EXPECT_EQ(Properties::ChooseCustomTagField(2, aftID3v2Cache, false, getters), "only APEv2");
    EXPECT_EQ(Properties::ChooseCustomTagField(1, aftFLAC, false, getters), "") << "FLAC asks Vorbis comments only";
    EXPECT_EQ(Properties::ChooseCustomTagField(6, aftMPEG, false, getters), "");

    // Obscure moves on while 0 or less; 256 and more, and -1, read as 0.
    EXPECT_EQ(Properties::ChooseObscure(aftMPEG, false, getters), 0);
    id3v2.Setter.SetObscure(-1);
    EXPECT_EQ(Properties::ChooseObscure(aftMPEG, false, getters), 0);
    ape.SetContentByKey("K2_Obscure", "7");
    EXPECT_EQ(Properties::ChooseObscure(aftMPEG, false, getters), 7);
    id3v2.Setter.SetObscure(4);
    EXPECT_EQ(Properties::ChooseObscure(aftMPEG, false, getters), 4);
    EXPECT_EQ(Properties::ChooseObscure(aftMPEGPlus, true, getters), 7);

    // A rating of 60 reads as 76; 0 stays; 255 stays; out-of-range values are 0.
    const std::pair<int, int> ratings[] = {{60, 76}, {0, 0}, {255, 255}, {-1, 0}, {256, 0}};
    // Values outside 0 to 255 read as 0.
    for (const auto& [stored, read] : ratings)
        EXPECT_EQ(Properties::RatingOnScale(stored), read) << stored;
}

TEST(CanonicalProperties, HubFillsALyrics3v2Cache)
{
    Hub hub;
    hub.Setter.SetLyrics("[00:01]La");
    hub.Setter.SetComment("Comment");
    hub.Setter.SetLyricist("Writer");
    hub.Setter.SetAlbum("Album");
    hub.Setter.SetArtist("Artist");
    hub.Setter.SetTitle("Title");
    TOSKLyrics3v2Tag lyrics;
    // Fills the Lyrics3v2 fields from the hub: lyrics to LYR, comment to INF, lyricist to AUT, and
    // the album, artist and title to EAL, EAR and ETT.
    lyrics.FillFromProperties(hub.Getter);
    const std::pair<const char*, const char*> fields[] = {{"LYR", "[00:01]La"}, {"INF", "Comment"}, {"AUT", "Writer"},
                                                          {"EAL", "Album"},     {"EAR", "Artist"},   {"ETT", "Title"}};
    for (const auto& [id, value] : fields)
        EXPECT_EQ(lyrics.GetContentByKey(id), value) << id;
    EXPECT_TRUE(lyrics.SaveToBytes().startsWith("LYRICSBEGININD00003110"));
}

TEST(CanonicalProperties, HubPicturesBecomeAPEv2ImageItems)
{
    TOSKID3v2AttachedPictureField picture(4, "Back side");
    picture.SetMIMEType("image/png");
    picture.SetData(QByteArray::fromHex("89504E470D0A1A0A") + QByteArray(90, 'p'));
    TOSKAPEv2Tag ape;
    // Picture type 4 names the APEv2 item "Cover Art (Back)". The description, data and a MIME
    // text of "Image/png" are carried into the item.
    const TOSKAPE2ImageField* item = ape.AddPictureFromAPIC(picture);
    EXPECT_EQ(item->Key(), "Cover Art (Back)");
    EXPECT_EQ(item->ImageDescription(), "Back side");
    EXPECT_EQ(item->PictureData(), picture.Data());
    EXPECT_EQ(item->MIME(), "Image/png");
    EXPECT_EQ(ape.APEv2Iterator()->APICCount(), 1);
}

TEST(CanonicalProperties, AlbumArtistCommentAndMoodWhereOtherProgramsReadThem)
{
    // The album artist is TPE2 (and, for older readers of ours, the private user text); a band
    // that differs from it is the user text "ENSEMBLE".
    Hub ours;
    ours.Setter.SetAlbumArtist("Album Artist");
    // A band equal to the album artist writes no "ENSEMBLE" user text and reads back as empty.
    // Only a band that differs is kept.
    ours.Setter.SetBandOrchestra("Album Artist");
    EXPECT_EQ(ours.TextOf("TPE2"), "Album Artist");
    EXPECT_EQ(ours.Tag.ID3v2Iterator()->FindTXXXFrame("ENSEMBLE"), nullptr);
    EXPECT_EQ(ours.Getter.GetBandOrchestra(), "");
    ours.Setter.SetBandOrchestra("The Band");
    EXPECT_EQ(ours.Getter.GetBandOrchestra(), "The Band");
    EXPECT_EQ(ours.Getter.GetAlbumArtist(), "Album Artist");

    // Other taggers' TPE2 is the album artist; a tag of ours from before kept the band there.
    Hub other;
    other.Text("TPE2", "Their Album Artist");
    EXPECT_EQ(other.Getter.GetAlbumArtist(), "Their Album Artist");
    EXPECT_EQ(other.Getter.GetBandOrchestra(), "");
    Hub older;
    older.Text("TPE2", "Old Band");
    older.UserText("#Telvane2 AlbumArtist", "Old Album Artist");
    EXPECT_EQ(older.Getter.GetAlbumArtist(), "Old Album Artist");
    // When the private album-artist user text exists, TPE2 is read as the band and the user text
    // as the album artist.
    EXPECT_EQ(older.Getter.GetBandOrchestra(), "Old Band");

    // The comment also goes to the comment without description that players show, and is read
    // from there when ours is missing.
    Hub comment;
    comment.Setter.SetComment("Shown");
    // The shown comment has an empty description and language "eng" in lower case, unlike the
    // "ENG" of the other comments.
    const TOSKID3v2CommentField* plain = comment.Tag.ID3v2Iterator()->FindCOMMFrame(QString());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Content(), "Shown");
    EXPECT_EQ(plain->Language(), "eng");
    Hub theirs;
    theirs.Comment("", "Their comment");
    EXPECT_EQ(theirs.Getter.GetComment(), "Their comment");

    // Other taggers' user text "MOOD" is the mood and follows a change.
    Hub mood;
    mood.UserText("MOOD", "calm");
    EXPECT_EQ(mood.Getter.GetMood(), "calm");
    mood.Setter.SetMood("happy");
    // Setting the mood updates the existing "MOOD" user text as well.
    EXPECT_EQ(mood.Tag.ID3v2Iterator()->FindTXXXFrame("MOOD")->Content(), "happy");
}
