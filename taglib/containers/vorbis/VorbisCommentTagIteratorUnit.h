#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

#include <QString>

#include <vector>

class TFLACPicture;

// One rating of a K2_RATING comment: who rated (may be empty) and the rating on the 0-255 scale.
struct TVorbisRating
{
    QString EMail;
    int Rating = 0;
};

// The Vorbis comment tag's cursor over its field list, with two typed lists: the FLAC pictures of
// the list (referenced; the tag's list owns them) and the ratings parsed from K2_RATING (owned).
class TVorbisCommentTagIterator : public TAbstractTagIterator
{
public:
    explicit TVorbisCommentTagIterator(const TOSKTagFieldList* AList) : TAbstractTagIterator(AList) {}

    // Empties the picture list and the rating list.
    void ClearAll();
    // Empties both lists, then lists every picture of the field list in order.
    void UpdateFieldLinks();

    void AddAPICFrame(TFLACPicture* AFrame) { FAPICList.push_back(AFrame); }
    int APICCount() const { return static_cast<int>(FAPICList.size()); }
    TFLACPicture* APICFrame(int AIndex) const;
    // The first picture of that type; -1 when none or when AType is negative.
    int FindAPICIndexForType(int AType) const;

    void AddRating(const TVorbisRating& ARating) { FRatings.push_back(ARating); }
    int RatingCount() const { return static_cast<int>(FRatings.size()); }
    const TVorbisRating* RatingItem(int AIndex) const;
    // The first rating whose e-mail equals AName, ignoring case; nullptr when none.
    const TVorbisRating* FindRating(const QString& AName) const;

private:
    std::vector<TFLACPicture*> FAPICList;
    std::vector<TVorbisRating> FRatings;
};
