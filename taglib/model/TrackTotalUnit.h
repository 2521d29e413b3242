#pragma once

#include "taglib/model/OSKAudioFileHelperUnit.h"

#include <QString>

// A track or disc total without a number. It has no "n/m" form (an invented number, "-1/12" or
// "1/12", would read as a track), so the formats hold it apart: Vorbis comments and APEv2 items
// TRACKTOTAL and DISCTOTAL, WMA attributes of those names, in the hub (ID3v2) the user texts of
// those names, which other taggers write and read; MP4 keeps it as the number 0 of trkn and disk.
class TTrackTotal
{
public:
    TTrackTotal() = delete;

    // The total of a pair that has no number ("12" for (-1, 12)); "" when the pair has a number
    // or no total.
    static QString TotalOnlyText(const TOSKAudioFileTrackRecord& APair);
    // The name under which a total without a number is kept: "TRACKTOTAL" or "DISCTOTAL".
    static QString NameOf(bool ADisc);
    // AChosen, or, when that is no total, the positive number of the text ATotalOnly.
    static int TotalOr(int AChosen, const QString& ATotalOnly);
};
