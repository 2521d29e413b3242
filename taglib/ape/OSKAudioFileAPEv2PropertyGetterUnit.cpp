/*
 * Answers each property by finding the iterator's item for a key and reading its text, then
 * applying the shared helpers for pairs, numbers, dates and lists. The rating comes from the
 * entries the iterator parsed, not from item text.
 */
#include "taglib/ape/OSKAudioFileAPEv2PropertyGetterUnit.h"

#include "taglib/model/OSKAudioFileHelperUnit.h"

TOSKAudioFileAPEv2PropertyGetter::TOSKAudioFileAPEv2PropertyGetter(TAPEv2TagIterator* AIterator)
    : TOSKAudioFileAbstractPropertyGetter(AIterator), FAPEv2Iterator(AIterator)
{
}

QString TOSKAudioFileAPEv2PropertyGetter::Text(const char* AKey) const
{
    // Only text-field items give content; no item, or one of another field type, gives an empty
    // string.
    const auto* field = dynamic_cast<const TOSKAbstractTextField*>(FAPEv2Iterator->GetIteratorItemByKey(AKey));
    return field ? field->Content() : QString();
}

TOSKAudioFileTrackRecord TOSKAudioFileAPEv2PropertyGetter::Pair(const char* AKey) const
{
    return TOSKAudioFileHelper::SplitTrackIntoParts(Text(AKey));
}

QString TOSKAudioFileAPEv2PropertyGetter::Either(const char* AKey, const char* AFallback) const
{
    const QString text = Text(AKey);
    return text.isEmpty() ? Text(AFallback) : text;
}

TOSKAudioFileTrackRecord TOSKAudioFileAPEv2PropertyGetter::Disc() const
{
    const TOSKAudioFileTrackRecord disc = Pair("Disc");
    // A Current of -1 sends the lookup to "K2_CD", so "Disc" wins whenever its current part is
    // set.
    return disc.Current != -1 ? disc : Pair("K2_CD");
}

int TOSKAudioFileAPEv2PropertyGetter::NumberOrZero(const char* AKey) const
{
    bool ok = false;
    // " 7 " gives 7; "7/12" or empty text gives 0.
    const int value = Text(AKey).trimmed().toInt(&ok);
    return ok ? value : 0;
}

TOSKAudioFileDateRecord TOSKAudioFileAPEv2PropertyGetter::Date(const char* AKey) const
{
    return TOSKAudioFileHelper::GetDateItem(Text(AKey));
}

QString TOSKAudioFileAPEv2PropertyGetter::List(const char* AKey) const
{
    return TOSKAudioFileHelper::SplitNullSeparatedList(Text(AKey));
}

QString TOSKAudioFileAPEv2PropertyGetter::GetBPM()
{
    // Keys are tried in this order, and the first that gives a non-empty BPM string wins.
    for (const char* key : {"K2_BPM", "BPM", "MM/BPM", "WM/BPM"}) {
        QString bpm = TOSKAudioFileHelper::GetBPMString(Text(key));
        if (bpm.isEmpty())
            continue;
        // Everything from the first dot on is dropped, so "128.5" is returned as "128".
        const qsizetype dot = bpm.indexOf('.');
        if (dot >= 0)
            bpm.truncate(dot);
        return bpm;
    }
    return QString();
}

int TOSKAudioFileAPEv2PropertyGetter::GetRating()
{
    // An entry for "Default" (case-insensitive) wins; otherwise the first parsed entry is used,
    // and 0 when there is none.
    if (const TAPERating* rating = FAPEv2Iterator->FindRating("Default"))
        return rating->Rating;
    return FAPEv2Iterator->RatingCount() > 0 ? FAPEv2Iterator->Ratings(0).Rating : 0;
}

TOSKAudioFileDateRecord TOSKAudioFileAPEv2PropertyGetter::GetRecordingDate()
{
    const QString year = Text("Year");
    // "Record Date" is read only when "Year" is empty.
    return TOSKAudioFileHelper::GetDateItem(year.isEmpty() ? Text("Record Date") : year);
}
