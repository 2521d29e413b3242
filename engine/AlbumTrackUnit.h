#pragma once

#include "engine/AudioLibraryUnit.h"

#include <QString>

#include <functional>

class TOSKAudioFile;
class TToolFileList;
struct TCueTrack;
struct TFileListItemEx;
struct TEncodeParams;

// What the conversion does differently for one track of an album image: it cuts the image's
// audio to the track, gives the result the track's tags over the image's album tags, and names it
// after the track.
class TAlbumTrack
{
public:
    TAlbumTrack() = delete;

    static bool IsTrack(const TFileListItemEx& AItem);
    // The sheet's entry of the item's track; nullptr for a whole file.
    static const TCueTrack* TrackOf(const TFileListItemEx& AItem);
    // Cuts AStream (over the item's image) to the track. "" when done, else why it cannot be.
    static QString CutStream(TAudioLibrary& ALibrary, HSTREAM AStream, const TFileListItemEx& AItem, bool AKeepFirstGap);
    // The track's tags over the image's: title, performer (the track's, else the disc's),
    // songwriter, ISRC, numbers from the sheet (a sheet without a title leaves the title empty);
    // the album's fields from the image, or from the sheet where the image lacks them. The image's gain values are those of the whole image: its track values never fit a
    // track, its album values only when AWholeAlbum (every track of the sheet in this run).
    static void ApplyTrackTags(TOSKAudioFile& AImage, const TFileListItemEx& AItem, bool AWholeAlbum);
    // What the conversion changes in the tags of item AIndex of AList on their way into the
    // result AResult: a track's own tags, or the sheet a whole image's FLAC result keeps; nothing
    // (an empty function) for other files.
    static std::function<void(TOSKAudioFile&)> TagAdjustment(const TToolFileList& AList, int AIndex,
                                                             const TEncodeParams& AJob, const QString& AResult);
    // Whether every track of the item's sheet is an item of AList.
    static bool WholeAlbumIn(const TToolFileList& AList, const TFileListItemEx& AItem);
    // A name the result is named after in place of the image: "NN - Title" or "<image> - NN" in
    // the image's folder, with a stand-in extension that the result's replaces.
    static QString NamingSource(const TFileListItemEx& AItem);
    // The cue sheet a FLAC result of the whole image ASource keeps (its FILE line naming
    // AResultName), when the image has one that describes it alone; empty otherwise.
    static QString SheetForWholeResult(const QString& ASource, const QString& AResultName, const QString& ACodePage);
    // Puts ASheet into the hub as the CUESHEET tag, in place of the image's own.
    static void ApplySheetTag(TOSKAudioFile& AImage, const QString& ASheet);
    // "Album.flac [03]": the item as the user reads it in messages.
    static QString DisplayName(const QString& AFilename, int ATrack);
};
