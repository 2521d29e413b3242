#pragma once

#include <QString>

// Value records shared by every tag format. A part that a text does not give is -1.

// Current number and total count of a track or a disc.
struct TOSKAudioFileTrackRecord
{
    int Current = -1;
    int Total = -1;
};

// A date and time split into parts; only parts greater than 0 count as given when written.
struct TOSKAudioFileDateRecord
{
    int Year = -1;
    int Month = -1;
    int Day = -1;
    int Hours = -1;
    int Minutes = -1;
    int Seconds = -1;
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
    // (5, 12) gives "5/12"; (5, -1) "5"; (-1, 12) "-1/12"; neither part given: "".
    static QString TrackItemToString(const TOSKAudioFileTrackRecord& ATrack);
};
