#pragma once

#include "engine/SourceIdentityUnit.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TAlbumImage;

// How one track of an album image came out of a run.
struct TAlbumTrackOutcome
{
    std::shared_ptr<const TAlbumImage> Album;
    int Track = 0;
    QString Image;               // the file the track was cut from
    bool Converted = false;      // converted completely, its result in place
    TSourceIdentity ReadSource;  // the image as the run read it
};

// Deleting the sources of album tracks: an image and its sheet go only when every track of the
// sheet converted in this run; otherwise all of them stay.
class TAlbumDeletion
{
public:
    TAlbumDeletion() = delete;

    // Deletes the images and sheets of the albums whose every track converted; what could not be
    // deleted, one text each.
    static QStringList DeleteCompleteAlbums(const std::vector<TAlbumTrackOutcome>& AOutcomes);
};
