#pragma once

#include "taglib/model/OSKDateHelperClassUnit.h"

#include <QString>

// Value records shared by every tag format (the date record is the date helper's). A part that a
// text does not give is -1.

// Current number and total count of a track or a disc.
struct TOSKAudioFileTrackRecord
{
    int Current = -1;
    int Total = -1;
};

// A featured-artist phrase: the joining word ("feat.", "with") and the artist.
struct TOSKFeaturedArtistRecord
{
    QString Command;
    QString Artist;
};

// Value helpers that every tag format shares (class functions only).
class TOSKAudioFileHelper
{
public:
    TOSKAudioFileHelper() = delete;

    // "5/12" gives (5, 12); "5" gives (5, -1); a part that is not a number is -1; "" gives (-1, -1).
    static TOSKAudioFileTrackRecord SplitTrackIntoParts(const QString& ATrack);
    // (5, 12) gives "5/12"; (5, -1) "5"; without a number "": a total alone is held apart
    // (TTrackTotal), never with an invented number.
    static QString TrackItemToString(const TOSKAudioFileTrackRecord& ATrack);

    // A date text split by its length (TOSKDateHelperClass::ParseStringToISO8601Date).
    static TOSKAudioFileDateRecord GetDateItem(const QString& AString);
    // "2004", "2004-07", "2004-07-21", "2004-07-21T00:30" or "2004-07-21T18:30:05": as far as
    // the date is given, each part only after the larger ones; empty without a year.
    // ASkipEmpty has no effect.
    static QString GetDateTimeStringForSave(const TOSKAudioFileDateRecord& ADate, bool ASkipEmpty = false);
    // The date part only, as the tags that hold no time of day write it.
    static QString GetDateStringForSave(TOSKAudioFileDateRecord ADate);

    // "with|Artist B" gives ("with", "Artist B"); a text without "|" gives ("feat.", text); an
    // empty artist empties the command too.
    static void SpiltFeaturedArtistString(const QString& AString, QString& ACommand, QString& AArtist);
    static TOSKFeaturedArtistRecord SplitFeaturedArtist(const QString& AString);
    // "command|artist", or "" without an artist.
    static QString CompactFeaturedArtistString(const TOSKFeaturedArtistRecord& AArtist);

    // Involved-people lists: zero-separated in tags, one entry a line (CR LF) in memory.
    static QString SplitNullSeparatedList(const QString& AString);
    static QString JoinNullSeparatedList(const QString& AString);
    // A field of several values (zero-separated) as one text, for a list row, a report or a tag
    // that holds a single value: the values joined with "; ".
    static QString ValuesAsOneText(const QString& AString);

    // One to five stars on the 0-255 scale: 51, 102, 153, 204, 255; anything else 0. The text
    // form reads and returns decimal text.
    static int UpsizeSmallRating(int ARating);
    static QString UpsizeSmallRating(const QString& ARating);
    // -1 and values of 256 or more become 0.
    static int CheckRatingBounds(int ARating);
    // A rating moved onto the eleven steps 0, 25, 51, ..., 229, 255.
    static int SnapRatingToScale(int ARating);

    // Quality numbers 1 to 5 and their words ("Poor copy" ... "Excellent copy"): the word of a
    // value's low seven bits, "" for other values; an unknown word reads as 0 (exact match).
    static QString QualityToString(int AQuality);
    static int StringToQuality(const QString& AWord);

    // The BPM text as tags hold it (unchanged).
    static QString GetBPMString(const QString& ABPMString);
};
