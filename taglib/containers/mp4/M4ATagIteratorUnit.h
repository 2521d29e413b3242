#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

#include <QString>

#include <vector>

class TPictureDataAtom;

// One rating of the k2ra item: who rated (may be empty) and the rating on the 0-255 scale.
struct TM4ARating
{
    QString EMail;
    int Rating = 0;
};

// The MP4 tag's cursor over its item list, with the pictures of the covr item (referenced; the
// covr item owns them) and the ratings parsed from k2ra (owned).
class TM4ATagIterator : public TAbstractTagIterator
{
public:
    explicit TM4ATagIterator(const TOSKTagFieldList* AList) : TAbstractTagIterator(AList) {}

    void ClearAll();
    // Empties both lists, then lists the pictures of the covr item and the ratings of every k2ra
    // item again.
    void UpdateFieldLinks();

    int APICCount() const { return static_cast<int>(FAPICList.size()); }
    void AddAPICFrame(TPictureDataAtom* APicture) { FAPICList.push_back(APicture); }
    TPictureDataAtom* APICFrame(int AIndex) const;

    int RatingCount() const { return static_cast<int>(FRatings.size()); }
    void AddRating(const TM4ARating& ARating) { FRatings.push_back(ARating); }
    const TM4ARating* RatingItem(int AIndex) const;
    // The first rating whose e-mail equals AName, ignoring case; none when there is none.
    const TM4ARating* FindRating(const QString& AName) const;

    // The ratings of one k2ra text: "mail=rating" entries joined with ";", an entry without "="
    // being a rating without e-mail; a rating that is no number is 0.
    static std::vector<TM4ARating> ParseRatings(const QString& AText);

private:
    std::vector<TPictureDataAtom*> FAPICList;
    std::vector<TM4ARating> FRatings;
};
