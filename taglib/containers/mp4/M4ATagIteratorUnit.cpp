/*
 * Keeps the cursor's two side lists in step with the tag's item list: pointers to the pictures of
 * the first covr container, and ratings parsed from k2ra text items. UpdateFieldLinks rebuilds
 * both from scratch, so it has to run again whenever the item list changes; the picture pointers
 * are valid only while that container lives.
 */
#include "taglib/containers/mp4/M4ATagIteratorUnit.h"

#include "taglib/containers/mp4/OSKM4APictureContainerAtomUnit.h"
#include "taglib/containers/mp4/OSKM4ATextFieldUnit.h"

void TM4ATagIterator::ClearAll()
{
    FAPICList.clear();
    FRatings.clear();
}

void TM4ATagIterator::UpdateFieldLinks()
{
    ClearAll();
    bool coverSeen = false;
    for (int index = 0; index < FSourceList->Count(); ++index) {
        TOSKAbstractTagField* item = FSourceList->Items(index);
        // Only the first picture container is listed, and pictures that do not exist are left out.
        if (auto* cover = dynamic_cast<TOSKM4APictureContainerAtom*>(item); cover && !coverSeen) {
            coverSeen = true;
            for (int picture = 0; picture < cover->PictureCount(); ++picture)
                if (cover->Picture(picture)->Exists())
                    AddAPICFrame(cover->Picture(picture));
        } else if (auto* text = dynamic_cast<TOSKM4ATextField*>(item); text && text->Key() == "k2ra") {
            // Every k2ra item adds its ratings in order, so several items add up in one list.
            for (const TM4ARating& rating : ParseRatings(text->Content()))
                AddRating(rating);
        }
    }
}

TPictureDataAtom* TM4ATagIterator::APICFrame(int AIndex) const
{
    // Any index out of range, negatives included, gives null instead of failing.
    return AIndex >= 0 && AIndex < APICCount() ? FAPICList[static_cast<size_t>(AIndex)] : nullptr;
}

const TM4ARating* TM4ATagIterator::RatingItem(int AIndex) const
{
    return AIndex >= 0 && AIndex < RatingCount() ? &FRatings[static_cast<size_t>(AIndex)] : nullptr;
}

const TM4ARating* TM4ATagIterator::FindRating(const QString& AName) const
{
    for (const TM4ARating& rating : FRatings)
        if (rating.EMail.compare(AName, Qt::CaseInsensitive) == 0)
            return &rating;
    return nullptr;
}

std::vector<TM4ARating> TM4ATagIterator::ParseRatings(const QString& AText)
{
    std::vector<TM4ARating> ratings;
    // "a@b=200;;128" yields (a@b, 200) and (empty, 128): empty parts are skipped, and without "="
    // equals is -1, so mid(0) takes the whole entry.
    for (const QString& entry : AText.split(';', Qt::SkipEmptyParts)) {
        TM4ARating rating;
        const int equals = entry.indexOf('=');
        rating.EMail = equals < 0 ? QString() : entry.left(equals);
        rating.Rating = entry.mid(equals + 1).trimmed().toInt();
        ratings.push_back(rating);
    }
    return ratings;
}
