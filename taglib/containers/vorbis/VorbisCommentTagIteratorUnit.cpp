/*
 * Keeps the iterator's two typed lists beside the shared field list: pictures are found by type in
 * that list, while ratings are only filled through AddRating. Each lookup checks its index or
 * match and gives nullptr or -1 when nothing fits.
 */
#include "taglib/containers/vorbis/VorbisCommentTagIteratorUnit.h"

#include "taglib/containers/flac/FLACPictureUnit.h"

void TVorbisCommentTagIterator::ClearAll()
{
    FAPICList.clear();
    FRatings.clear();
}

void TVorbisCommentTagIterator::UpdateFieldLinks()
{
    // Clearing first keeps a second call from listing each picture twice; it also empties the
    // ratings, which this method does not refill.
    ClearAll();
    for (int index = 0; index < FSourceList->Count(); ++index)
        if (auto* picture = dynamic_cast<TFLACPicture*>(FSourceList->Items(index)))
            FAPICList.push_back(picture);
}

TFLACPicture* TVorbisCommentTagIterator::APICFrame(int AIndex) const
{
    return AIndex >= 0 && AIndex < APICCount() ? FAPICList[AIndex] : nullptr;
}

int TVorbisCommentTagIterator::FindAPICIndexForType(int AType) const
{
    if (AType < 0)
        return -1;
    for (int index = 0; index < APICCount(); ++index)
        if (FAPICList[index]->PictureType() == static_cast<quint32>(AType))
            return index;
    return -1;
}

const TVorbisRating* TVorbisCommentTagIterator::RatingItem(int AIndex) const
{
    return AIndex >= 0 && AIndex < RatingCount() ? &FRatings[AIndex] : nullptr;
}

const TVorbisRating* TVorbisCommentTagIterator::FindRating(const QString& AName) const
{
    for (const TVorbisRating& rating : FRatings)
        if (rating.EMail.compare(AName, Qt::CaseInsensitive) == 0)
            return &rating;
    return nullptr;
}
