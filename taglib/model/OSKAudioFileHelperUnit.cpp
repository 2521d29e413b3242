/*
 * Converts the texts that tags hold into value records and back: track numbers, dates,
 * featured-artist phrases, zero-separated lists, ratings and quality words. Every function is
 * static and keeps no state, so calls need no order. Readers mark a part the text lacks as -1, and
 * writers leave unset parts out; date parsing itself is the date helper's.
 */
#include "taglib/model/OSKAudioFileHelperUnit.h"

#include <QStringList>

#include <array>

namespace {

// A text that is not a whole number after trimming, such as "" or "5a", gives -1, which callers
// read as an absent part; a literal "-1" gives the same value.
int ToIntegerOrMinusOne(const QString& AText)
{
    bool ok = false;
    const int value = AText.trimmed().toInt(&ok);
    return ok ? value : -1;
}

} // namespace

TOSKAudioFileTrackRecord TOSKAudioFileHelper::SplitTrackIntoParts(const QString& ATrack)
{
    TOSKAudioFileTrackRecord result;
    if (ATrack.isEmpty())
        return result;
    // Only the first slash splits: "1/2/3" gives Current 1 and a total read from "2/3", which is
    // not a number and so -1; "/12" gives (-1, 12).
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
    // A zero or negative number counts as absent, so (0, 12) gives "" just like (-1, 12).
    if (ATrack.Current > 0 && ATrack.Total > 0)
        return QString("%1/%2").arg(ATrack.Current).arg(ATrack.Total);
    if (ATrack.Current > 0)
        return QString::number(ATrack.Current);
    // A total without a number has no "n/m" form: an invented number ("-1/12", "1/12") would
    // be read as a track. The formats hold such a total apart (TTrackTotal).
    return QString();
}

TOSKAudioFileDateRecord TOSKAudioFileHelper::GetDateItem(const QString& AString)
{
    return TOSKDateHelperClass::ParseStringToISO8601Date(AString, false);
}

QString TOSKAudioFileHelper::GetDateStringForSave(TOSKAudioFileDateRecord ADate)
{
    ADate.Hours = ADate.Minutes = ADate.Seconds = -1;
    return GetDateTimeStringForSave(ADate);
}

QString TOSKAudioFileHelper::GetDateTimeStringForSave(const TOSKAudioFileDateRecord& ADate, bool)
{
    // Each part is written only after the larger ones, and only as far as the date is given:
    // "2004-07" stays a month and a time in the hour after midnight is a time.
    if (ADate.Year <= 0)
        return QString();
    // %.4d pads the year to four digits, so 987 gives "0987"; seconds are written only after
    // minutes, so seconds set without minutes are dropped.
    QString text = QString::asprintf("%.4d", ADate.Year);
    if (ADate.Month <= 0)
        return text;
    text += QString::asprintf("-%.2d", ADate.Month);
    if (ADate.Day <= 0)
        return text;
    text += QString::asprintf("-%.2d", ADate.Day);
    if (ADate.Hours < 0)
        return text;
    text += QString::asprintf("T%.2d", ADate.Hours);
    if (ADate.Minutes < 0)
        return text;
    text += QString::asprintf(":%.2d", ADate.Minutes);
    if (ADate.Seconds >= 0)
        text += QString::asprintf(":%.2d", ADate.Seconds);
    return text;
}

void TOSKAudioFileHelper::SpiltFeaturedArtistString(const QString& AString, QString& ACommand, QString& AArtist)
{
    // Only the first bar splits, so "with|A|B" gives ("with", "A|B"); "|B" gives an empty command
    // rather than "feat.", and "with|" empties both.
    const qsizetype bar = AString.indexOf('|');
    if (bar < 0) {
        ACommand = "feat.";
        AArtist = AString;
    } else {
        ACommand = AString.left(bar);
        AArtist = AString.mid(bar + 1);
    }
    if (AArtist.isEmpty())
        ACommand.clear();
}

TOSKFeaturedArtistRecord TOSKAudioFileHelper::SplitFeaturedArtist(const QString& AString)
{
    TOSKFeaturedArtistRecord record;
    SpiltFeaturedArtistString(AString, record.Command, record.Artist);
    return record;
}

QString TOSKAudioFileHelper::CompactFeaturedArtistString(const TOSKFeaturedArtistRecord& AArtist)
{
    // An empty command still writes its bar: ("", "B") gives "|B", which SplitFeaturedArtist reads
    // back as ("", "B") and not as ("feat.", "B").
    if (AArtist.Artist.isEmpty())
        return QString();
    return AArtist.Command + "|" + AArtist.Artist;
}

QString TOSKAudioFileHelper::SplitNullSeparatedList(const QString& AString)
{
    QString result;
    // Every piece, the last one too, gets CR LF and the loop below trims the tail: "a\0b" becomes
    // "a\r\nb\r\n" and then "a\r\nb"; an empty text becomes "\r\n" and then "".
    for (const QString& piece : AString.split(QChar(0)))
        result += piece + "\r\n";
    qsizetype end = result.size();
    // Every character up to code 32 is stripped from the end, so trailing empty entries and
    // trailing spaces or tabs of the last entry go too.
    while (end > 0 && result.at(end - 1).unicode() <= 32)
        --end;
    result.truncate(end);
    return result;
}

QString TOSKAudioFileHelper::JoinNullSeparatedList(const QString& AString)
{
    QString result = AString;
    // Only CR LF pairs become zeros; a lone LF or CR stays inside its entry.
    return result.replace("\r\n", QString(QChar(0)));
}

QString TOSKAudioFileHelper::ValuesAsOneText(const QString& AString)
{
    QString result = AString;
    return result.replace(QChar(0), "; ");
}

int TOSKAudioFileHelper::UpsizeSmallRating(int ARating)
{
    // Stars become multiples of 51: 3 gives 153 and 5 gives 255, while 0, 6 or a negative count
    // give 0.
    return (ARating >= 1 && ARating <= 5) ? ARating * 51 : 0;
}

QString TOSKAudioFileHelper::UpsizeSmallRating(const QString& ARating)
{
    bool ok = false;
    const int stars = ARating.trimmed().toInt(&ok);
    return QString::number(UpsizeSmallRating(ok ? stars : 0));
}

int TOSKAudioFileHelper::CheckRatingBounds(int ARating)
{
    // Only -1 among negative values is mapped, so -5 passes through unchanged, as does 255.
    return (ARating == -1 || ARating >= 256) ? 0 : ARating;
}

int TOSKAudioFileHelper::SnapRatingToScale(int ARating)
{
    // Upper bound of each step's range and the step it snaps to; values on the scale stay.
    struct TStep { int UpTo; int Value; };
    // A value off the scale takes the first step whose bound it does not exceed: 30 is above 20
    // and at most 46, so it becomes 51, and 250 becomes 255. Negative values meet the first step
    // and are returned as they are; values above 255 fall out of the loop unchanged.
    static constexpr std::array<TStep, 11> steps = {{{0, 0}, {20, 25}, {46, 51}, {71, 76}, {97, 102}, {122, 127},
                                                     {148, 153}, {173, 178}, {199, 204}, {224, 229}, {254, 255}}};
    static constexpr std::array<int, 11> scale = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
    for (const int value : scale)
        if (ARating == value)
            return value;
    for (const TStep& step : steps)
        if (ARating <= step.UpTo)
            return ARating < 0 ? ARating : step.Value;
    return ARating;
}

namespace {

const std::array<const char*, 5> QualityWords = {"Poor copy", "Fair copy", "Good copy", "Very good copy",
                                                 "Excellent copy"};

} // namespace

QString TOSKAudioFileHelper::QualityToString(int AQuality)
{
    // Only the low seven bits pick the word, so 0x83 (131) reads as 3, "Good copy"; low bits of 0
    // or 6 to 127 give "".
    const int value = AQuality & 0x7F;
    if (value < 1 || value > 5)
        return QString();
    return QualityWords[value - 1];
}

int TOSKAudioFileHelper::StringToQuality(const QString& AWord)
{
    // The match is exact and case-sensitive, so "good copy" gives 0.
    for (int value = 1; value <= 5; ++value)
        if (AWord == QualityWords[value - 1])
            return value;
    return 0;
}

QString TOSKAudioFileHelper::GetBPMString(const QString& ABPMString)
{
    return ABPMString;
}
