/*
 * For list items that name one track of an album image with a parsed cue sheet, these helpers cut
 * the decoded image down to that track's samples, rewrite the tag hub with the sheet's track data
 * and give the result a name derived from the track. TagAdjustment decides which tag change a
 * result gets and returns it as a function that is applied to the tags later. A whole FLAC image
 * whose sheet describes that file alone instead gets the sheet rewritten so its FILE line names
 * the result's planned file name. DisplayName and IsTrack are shared by all of these paths.
 */
#include "engine/AlbumTrackUnit.h"

#include "engine/AlbumImageUnit.h"
#include "engine/AudioDecodeStreamUnit.h"
#include "engine/EncoderTypesUnit.h"
#include "engine/NamingPatternUnit.h"
#include "engine/ResultPlacementUnit.h"
#include "util/OSKClassHelperUnit.h"
#include "engine/ToolFileListUnit.h"
#include "taglib/OSKAudioFileUnit.h"
#include "taglib/ReplayGainValuesUnit.h"

#include <QFileInfo>

namespace {

// The stand-in extension of a naming source; the result's extension replaces it.
const QString NamingExtension = QStringLiteral(".track");

// Removes every TXXX frame whose description matches, one per pass, until FindTXXXFrame finds
// none.
void DeleteUserTexts(TOSKAudioFile& AFile, const QString& ADescription)
{
    TID3v2TagIterator* hub = AFile.ID3v2Iterator();
    // Bounded: a frame that would not go must not hold the conversion.
    for (int i = 0; i < 64; ++i) {
        const TOSKID3v2TXXXWXXXField* frame = hub->FindTXXXFrame(ADescription);
        if (!frame)
            return;
        const QString description = frame->Description(); // the frame goes, its name is still needed
        AFile.ID3v2Tag().DeleteTXXXFrame(description);
        // The frame links are refreshed after each deletion so the next search runs on the tag as
        // it now is.
        hub->UpdateFieldLinks();
    }
}

// Removes a value wherever the image may keep it: the hub and the native tags it is read from.
void RemoveValue(TOSKAudioFile& AFile, const QString& AKey)
{
    // Clears the key in the ID3v2 user texts and also sets it empty in the Vorbis comment and
    // APEv2 tags.
    DeleteUserTexts(AFile, AKey);
    AFile.VorbisCommentTag().SetContentByKey(AKey, QString());
    AFile.APEv2Tag().SetContentByKey(AKey, QString());
}

// A blank or whitespace-only value leaves the field as it was; otherwise the trimmed value is
// written, so "  Live " becomes "Live".
void SetTextOrKeep(TOSKAudioFileCanonicalProperties AHub, void (TOSKAudioFileCanonicalProperties::*ASetter)(const QString&),
                   const QString& AValue)
{
    if (!AValue.trimmed().isEmpty())
        (AHub.*ASetter)(AValue.trimmed());
}

} // namespace

bool TAlbumTrack::IsTrack(const TFileListItemEx& AItem)
{
    // CueTrack 0 stands for the whole file, so only a positive number with an album that has a
    // sheet counts as a track.
    return AItem.CueTrack > 0 && AItem.Album && AItem.Album->Sheet;
}

const TCueTrack* TAlbumTrack::TrackOf(const TFileListItemEx& AItem)
{
    return IsTrack(AItem) ? AItem.Album->Sheet->TrackByNumber(AItem.CueTrack) : nullptr;
}

QString TAlbumTrack::CutStream(TAudioLibrary& ALibrary, HSTREAM AStream, const TFileListItemEx& AItem, bool AKeepFirstGap)
{
    const TCueTrack* track = TrackOf(AItem);
    if (!track)
        return QString("track %1 is not on the album's cue sheet").arg(AItem.CueTrack);
    const TChannelInfo format = ALibrary.ChannelGetInfo(AStream);
    const TCueSheet& sheet = *AItem.Album->Sheet;
    const int64_t frames = ALibrary.ChannelSourceFrames(AStream);
    try {
        // CheckLength may throw TCueSheetError for the track's file at this rate and frame count;
        // that error's text becomes the returned reason, and the stream is left uncut.
        sheet.CheckLength(track->FileIndex, format.Frequency, frames);
    } catch (const TCueSheetError& error) {
        return QString::fromStdString(error.what());
    }
    // The range is in the stream's source samples at its own frequency, which is the unit
    // SetSampleRange expects.
    const TCueSheet::TSampleRange range = sheet.RangeOf(*track, format.Frequency, AKeepFirstGap);
    if (!ALibrary.ChannelSetSampleRange(AStream, range.First, range.End))
        return "the track could not be cut from the image";
    return QString();
}

void TAlbumTrack::ApplyTrackTags(TOSKAudioFile& AImage, const TFileListItemEx& AItem, bool AWholeAlbum)
{
    const TCueTrack* track = TrackOf(AItem);
    if (!track)
        return;
    const TCueSheet& sheet = *AItem.Album->Sheet;
    TOSKAudioFileCanonicalProperties hub = AImage.Hub();
    // The image's own title names the album (or nothing); the track's is the sheet's or none.
    const QString imageAlbum = AImage.Album();
    // The title is always overwritten, even with an empty one, so the image's album title never
    // ends up as a track title.
    hub.SetTitle(track->Title.trimmed());
    if (imageAlbum.trimmed().isEmpty())
        SetTextOrKeep(hub, &TOSKAudioFileCanonicalProperties::SetAlbum, sheet.Title);
    // The sheet names each track's performer (its own, else the disc's); the image's artist stays
    // only where the sheet names none.
    const QString artist = !track->Performer.trimmed().isEmpty() ? track->Performer : sheet.Performer;
    SetTextOrKeep(hub, &TOSKAudioFileCanonicalProperties::SetArtist, artist);
    if (!sheet.Performer.trimmed().isEmpty() && AImage.Text(&TOSKAudioFileAbstractPropertyGetter::GetAlbumArtist).trimmed().isEmpty())
        hub.SetAlbumArtist(sheet.Performer.trimmed());
    SetTextOrKeep(hub, &TOSKAudioFileCanonicalProperties::SetComposer,
                  !track->Songwriter.trimmed().isEmpty() ? track->Songwriter : QString());
    hub.SetISRC(track->ISRC.trimmed());
    if (AImage.Genre().trimmed().isEmpty())
        SetTextOrKeep(hub, &TOSKAudioFileCanonicalProperties::SetGenre, sheet.Genre);
    hub.SetCurrentTrack(track->Number);
    // The total is the count of sheet entries: a sheet with 12 tracks gives 12, whichever of them
    // are converted.
    hub.SetTotalTrack(static_cast<int>(sheet.Tracks.size()));
    if (sheet.DiscNumber > 0)
        hub.SetCurrentCD(sheet.DiscNumber);
    if (sheet.TotalDiscs > 0)
        hub.SetTotalCD(sheet.TotalDiscs);
    // The image's sheet describes the image, not the track.
    RemoveValue(AImage, "CUESHEET");
    // With AWholeAlbum, REPLAYGAIN_ALBUM_* keys stay and REPLAYGAIN_TRACK_* keys go; without it,
    // every key in Keys() is removed.
    for (const QString& key : TReplayGainValues::Keys())
        if (key.startsWith("REPLAYGAIN_TRACK_") || !AWholeAlbum)
            RemoveValue(AImage, key);
}

std::function<void(TOSKAudioFile&)> TAlbumTrack::TagAdjustment(const TToolFileList& AList, int AIndex,
                                                                const TEncodeParams& AJob, const QString& AResult)
{
    const TFileListItemEx& item = AList.Item(AIndex);
    if (IsTrack(item)) {
        const bool wholeAlbum = WholeAlbumIn(AList, item);
        // The returned function refers to the list's item itself, not to a copy of it.
        return [&item, wholeAlbum](TOSKAudioFile& AImage) { ApplyTrackTags(AImage, item, wholeAlbum); };
    }
    // A whole file only gets an adjustment when its result is FLAC and a sheet can be made for it.
    if (!TOSKClassHelper::IsFLACFile(AResult))
        return {};
    // The name the result is about to take (a number a conflict adds later is not foreseen).
    const QString planned = TResultPlacement::PlannedName(AJob, item.Filename, item.BaseFolder, ".flac", item.Filename);
    const QString sheet = SheetForWholeResult(item.Filename, planned, AJob.CueSheetCodePage);
    if (sheet.isEmpty())
        return {};
    return [sheet](TOSKAudioFile& AImage) { ApplySheetTag(AImage, sheet); };
}

bool TAlbumTrack::WholeAlbumIn(const TToolFileList& AList, const TFileListItemEx& AItem)
{
    if (!IsTrack(AItem))
        return false;
    // For each sheet track, the list is scanned for an item with the same album object (pointer
    // equality) and the same track number.
    for (const TCueTrack& track : AItem.Album->Sheet->Tracks) {
        bool found = false;
        for (int i = 0; i < AList.GetCount() && !found; ++i)
            found = AList.Item(i).Album == AItem.Album && AList.Item(i).CueTrack == track.Number;
        if (!found)
            return false;
    }
    return true;
}

QString TAlbumTrack::NamingSource(const TFileListItemEx& AItem)
{
    const TCueTrack* track = TrackOf(AItem);
    if (!track)
        return AItem.Filename;
    // The track's base name is made safe and kept 16 characters under LongestName; for example,
    // "/music/Album.flac" with track 3 gives "/music/03 - Title.track".
    const QString name = TNamingPattern::SafeName(AItem.Album->TrackBaseName(*track), TNamingPattern::LongestName - 16);
    return QFileInfo(AItem.Filename).absolutePath() + '/' + name + NamingExtension;
}

QString TAlbumTrack::SheetForWholeResult(const QString& ASource, const QString& AResultName, const QString& ACodePage)
{
    try {
        const std::optional<TAlbumImage> album = TAlbumImage::ForImage(ASource, ACodePage);
        // A sheet with several FILE lines, or no sheet at all, yields "", so nothing is carried
        // into the result.
        if (!album || album->FilePaths.size() != 1)
            return QString();
        // The image is opened only to learn its sample rate, which ToText needs for the sheet's
        // times.
        const TAudioDecodeStream image(album->FilePaths.first());
        return album->Sheet->ToText(QFileInfo(AResultName).fileName(), image.SampleRate());
    } catch (const std::exception&) {
        // A sheet that cannot be read (or cut by) is not carried into the result.
        return QString();
    }
}

void TAlbumTrack::ApplySheetTag(TOSKAudioFile& AImage, const QString& ASheet)
{
    // The old CUESHEET is cleared from all three tag places first, so only the new sheet remains.
    RemoveValue(AImage, "CUESHEET");
    AImage.AddTXXXItemToID3v2List("CUESHEET", ASheet);
}

QString TAlbumTrack::DisplayName(const QString& AFilename, int ATrack)
{
    // Track 0 gives the bare file name; track 3 is padded to "[03]".
    return ATrack > 0 ? QString("%1 [%2]").arg(AFilename).arg(ATrack, 2, 10, QChar('0')) : AFilename;
}
