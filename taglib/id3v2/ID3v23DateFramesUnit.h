#pragma once

#include <QString>

// A version 2.3 tag keeps a date in three frames: TYER ("2004"), TDAT (day and month, "2107")
// and TIME (hours and minutes, "1830"). What they cannot hold (a month without a day, an hour
// without minutes, seconds) goes whole into the user text "DATE", which other taggers also
// write; on reading, that text wins when it agrees with TYER.
class TID3v23DateFrames
{
public:
    TID3v23DateFrames() = delete;

    struct TFrames
    {
        QString Year; // TYER
        QString Day;  // TDAT, "DDMM"; empty when not given
        QString Time; // TIME, "HHMM"; empty when not given
        QString Full; // TXXX "DATE"; empty when the three frames hold the whole date
    };

    // The frames of a version 2.4 date text ("2004-07-21T18:30"). A text that is no such date
    // stays whole in TYER, as it was.
    static TFrames Split(const QString& ADate);
    // The version 2.4 date text of the frames read from a version 2.3 tag; AFull is the user
    // text "DATE". Empty when AYear is no year.
    static QString Join(const QString& AYear, const QString& ADay, const QString& ATime, const QString& AFull);
};
