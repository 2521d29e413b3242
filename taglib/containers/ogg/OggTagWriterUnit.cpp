#include "taglib/containers/ogg/OggTagWriterUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/flac/FLACPictureUnit.h"
#include "taglib/containers/ogg/OSKAudioFileOGGVorbisFileUnit.h"
#include "taglib/containers/ogg/RemoveOggVorbisTagsHelperUnit.h"
#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentTagUnit.h"
#include "taglib/containers/vorbis/VorbisHubMapperUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QFileInfo>

namespace {

// A picture entry holds a FLAC picture block body, whose length has 24 bits.
constexpr qint64 LargestPictureBody = 0xFFFFFF;

void SetFieldsInto(TOSKAudioFileVorbisCommentTag& ATarget, const TOSKAudioFileVorbisCommentTag& ASource,
                   bool AOnlyCopyNeeded)
{
    for (const TOSKVorbisCommentField* field : ASource.VorbisFields())
        if (field->Exists() && (!AOnlyCopyNeeded || field->IsCopyNeeded()))
            ATarget.SetContentByKey(field->KeyText(), field->Content());
}

void CarryPictures(TOSKAudioFileVorbisCommentTag& ATag, TOSKAudioFile& AHub, TOSKAudioFile& AWriter)
{
    TID3v2TagIterator* pictures = AHub.ID3v2Iterator();
    for (int index = 0; index < pictures->APICCount(); ++index) {
        const TOSKID3v2AttachedPictureField& picture = *pictures->APICItem(index);
        TFLACPicture block;
        block.AssignFromAPIC(picture);
        if (block.GetFrameSize() <= LargestPictureBody) {
            ATag.AddPictureFromAPIC(picture);
            continue;
        }
        AWriter.AddTagWriteOmission(QString("picture %1 (type %2, %3 bytes) is larger than an Ogg picture entry can hold")
                                        .arg(index + 1)
                                        .arg(picture.PictureType())
                                        .arg(picture.Data().size()));
    }
}

} // namespace

void TOggTagWriter::WriteVorbisTagToOGGFileFromID3v2Tag(TOSKAudioFile& AFile, const QString& AFilename,
                                                        const QString& AID3v2CacheName, bool ACopyOriginalFields)
{
    TOSKAudioFileVorbisCommentTag tag;
    TOSKAudioFile hub;
    hub.LoadFromFile(AFilename);
    if (!hub.OGGFile().Exists())
        throw EOSKTagLibraryError(QString("%1 is not an Ogg Vorbis file; its tags are not written").arg(AFilename));
    const bool hasComments = hub.GetTags().VorbisComments;
    if (ACopyOriginalFields && hasComments)
        SetFieldsInto(tag, hub.VorbisCommentTag(), false);
    if (hasComments)
        SetFieldsInto(tag, hub.VorbisCommentTag(), true);
    if (!ACopyOriginalFields)
        hub.InvalidateTags(false, false, false, true, false);
    if (!AID3v2CacheName.isEmpty() && QFileInfo::exists(AID3v2CacheName))
        hub.LoadFromFile(AID3v2CacheName);
    TVorbisHubMapper::CopyID3v2ToVorbisTag(tag, hub, false, ACopyOriginalFields);
    CarryPictures(tag, hub, AFile);
    TVorbisHubMapper::CarryNamedHubEntries(tag, hub);
    TOSKAudioFileOGGVorbisFile::SaveTag(AFilename, tag, true);
}

void TOggTagWriter::RemoveVorbisTagFromFile(TOSKAudioFile& AFile, const QString& AFilename, bool APreserveReplayGain)
{
    TOSKAudioFileVorbisCommentTag& tag = AFile.VorbisCommentTag();
    tag.ClearVorbisTag(APreserveReplayGain);
    if (APreserveReplayGain)
        TOSKAudioFileOGGVorbisFile::SaveTag(AFilename, tag, true);
    else
        TRemoveOggVorbisTagsHelper::DeleteOggVorbisTags(AFilename);
}

// --- The facade's operation of this writer ---
// It lives with the writer so that the facade, which the writer uses, does not depend on it.

void TOSKAudioFile::WriteVorbisTagToOGGFileFromID3v2Tag(const QString& AFilename, const QString& AID3v2CacheName,
                                                        bool ACopyOriginalFields)
{
    TOggTagWriter::WriteVorbisTagToOGGFileFromID3v2Tag(*this, AFilename, AID3v2CacheName, ACopyOriginalFields);
}
