/*
 * Deletes the sources of album images whose every sheet track converted in a run and returns a
 * text for each thing it could not delete. Albums are gathered from the outcomes without repeats
 * and checked against their sheet's track list. Each distinct image of an album is then removed
 * only if it is unchanged since it was read, and the sheet follows only when all of its images
 * went.
 */
#include "engine/AlbumDeletionUnit.h"

#include "engine/AlbumImageUnit.h"

#include <QFile>
#include <QHash>

#include <algorithm>

namespace {

bool EveryTrackConverted(const TAlbumImage& AAlbum, const std::vector<TAlbumTrackOutcome>& AOutcomes,
                         const std::shared_ptr<const TAlbumImage>& AKey)
{
    // A track counts only when some outcome with the same album object and track number is
    // converted, so a sheet track that has no outcome at all keeps the album.
    return std::all_of(AAlbum.Sheet->Tracks.begin(), AAlbum.Sheet->Tracks.end(), [&](const TCueTrack& ATrack) {
        return std::any_of(AOutcomes.begin(), AOutcomes.end(), [&](const TAlbumTrackOutcome& AOutcome) {
            return AOutcome.Album == AKey && AOutcome.Track == ATrack.Number && AOutcome.Converted;
        });
    });
}

} // namespace

QStringList TAlbumDeletion::DeleteCompleteAlbums(const std::vector<TAlbumTrackOutcome>& AOutcomes)
{
    std::vector<std::shared_ptr<const TAlbumImage>> albums;
    for (const TAlbumTrackOutcome& outcome : AOutcomes)
        if (outcome.Album && std::find(albums.begin(), albums.end(), outcome.Album) == albums.end())
            albums.push_back(outcome.Album);
    QStringList problems;
    for (const auto& album : albums) {
        if (!EveryTrackConverted(*album, AOutcomes, album))
            continue;
        // The hash is keyed by image path, so an image shared by many tracks is deleted once; for
        // a repeated key, insert keeps the last outcome's identity.
        QHash<QString, TSourceIdentity> images;
        for (const TAlbumTrackOutcome& outcome : AOutcomes)
            if (outcome.Album == album)
                images.insert(outcome.Image, outcome.ReadSource);
        bool deleted = true;
        for (auto image = images.begin(); image != images.end(); ++image) {
            QString reason;
            if (!DeleteSourceIfUnchanged(image.key(), image.value(), reason)) {
                problems << QString("Could not delete the source %1: %2").arg(image.key(), reason);
                deleted = false;
            }
        }
        // The sheet goes with its images, never without them.
        if (deleted && !album->SheetPath.isEmpty() && QFile::exists(album->SheetPath) && !QFile::remove(album->SheetPath))
            problems << QString("Could not delete the cue sheet %1").arg(album->SheetPath);
    }
    return problems;
}
