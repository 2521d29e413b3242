#include "taglib/model/OSKDateHelperClassUnit.h"

namespace {

// Characters AFirst to ALast (counted from 1) read as a decimal number, -1 when they are not one.
int NumberAt(const QString& AText, int AFirst, int ALast)
{
    bool ok = false;
    const int value = AText.mid(AFirst - 1, ALast - AFirst + 1).toInt(&ok);
    return ok ? value : -1;
}

// How many parts (year, month, day, hours, minutes, seconds) a text of this length gives.
int PartsGivenByLength(qsizetype ALength)
{
    if (ALength == 4)
        return 1;
    if (ALength >= 7 && ALength <= 9)
        return 2;
    if (ALength >= 10 && ALength <= 12)
        return 3;
    if (ALength >= 13 && ALength <= 15)
        return 4;
    if (ALength >= 16 && ALength <= 18)
        return 5;
    if (ALength == 19 || ALength == 20)
        return 6;
    return 0;
}

void FillOut(TOSKAudioFileDateRecord& ADate)
{
    if (ADate.Year < 0)
        return;
    if (ADate.Month < 0)
        ADate.Month = 1;
    if (ADate.Day < 0)
        ADate.Day = 1;
    if (ADate.Hours < 0)
        ADate.Hours = 0;
    if (ADate.Minutes < 0)
        ADate.Minutes = 0;
    if (ADate.Seconds < 0)
        ADate.Seconds = 0;
}

} // namespace

TOSKAudioFileDateRecord TOSKDateHelperClass::ParseStringToISO8601Date(const QString& AString, bool AFillOut)
{
    TOSKAudioFileDateRecord date;
    if (AString.size() == 5) {
        // Month and day without a year: "07-21".
        date.Month = NumberAt(AString, 1, 2);
        date.Day = NumberAt(AString, 4, 5);
        return date;
    }
    // Year 1-4, month 6-7, day 9-10, hours 12-13, minutes 15-16, seconds 18-19.
    static constexpr int firstCharacter[6] = {1, 6, 9, 12, 15, 18};
    static constexpr int lastCharacter[6] = {4, 7, 10, 13, 16, 19};
    int* parts[6] = {&date.Year, &date.Month, &date.Day, &date.Hours, &date.Minutes, &date.Seconds};
    const int given = PartsGivenByLength(AString.size());
    for (int part = 0; part < given; ++part)
        *parts[part] = NumberAt(AString, firstCharacter[part], lastCharacter[part]);
    if (AFillOut)
        FillOut(date);
    return date;
}
