// Value rules every tag format shares: track pairs, dates, ratings, quality words, featured
// artists and involved-people lists.
#include "taglib/model/OSKAudioFileHelperUnit.h"
#include "taglib/model/TrackTotalUnit.h"
#include "taglib/model/OSKDateHelperClassUnit.h"

#include <gtest/gtest.h>

namespace {

// Expected split of a track text; -1 means the part is absent.
struct TrackCase
{
    const char* Text;
    int Current;
    int Total;
};

TEST(AudioFileHelper, SplitsTrackTexts)
{
    const TrackCase cases[] = {
        {"5/12", 5, 12}, {"5", 5, -1}, {"a/b", -1, -1}, {"", -1, -1}, {"/12", -1, 12},
        {"3/", 3, -1},   {"x", -1, -1}, {"1/2/3", 1, -1},
    };
    for (const TrackCase& c : cases) {
        const TOSKAudioFileTrackRecord track = TOSKAudioFileHelper::SplitTrackIntoParts(c.Text);
        EXPECT_EQ(track.Current, c.Current) << c.Text;
        EXPECT_EQ(track.Total, c.Total) << c.Text;
    }
}

TEST(AudioFileHelper, JoinsTrackPairs)
{
    // A total without a number is no "n/m" text (an invented number would read as a track): it
    // is held apart, as the total alone.
    struct JoinCase
    {
        int Current;
        int Total;
        const char* Text;
        const char* TotalOnly;
    };
    // 0 counts as absent like -1. So {0, 12} writes no "n/m" text and keeps 12 as a total-only
    // text, while {7, 0} writes just "7".
    const JoinCase cases[] = {{5, 12, "5/12", ""}, {5, -1, "5", ""}, {-1, 12, "", "12"}, {-1, -1, "", ""},
                              {0, 12, "", "12"},   {7, 0, "7", ""},  {0, 0, "", ""}};
    for (const JoinCase& c : cases) {
        EXPECT_EQ(TOSKAudioFileHelper::TrackItemToString({c.Current, c.Total}), c.Text) << c.Current << "/" << c.Total;
        EXPECT_EQ(TTrackTotal::TotalOnlyText({c.Current, c.Total}), c.TotalOnly) << c.Current << "/" << c.Total;
    }
}

struct DateCase
{
    const char* Text;
    TOSKAudioFileDateRecord Date;
};

TEST(AudioFileHelper, ParsesEveryDateLength)
{
    const DateCase cases[] = {
        {"", {-1, -1, -1, -1, -1, -1}},
        {"200", {-1, -1, -1, -1, -1, -1}},
        {"2004", {2004, -1, -1, -1, -1, -1}},
        {"07-21", {-1, 7, 21, -1, -1, -1}},
        {"2004-0", {-1, -1, -1, -1, -1, -1}},
        {"2004-07", {2004, 7, -1, -1, -1, -1}},
        {"2004/07/x", {2004, 7, -1, -1, -1, -1}},
        {"2004-07-21", {2004, 7, 21, -1, -1, -1}},
        {"2004-07-21T", {2004, 7, 21, -1, -1, -1}},
        {"2004-07-21T18", {2004, 7, 21, 18, -1, -1}},
        {"2004-07-21T18:30", {2004, 7, 21, 18, 30, -1}},
        {"2004-07-21T18:30:05", {2004, 7, 21, 18, 30, 5}},
        {"2004-07-21T18:30:05Z", {2004, 7, 21, 18, 30, 5}},
        {"2004-07-21T18:30:05.1", {-1, -1, -1, -1, -1, -1}},
        {"abcd-07-21", {-1, 7, 21, -1, -1, -1}},
    };
    for (const DateCase& c : cases) {
        const TOSKAudioFileDateRecord d = TOSKAudioFileHelper::GetDateItem(c.Text);
        EXPECT_EQ(d.Year, c.Date.Year) << c.Text;
        EXPECT_EQ(d.Month, c.Date.Month) << c.Text;
        EXPECT_EQ(d.Day, c.Date.Day) << c.Text;
        EXPECT_EQ(d.Hours, c.Date.Hours) << c.Text;
        EXPECT_EQ(d.Minutes, c.Date.Minutes) << c.Text;
        EXPECT_EQ(d.Seconds, c.Date.Seconds) << c.Text;
    }
}

TEST(AudioFileHelper, WritesDatesByTheWritingRule)
{
    // Fields are written from the year downward and stop at the first missing one. A year of 0 or
    // less writes nothing, and the year is zero-padded to four digits (999 becomes "0999").
    const DateCase cases[] = {
        {"2004-07-21T18:30:05", {2004, 7, 21, 18, 30, 5}},
        {"2004-07", {2004, 7, -1, -1, -1, -1}},          // a month without a day stays a month
        {"2004-07-21T00:15:00", {2004, 7, 21, 0, 15, 0}}, // the hour after midnight is a time
        {"", {0, 7, 21, 10, 0, 0}},                       // no year, no date
        {"", {-1, -1, -1, -1, -1, -1}},
        {"0999", {999, -1, -1, -1, -1, -1}},
        {"2004", {2004, -1, -1, 18, 30, 5}},              // a time needs a day
        {"2004-07-21T18", {2004, 7, 21, 18, -1, -1}},     // nothing invented for unknown minutes
        {"2004-07-21T18:30", {2004, 7, 21, 18, 30, -1}},
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(TOSKAudioFileHelper::GetDateTimeStringForSave(c.Date, false), c.Text) << c.Text;
    // Every form survives a round trip unchanged.
    for (const QString form : {"2004", "2004-07", "2004-07-21", "2004-07-21T00:05", "2004-07-21T18:30:05"})
        EXPECT_EQ(TOSKAudioFileHelper::GetDateTimeStringForSave(TOSKAudioFileHelper::GetDateItem(form)), form);
}

TEST(AudioFileHelper, FillsOutDatesOnRequest)
{
    // With the fill-out flag, a missing month or day becomes 1 and a missing hour becomes 0. Empty
    // text stays unparsed, so its month remains -1.
    const TOSKAudioFileDateRecord year = TOSKDateHelperClass::ParseStringToISO8601Date("1999", true);
    EXPECT_EQ(year.Month, 1);
    EXPECT_EQ(year.Day, 1);
    EXPECT_EQ(year.Hours, 0);
    const TOSKAudioFileDateRecord none = TOSKDateHelperClass::ParseStringToISO8601Date("", true);
    EXPECT_EQ(none.Month, -1);
}

TEST(AudioFileHelper, SnapsRatingsToElevenSteps)
{
    // Ratings are snapped to the eleven values 0, 25, 51, 76, 102, 127, 153, 178, 204, 229 and
    // 255. 0 stays 0, and both 254 and 255 give 255.
    const std::pair<int, int> cases[] = {
        {0, 0},     {1, 25},    {20, 25},   {21, 51},   {25, 25},   {46, 51},   {47, 76},   {60, 76},
        {71, 76},   {72, 102},  {97, 102},  {98, 127},  {122, 127}, {123, 153}, {148, 153}, {149, 178},
        {173, 178}, {174, 204}, {199, 204}, {200, 229}, {224, 229}, {225, 255}, {254, 255}, {255, 255},
    };
    for (const auto& [value, snapped] : cases)
        EXPECT_EQ(TOSKAudioFileHelper::SnapRatingToScale(value), snapped) << value;
    // Values outside 0..255 become 0, not the nearest bound.
    EXPECT_EQ(TOSKAudioFileHelper::CheckRatingBounds(-1), 0);
    EXPECT_EQ(TOSKAudioFileHelper::CheckRatingBounds(256), 0);
    EXPECT_EQ(TOSKAudioFileHelper::CheckRatingBounds(300), 0);
    EXPECT_EQ(TOSKAudioFileHelper::CheckRatingBounds(255), 255);
}

TEST(AudioFileHelper, TurnsStarsIntoTheRatingScale)
{
    // Stars 1 to 5 are multiplied by 51. Anything outside 0..5 gives 0, and the string form maps
    // the same way, with text that is not a number giving "0".
    const std::pair<int, int> cases[] = {{0, 0}, {1, 51}, {2, 102}, {3, 153}, {4, 204}, {5, 255}, {6, 0}, {-1, 0}};
    for (const auto& [stars, rating] : cases) {
        EXPECT_EQ(TOSKAudioFileHelper::UpsizeSmallRating(stars), rating) << stars;
        EXPECT_EQ(TOSKAudioFileHelper::UpsizeSmallRating(QString::number(stars)), QString::number(rating));
    }
    EXPECT_EQ(TOSKAudioFileHelper::UpsizeSmallRating(QString("three")), "0");
}

TEST(AudioFileHelper, MapsQualityWords)
{
    const std::pair<int, const char*> cases[] = {{1, "Poor copy"}, {2, "Fair copy"}, {3, "Good copy"},
                                                 {4, "Very good copy"}, {5, "Excellent copy"}};
    for (const auto& [value, word] : cases) {
        EXPECT_EQ(TOSKAudioFileHelper::QualityToString(value), word);
        EXPECT_EQ(TOSKAudioFileHelper::StringToQuality(word), value);
        // Only the low seven bits select the word, so adding 128 yields the same text.
        EXPECT_EQ(TOSKAudioFileHelper::QualityToString(value + 128), word) << "low seven bits";
    }
    EXPECT_EQ(TOSKAudioFileHelper::QualityToString(0), "");
    EXPECT_EQ(TOSKAudioFileHelper::QualityToString(6), "");
    // The word must match exactly, including case; anything else is 0.
    EXPECT_EQ(TOSKAudioFileHelper::StringToQuality("good copy"), 0) << "compared case and all";
    EXPECT_EQ(TOSKAudioFileHelper::StringToQuality(""), 0);
}

TEST(AudioFileHelper, SplitsAndJoinsFeaturedArtists)
{
    struct Case
    {
        const char* Text;
        const char* Command;
        const char* Artist;
    };
    // The text splits at the first "|" into command and artist. Text without a bar is all artist,
    // with "feat." as the command, and an empty command is kept as empty.
    const Case cases[] = {{"with|Artist B", "with", "Artist B"}, {"Artist B", "feat.", "Artist B"},
                          {"feat.|", "", ""},                    {"", "", ""},
                          {"a|b|c", "a", "b|c"},                 {"|Solo", "", "Solo"}};
    for (const Case& c : cases) {
        const TOSKFeaturedArtistRecord record = TOSKAudioFileHelper::SplitFeaturedArtist(c.Text);
        EXPECT_EQ(record.Command, c.Command) << c.Text;
        EXPECT_EQ(record.Artist, c.Artist) << c.Text;
    }
    EXPECT_EQ(TOSKAudioFileHelper::CompactFeaturedArtistString({"with", "Artist B"}), "with|Artist B");
    // No artist means no stored text, even when a command is given.
    EXPECT_EQ(TOSKAudioFileHelper::CompactFeaturedArtistString({"with", ""}), "");
}

TEST(AudioFileHelper, SplitsAndJoinsInvolvedPeopleLists)
{
    const QChar zero(0);
    struct Case
    {
        QString Stored;
        QString Lines;
    };
    const Case cases[] = {
        {QString("producer") + zero + "Name A" + zero, "producer\r\nName A"},
        {QString("producer") + zero + "Name A", "producer\r\nName A"},
        {QString("a") + zero + zero + "b", "a\r\n\r\nb"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TOSKAudioFileHelper::SplitNullSeparatedList(c.Stored), c.Lines) << c.Lines.toStdString();
    // Joining turns CRLF back into single NULs and adds no trailing NUL.
    EXPECT_EQ(TOSKAudioFileHelper::JoinNullSeparatedList("producer\r\nName A"),
              QString("producer") + zero + "Name A");
    EXPECT_EQ(TOSKAudioFileHelper::GetBPMString("128.5"), "128.5");
}

} // namespace
