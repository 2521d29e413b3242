/*
 * Answers the property getter's lookups by linear scans of the iterator's items, comparing codes
 * and descriptions without regard to case. Text, Pair and Number rest on First, so each sees only
 * the first item of a code. An item of the wrong field type yields the empty or ANone value rather
 * than a search for a later item. The Get methods defined here add rules that a single lookup does
 * not cover.
 */
#include "taglib/containers/mp4/OSKAudioFileM4APropertyGetterUnit.h"

#include "taglib/containers/mp4/OSKM4ABooleanFieldUnit.h"
#include "taglib/containers/mp4/OSKM4ACustomFieldUnit.h"
#include "taglib/containers/mp4/OSKM4AInt16FieldUnit.h"
#include "taglib/containers/mp4/OSKM4ATrackNumberFieldUnit.h"

TOSKAudioFileM4APropertyGetter::TOSKAudioFileM4APropertyGetter(TM4ATagIterator* AIterator)
    : TOSKAudioFileAbstractPropertyGetter(AIterator), FM4AIterator(AIterator)
{
}

const TOSKAbstractTagField* TOSKAudioFileM4APropertyGetter::First(const QByteArray& ACode) const
{
    for (int index = 0; index < FM4AIterator->Count(); ++index) {
        const TOSKAbstractTagField* item = FM4AIterator->GetItem(index);
        // Keys are compared without case, so codes that differ only in letter case match.
        if (item->Key().compare(ACode, Qt::CaseInsensitive) == 0)
            return item;
    }
    return nullptr;
}

QString TOSKAudioFileM4APropertyGetter::Text(const QByteArrayList& ACodes) const
{
    for (const QByteArray& code : ACodes) {
        // An empty or non-text first item lets the next code be tried; an empty aART falls back to
        // alba.
        const auto* item = dynamic_cast<const TOSKAbstractTextField*>(First(code));
        if (item && !item->Content().isEmpty())
            return item->Content();
    }
    return QString();
}

QString TOSKAudioFileM4APropertyGetter::Custom(const QString& ADescription) const
{
    // Scans every item, since custom items differ only by description; the first match wins.
    for (int index = 0; index < FM4AIterator->Count(); ++index)
        if (const auto* item = dynamic_cast<const TOSKM4ACustomField*>(FM4AIterator->GetItem(index)))
            if (item->Description().compare(ADescription, Qt::CaseInsensitive) == 0)
                return item->Content();
    return QString();
}

TOSKAudioFileTrackRecord TOSKAudioFileM4APropertyGetter::Pair(const QByteArray& ACode) const
{
    const auto* item = dynamic_cast<const TOSKM4ATrackNumberField*>(First(ACode));
    // A missing item, or one that is not a track number field, gives an empty record.
    return item ? item->Value() : TOSKAudioFileTrackRecord{};
}

TOSKAudioFileDateRecord TOSKAudioFileM4APropertyGetter::Date(const QByteArray& ACode) const
{
    // The first non-empty text of the code is parsed by the shared date helper.
    return TOSKAudioFileHelper::GetDateItem(Text({ACode}));
}

int TOSKAudioFileM4APropertyGetter::Number(const QByteArray& ACode, int ANone) const
{
    const auto* item = dynamic_cast<const TOSKAbstractValueField*>(First(ACode));
    return item ? item->Content() : ANone;
}

QString TOSKAudioFileM4APropertyGetter::GetBPM()
{
    // A missing item gives -1, so zero and negative tempos also give an empty BPM.
    const int tempo = Number("tmpo", -1);
    return tempo > 0 ? QString::number(tempo) : QString();
}

int TOSKAudioFileM4APropertyGetter::GetRating()
{
    // The "Default" rating is preferred, then the first k2ra rating, and only then the rati item.
    if (const TM4ARating* rating = FM4AIterator->FindRating("Default"))
        return rating->Rating;
    if (const TM4ARating* rating = FM4AIterator->RatingItem(0))
        return rating->Rating;
    // The item scaled one to five stars already when it was read.
    return Number("rati", 0);
}

int TOSKAudioFileM4APropertyGetter::GetObscure()
{
    return Number("obsc", -1);
}

int TOSKAudioFileM4APropertyGetter::GetReleaseType()
{
    // A positive rtyp wins; only otherwise does a set cpil flag give 8.
    const int type = Number("rtyp", 0);
    if (type > 0)
        return type;
    const auto* compilation = dynamic_cast<const TOSKM4ABooleanField*>(First("cpil"));
    return compilation && compilation->Value() ? 8 : 0;
}

int TOSKAudioFileM4APropertyGetter::GetQuality()
{
    // Negative qualities are clamped to 0, as is a missing item.
    return std::max(Number("qual", 0), 0);
}

QString TOSKAudioFileM4APropertyGetter::GetTIPL()
{
    // The tipl and tmcl texts both pass through the null-separated list helper.
    return TOSKAudioFileHelper::SplitNullSeparatedList(Text({"tipl"}));
}

QString TOSKAudioFileM4APropertyGetter::GetTMCL()
{
    return TOSKAudioFileHelper::SplitNullSeparatedList(Text({"tmcl"}));
}
