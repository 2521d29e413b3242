#include "taglib/containers/flac/FLACTagWriterUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/flac/FLACPictureUnit.h"
#include "taglib/containers/flac/OSKAudioFileFLACFileUnit.h"
#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentTagUnit.h"
#include "taglib/containers/vorbis/VorbisHubMapperUnit.h"

#include <QFileInfo>

namespace {

void SetFieldsInto(TOSKAudioFileVorbisCommentTag& ATarget, const TOSKAudioFileVorbisCommentTag& ASource,
                   bool AOnlyCopyNeeded)
{
    for (const TOSKVorbisCommentField* field : ASource.VorbisFields())
        if (!AOnlyCopyNeeded || field->IsCopyNeeded())
            ATarget.SetContentByKey(field->KeyText(), field->Content());
}

// A name as the loader leaves the entries that no canonical property reads: printable ASCII
// without "=" and without lower-case letters.
bool IsLoadedEntryName(const QString& AName)
{
    if (AName.isEmpty())
        return false;
    for (const QChar character : AName)
        if (character.unicode() < 0x20 || character.unicode() > 0x7D || character == '='
            || (character >= 'a' && character <= 'z'))
            return false;
    return true;
}

// What a source carried beyond the canonical properties goes back under its own name: the
// ReplayGain values (TXXX frames of the hub), the user texts of other taggers and the entries of
// unknown names, which reach the hub as user texts (older caches: comments) named after the entry.
void CarryNamedHubEntries(TOSKAudioFileVorbisCommentTag& ATag, const TOSKAudioFile& AHub)
{
    TID3v2TagIterator* iterator = AHub.ID3v2Iterator();
    for (const char* name : {"REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_PEAK", "REPLAYGAIN_ALBUM_GAIN",
                             "REPLAYGAIN_ALBUM_PEAK", "REPLAYGAIN_REFERENCE_LOUDNESS"}) {
        const TOSKID3v2TXXXWXXXField* frame = iterator->FindTXXXFrame(name);
        if (frame && ATag.GetContentByKey(name).isEmpty())
            ATag.SetContentByKey(name, frame->Content());
    }
    for (int index = 0; index < iterator->TXXXCount(); ++index) {
        const TOSKID3v2TXXXWXXXField* user = iterator->TXXXItem(index);
        const QString name = user->Description().toUpper();
        if (user->Exists() && IsLoadedEntryName(name) && !TOSKVorbisCommentField::IsKnownName(name)
            && !TOSKAudioFileCanonicalProperties::IsOwnUserTextDescription(user->Description())
            && ATag.GetContentByKey(name).isEmpty())
            ATag.SetContentByKey(name, user->Content());
    }
    for (int index = 0; index < iterator->COMMCount(); ++index) {
        const TOSKID3v2CommentField* comment = iterator->COMMItem(index);
        const QString& name = comment->Description();
        if (IsLoadedEntryName(name) && !TOSKVorbisCommentField::IsKnownName(name)
            && ATag.GetContentByKey(name).isEmpty())
            ATag.SetContentByKey(name, comment->Content());
    }
}

// Every picture of the hub that fits a metadata block; the others are left out and noted, so that
// one picture too large costs that picture only and not every tag of the file.
void CarryPictures(TOSKAudioFileVorbisCommentTag& ATag, TOSKAudioFile& AHub, TOSKAudioFile& AWriter)
{
    TID3v2TagIterator* pictures = AHub.ID3v2Iterator();
    for (int index = 0; index < pictures->APICCount(); ++index) {
        const TOSKID3v2AttachedPictureField& picture = *pictures->APICItem(index);
        TFLACPicture block;
        block.AssignFromAPIC(picture);
        if (block.GetFrameSize() <= TOSKAudioFileFLACFile::LargestBlockBody) {
            ATag.AddPictureFromAPIC(picture);
            continue;
        }
        AWriter.AddTagWriteOmission(
            QString("picture %1 (type %2, %3 bytes) is larger than a FLAC metadata block can hold")
                .arg(index + 1)
                .arg(picture.PictureType())
                .arg(picture.Data().size()));
    }
}

} // namespace

void TFLACTagWriter::WriteVorbisTagToFLACFileFromID3v2Tag(TOSKAudioFile& AFile, const QString& AFilename,
                                                          const QString& AID3v2CacheName, bool ACopyOriginalFields)
{
    // A leading ID3v2 tag needs no rewrite of its own: SaveTag starts the new file at "fLaC".
    TOSKAudioFileVorbisCommentTag tag;
    TOSKAudioFile hub;
    hub.LoadFromFile(AFilename);
    const bool hasComments = hub.GetTags().VorbisComments;
    if (ACopyOriginalFields && hasComments)
        SetFieldsInto(tag, hub.VorbisCommentTag(), false);

    const TOSKAudioFileFLACFile& flac = hub.FLACFile();
    const bool hasPadding = flac.HasPadding();
    const uint32_t rawDataStart = flac.RawDataStart();
    const bool hasUnknownBlocks = flac.HasUnknownBlocks();
    const int unknownBlocks = flac.NumberOfUnknownBlocks();

    if (hasComments)
        SetFieldsInto(tag, hub.VorbisCommentTag(), true);
    if (!ACopyOriginalFields)
        hub.InvalidateTags(false, false, false, true, false);
    if (!AID3v2CacheName.isEmpty() && QFileInfo::exists(AID3v2CacheName))
        hub.LoadFromFile(AID3v2CacheName);
    TVorbisHubMapper::CopyID3v2ToVorbisTag(tag, hub, false, ACopyOriginalFields);
    CarryPictures(tag, hub, AFile);
    CarryNamedHubEntries(tag, hub);
    TOSKAudioFileFLACFile::SaveTag(AFilename, &tag, AFile.GetTags().ID3v1, hasPadding, hasUnknownBlocks,
                                   rawDataStart, unknownBlocks, true);
}

void TFLACTagWriter::RemoveVorbisTagFromFile(TOSKAudioFile& AFile, const QString& AFilename, bool APreserveReplayGain)
{
    TOSKAudioFileVorbisCommentTag& tag = AFile.VorbisCommentTag();
    tag.ClearVorbisTag(APreserveReplayGain);
    const TOSKAudioFileFLACFile& flac = AFile.FLACFile();
    TOSKAudioFileFLACFile::SaveTag(AFilename, &tag, AFile.GetTags().ID3v1, flac.HasPadding(), flac.HasUnknownBlocks(),
                                   flac.RawDataStart(), flac.NumberOfUnknownBlocks(), true);
}

// --- The facade's operations of this writer ---
// They live with the writer so that the facade, which the writer uses, does not depend on it.

void TOSKAudioFile::WriteVorbisTagToFLACFileFromID3v2Tag(const QString& AFilename, const QString& AID3v2CacheName,
                                                         bool ACopyOriginalFields)
{
    TFLACTagWriter::WriteVorbisTagToFLACFileFromID3v2Tag(*this, AFilename, AID3v2CacheName, ACopyOriginalFields);
}

void TOSKAudioFile::RemoveVorbisTagFromFile(const QString& AFilename, bool APreserveReplayGain)
{
    TFLACTagWriter::RemoveVorbisTagFromFile(*this, AFilename, APreserveReplayGain);
}
