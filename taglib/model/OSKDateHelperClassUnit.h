#pragma once

#include <QString>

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

// Turns the date texts that tags hold ("2004", "2004-07-21T18:30:05", "07-21") into date records.
class TOSKDateHelperClass
{
public:
    TOSKDateHelperClass() = delete;

    // The parts are taken by the text's length alone (separators are not checked); a part that
    // the length does not give, or that is not a number, is -1. With AFillOut, a text that gives
    // a year has its missing month and day set to 1 and its missing time parts to 0.
    static TOSKAudioFileDateRecord ParseStringToISO8601Date(const QString& AString, bool AFillOut);
};
