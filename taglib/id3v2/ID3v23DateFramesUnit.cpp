/*
 * Splits a date between the ID3v2.3 year, day-month and time frames, and joins them back. Split
 * keeps the whole text in a fourth field when the three frames cannot hold all of it. Join prefers
 * that full text whenever its year agrees with the year frame.
 */
#include "taglib/id3v2/ID3v23DateFramesUnit.h"

#include "taglib/model/OSKAudioFileHelperUnit.h"

#include <QRegularExpression>

TID3v23DateFrames::TFrames TID3v23DateFrames::Split(const QString& ADate)
{
    const TOSKAudioFileDateRecord date = TOSKAudioFileHelper::GetDateItem(ADate);
    // Text that does not parse, or does not match its own canonical save form, is kept whole in
    // the year frame.
    if (date.Year <= 0 || TOSKAudioFileHelper::GetDateTimeStringForSave(date) != ADate)
        return {ADate, {}, {}, {}};
    TFrames frames{QString::asprintf("%.4d", date.Year), {}, {}, {}};
    const bool day = date.Month > 0 && date.Day > 0;
    if (day)
        frames.Day = QString::asprintf("%.2d%.2d", date.Day, date.Month);
    const bool time = day && date.Hours >= 0 && date.Minutes >= 0;
    if (time)
        frames.Time = QString::asprintf("%.2d%.2d", date.Hours, date.Minutes);
    // Seconds, a month without a day, or hours without a time frame cannot be held by the three
    // frames, so the full text is kept too.
    const bool heldWhole = (date.Month <= 0 || day) && (date.Hours < 0 || time) && date.Seconds < 0;
    if (!heldWhole)
        frames.Full = ADate;
    return frames;
}

QString TID3v23DateFrames::Join(const QString& AYear, const QString& ADay, const QString& ATime, const QString& AFull)
{
    // A year frame of one to four digits is the only one accepted; anything else joins to an empty
    // string.
    static const QRegularExpression year("^[0-9]{1,4}$");
    static const QRegularExpression fourDigits("^([0-9]{2})([0-9]{2})$");
    if (!year.match(AYear).hasMatch())
        return QString();
    const TOSKAudioFileDateRecord full = TOSKAudioFileHelper::GetDateItem(AFull);
    // A full date that agrees on the year carries more than the frames, so it wins.
    if (full.Year > 0 && full.Year == AYear.toInt())
        return AFull;
    const QRegularExpressionMatch day = fourDigits.match(ADay);
    if (!day.hasMatch())
        return AYear;
    // The day frame holds day then month; "0503" gives month 03 and day 05, and a time frame
    // "1430" adds "T14:30".
    QString text = QString("%1-%2-%3").arg(AYear, day.captured(2), day.captured(1));
    const QRegularExpressionMatch time = fourDigits.match(ATime);
    if (time.hasMatch())
        text += QString("T%1:%2").arg(time.captured(1), time.captured(2));
    return text;
}
