#include "taglib/containers/flac/FLACTagWriterUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/flac/FLACPictureUnit.h"
#include "taglib/containers/flac/OSKAudioFileFLACFileUnit.h"
#include "taglib/containers/ogg/OggTagWriterUnit.h"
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
    TVorbisHubMapper::CarryNamedHubEntries(tag, hub);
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
    if (FActiveFileType == aftOGG) {
        TOggTagWriter::RemoveVorbisTagFromFile(*this, AFilename, APreserveReplayGain);
        return;
    }
    TFLACTagWriter::RemoveVorbisTagFromFile(*this, AFilename, APreserveReplayGain);
}
