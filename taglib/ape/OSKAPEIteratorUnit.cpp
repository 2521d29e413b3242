/*
 * Keeps two typed views of an APEv2 tag's item list beside the base cursor: pointers to the image
 * items, which the list owns, and rating entries parsed from "K2_Rating" text, which are held by
 * value. While a tag is read, items are added one at a time. After the list changes,
 * UpdateFieldLinks rebuilds both views whole. ParseRatings is static, so the tag can parse rating
 * text in its own loop.
 */
#include "taglib/ape/OSKAPEIteratorUnit.h"

namespace {

// Parses the trimmed text as a decimal integer; empty or non-numeric text gives 0.
int NumberOrZero(const QString& AText)
{
    bool ok = false;
    const int value = AText.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

TAPEv2TagIterator::TAPEv2TagIterator(const TOSKTagFieldList* AList) : TAbstractTagIterator(AList)
{
}

void TAPEv2TagIterator::AddAPICFrame(TOSKAPE2ImageField* AField)
{
    FImageList.push_back(AField);
}

TOSKAPE2ImageField* TAPEv2TagIterator::APICItems(int AIndex) const
{
    if (AIndex < 0 || AIndex >= APICCount())
        return nullptr;
    return FImageList[AIndex];
}

void TAPEv2TagIterator::AddRating(const TAPERating& ARating)
{
    FRatingList.push_back(ARating);
}

const TAPERating* TAPEv2TagIterator::FindRating(const QString& AName) const
{
    // The first entry that matches wins, so a duplicate e-mail later in the list is never
    // returned.
    for (const TAPERating& rating : FRatingList)
        if (rating.EMail.compare(AName, Qt::CaseInsensitive) == 0)
            return &rating;
    return nullptr;
}

void TAPEv2TagIterator::ClearAll()
{
    FImageList.clear();
    FRatingList.clear();
}

void TAPEv2TagIterator::UpdateFieldLinks()
{
    // Cleared first so that calling this twice does not duplicate images or ratings.
    ClearAll();
    for (int index = 0; index < Count(); ++index) {
        TOSKAbstractTagField* field = GetItem(index);
        // Images are tested first; only a text field with the "K2_Rating" key feeds the rating
        // list.
        if (auto* image = dynamic_cast<TOSKAPE2ImageField*>(field)) {
            AddAPICFrame(image);
        } else if (auto* text = dynamic_cast<TOSKAPE2TextField*>(field); text && text->HasKey("K2_Rating")) {
            for (const TAPERating& rating : ParseRatings(text->Content()))
                AddRating(rating);
        }
    }
}

std::vector<TAPERating> TAPEv2TagIterator::ParseRatings(const QString& AText)
{
    std::vector<TAPERating> ratings;
    // Empty entries are skipped: "a@b=80;;60" gives ("a@b", 80) and ("", 60), and "x=" gives ("x",
    // 0).
    for (const QString& entry : AText.split(';', Qt::SkipEmptyParts)) {
        TAPERating rating;
        const qsizetype equals = entry.indexOf('=');
        if (equals < 0) {
            rating.Rating = NumberOrZero(entry);
        } else {
            rating.EMail = entry.left(equals);
            rating.Rating = NumberOrZero(entry.mid(equals + 1));
        }
        ratings.push_back(rating);
    }
    return ratings;
}
