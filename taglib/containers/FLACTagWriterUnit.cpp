/*
 * Rewrites the Vorbis comment block of a FLAC file, either filled from an ID3v2 tag or emptied.
 * Both paths take the file's padding, unknown metadata blocks and audio start from a FLAC reader
 * and pass them, with the ID3v1 flag of AFile, to TOSKAudioFileFLACFile::SaveTag, which writes the
 * result.
 */
#include "taglib/containers/FLACTagWriterUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/OSKAudioFileFLACFileUnit.h"
#include "taglib/containers/OSKAudioFileVorbisCommentTagUnit.h"
#include "taglib/containers/VorbisHubMapperUnit.h"

#include <QFileInfo>

namespace {

// Copies each field of ASource into ATarget by its key and content; with AOnlyCopyNeeded, only the
// fields whose IsCopyNeeded is true.
void SetFieldsInto(TOSKAudioFileVorbisCommentTag& ATarget, const TOSKAudioFileVorbisCommentTag& ASource,
                   bool AOnlyCopyNeeded)
{
    for (const TOSKVorbisCommentField* field : ASource.VorbisFields())
        if (!AOnlyCopyNeeded || field->IsCopyNeeded())
            ATarget.SetContentByKey(field->KeyText(), field->Content());
}

} // namespace

void TFLACTagWriter::WriteVorbisTagToFLACFileFromID3v2Tag(TOSKAudioFile& AFile, const QString& AFilename,
                                                          const QString& AID3v2CacheName, bool ACopyOriginalFields)
{
    // A leading ID3v2 tag needs no rewrite of its own: SaveTag starts the new file at "fLaC".
    TOSKAudioFileVorbisCommentTag tag;
    // A second reader of the file on disk, apart from AFile; the Vorbis comments it finds are the
    // ones carried over.
    TOSKAudioFile hub;
    hub.LoadFromFile(AFilename);
    const bool hasComments = hub.GetTags().VorbisComments;
    if (ACopyOriginalFields && hasComments)
        SetFieldsInto(tag, hub.VorbisCommentTag(), false);

    // The FLAC layout is taken before the hub may be reloaded from the ID3v2 cache below, so
    // SaveTag describes the FLAC file and not the cache.
    const TOSKAudioFileFLACFile& flac = hub.FLACFile();
    const bool hasPadding = flac.HasPadding();
    const uint32_t rawDataStart = flac.RawDataStart();
    const bool hasUnknownBlocks = flac.HasUnknownBlocks();
    const int unknownBlocks = flac.NumberOfUnknownBlocks();

    // Fields marked IsCopyNeeded are carried over even when the other original fields are not.
    if (hasComments)
        SetFieldsInto(tag, hub.VorbisCommentTag(), true);
    if (!ACopyOriginalFields)
        hub.InvalidateTags(false, false, false, true, false);
    // An existing cache file replaces the hub's content, so the ID3v2 tag mapped next comes from
    // it; with an empty or missing name the file's own ID3v2 tag is used.
    if (!AID3v2CacheName.isEmpty() && QFileInfo::exists(AID3v2CacheName))
        hub.LoadFromFile(AID3v2CacheName);
    TVorbisHubMapper::CopyID3v2ToVorbisTag(tag, hub, true, ACopyOriginalFields);
    TOSKAudioFileFLACFile::SaveTag(AFilename, &tag, AFile.GetTags().ID3v1, hasPadding, hasUnknownBlocks,
                                   rawDataStart, unknownBlocks, true);
}

// Empties AFile's own Vorbis tag and saves it with the layout AFile already read, so no second
// reader is needed.
void TFLACTagWriter::RemoveVorbisTagFromFile(TOSKAudioFile& AFile, const QString& AFilename, bool APreserveReplayGain)
{
    TOSKAudioFileVorbisCommentTag& tag = AFile.VorbisCommentTag();
    tag.ClearVorbisTag(APreserveReplayGain);
    const TOSKAudioFileFLACFile& flac = AFile.FLACFile();
    TOSKAudioFileFLACFile::SaveTag(AFilename, &tag, AFile.GetTags().ID3v1, flac.HasPadding(), flac.HasUnknownBlocks(),
                                   flac.RawDataStart(), flac.NumberOfUnknownBlocks(), true);
}
