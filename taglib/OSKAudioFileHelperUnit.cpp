/*
 * Converts between track or disc texts such as "5/12" and their number pairs, using -1 for any
 * part that is absent or not a whole number, and back again.
 */
#include "taglib/OSKAudioFileHelperUnit.h"

namespace {

int ToIntegerOrMinusOne(const QString& AText)
{
    bool ok = false;
    // Blanks around each part are ignored, so " 5 / 12 " gives (5, 12), while "5a" gives -1.
    const int value = AText.trimmed().toInt(&ok);
    return ok ? value : -1;
}

} // namespace

TOSKAudioFileTrackRecord TOSKAudioFileHelper::SplitTrackIntoParts(const QString& ATrack)
{
    TOSKAudioFileTrackRecord result;
    if (ATrack.isEmpty())
        return result;
    const qsizetype slash = ATrack.indexOf('/');
    if (slash < 0) {
        result.Current = ToIntegerOrMinusOne(ATrack);
        return result;
    }
    result.Current = ToIntegerOrMinusOne(ATrack.left(slash));
    result.Total = ToIntegerOrMinusOne(ATrack.mid(slash + 1));
    return result;
}

QString TOSKAudioFileHelper::TrackItemToString(const TOSKAudioFileTrackRecord& ATrack)
{
    if (ATrack.Current > 0 && ATrack.Total > 0)
        return QString("%1/%2").arg(ATrack.Current).arg(ATrack.Total);
    if (ATrack.Current > 0)
        return QString::number(ATrack.Current);
    if (ATrack.Total > 0)
        return QString("-1/%1").arg(ATrack.Total);
    return QString();
}
