#include "taglib/containers/ogg/OggTagWriterUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/ogg/OSKAudioFileOGGVorbisFileUnit.h"
#include "taglib/containers/ogg/RemoveOggVorbisTagsHelperUnit.h"
#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentTagUnit.h"
#include "taglib/containers/vorbis/VorbisHubMapperUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

namespace {

// A picture entry holds a FLAC picture block body, whose length has 24 bits.
constexpr qint64 LargestPictureBody = 0xFFFFFF;

} // namespace

void TOggTagWriter::WriteVorbisTagToOGGFileFromID3v2Tag(TOSKAudioFile& AFile, const QString& AFilename,
                                                        const QString& AID3v2CacheName, bool ACopyOriginalFields)
{
    TOSKAudioFileVorbisCommentTag tag;
    TOSKAudioFile hub;
    hub.LoadFromFile(AFilename);
    if (!hub.OGGFile().Exists())
        throw EOSKTagLibraryError(QString("%1 is not an Ogg Vorbis file; its tags are not written").arg(AFilename));
    TVorbisHubMapper::ComposeTagFromHub(tag, hub, AFile, AID3v2CacheName, ACopyOriginalFields, LargestPictureBody,
                                        "an Ogg picture entry");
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
