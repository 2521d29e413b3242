/*
 * Handles a track or disc total stored without a number: it picks out such a total, names the
 * entry that holds it and reads it back, so (-1, 12) gives "12".
 */
#include "taglib/model/TrackTotalUnit.h"

QString TTrackTotal::TotalOnlyText(const TOSKAudioFileTrackRecord& APair)
{
    return APair.Current <= 0 && APair.Total > 0 ? QString::number(APair.Total) : QString();
}

QString TTrackTotal::NameOf(bool ADisc)
{
    return ADisc ? QStringLiteral("DISCTOTAL") : QStringLiteral("TRACKTOTAL");
}

int TTrackTotal::TotalOr(int AChosen, const QString& ATotalOnly)
{
    if (AChosen > 0)
        return AChosen;
    bool ok = false;
    const int alone = ATotalOnly.trimmed().toInt(&ok);
    // A text that is no positive number, such as "0" or "x", returns AChosen unchanged.
    return ok && alone > 0 ? alone : AChosen;
}
