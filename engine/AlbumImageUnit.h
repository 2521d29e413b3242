#pragma once

#include "engine/CueSheetUnit.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// An album with its cue sheet: the sheet, where it lies (empty for one inside the image), and
// the audio file each of its FILE lines names, found beside the sheet. A sheet written for a
// .wav finds the .flac (or other lossless file) of the same base name that replaced it.
class TAlbumImage
{
public:
    std::shared_ptr<const TCueSheet> Sheet;
    QString SheetPath;
    QStringList FilePaths; // one per FILE line of the sheet

    // The album of a .cue file; throws TCueSheetError for a bad sheet or a file it cannot find.
    static TAlbumImage FromSheetFile(const QString& ASheetPath, const QString& ACodePage);
    // The album an audio file is the image of: a sheet beside it that names it, else the sheet
    // inside it. No value when it has none; throws TCueSheetError for a bad sheet of its own.
    static std::optional<TAlbumImage> ForImage(const QString& AImage, const QString& ACodePage);
    // Whether a file name is a cue sheet's.
    static bool IsSheetFile(const QString& APath);

    // The audio file a track lies in.
    QString FileOf(const TCueTrack& ATrack) const;
    // Throws TCueSheetError for a track that starts beyond the end of its file (decoded length).
    void CheckLengths() const;
    // The sheet, when there is one, and the audio files of the album.
    QStringList AllFiles() const;
    // The track's result name without extension: "NN - Title", or "<image name> - NN" without a title.
    QString TrackBaseName(const TCueTrack& ATrack) const;
};
