#pragma once

#include "taglib/ape/OSKAudioFileAPE2TypesUnit.h"
#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

#include <vector>

// The APEv2 tag's cursor over its items, with two typed lists: the image items (owned by the
// tag's list) and the ratings parsed from "K2_Rating" items (owned here).
class TAPEv2TagIterator : public TAbstractTagIterator
{
public:
    explicit TAPEv2TagIterator(const TOSKTagFieldList* AList);

    void AddAPICFrame(TOSKAPE2ImageField* AField);
    int APICCount() const { return static_cast<int>(FImageList.size()); }
    TOSKAPE2ImageField* APICItems(int AIndex) const;

    void AddRating(const TAPERating& ARating);
    int RatingCount() const { return static_cast<int>(FRatingList.size()); }
    const TAPERating& Ratings(int AIndex) const { return FRatingList.at(AIndex); }
    // The rating whose e-mail equals AName, ignoring case; nullptr when there is none.
    const TAPERating* FindRating(const QString& AName) const;

    void ClearAll();
    // Refills both typed lists from the tag's list.
    void UpdateFieldLinks();

    // "K2_Rating" text: entries "e-mail=number" (or a bare number) separated by ";".
    static std::vector<TAPERating> ParseRatings(const QString& AText);

private:
    std::vector<TOSKAPE2ImageField*> FImageList;
    std::vector<TAPERating> FRatingList;
};
