/*
 * Writes or removes the Vorbis comment block of a FLAC file, and holds the two facade operations
 * that lead here. Removal picks the Ogg, Opus or FLAC writer by the facade's active file type.
 */
#include "taglib/containers/flac/FLACTagWriterUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/flac/OSKAudioFileFLACFileUnit.h"
#include "taglib/containers/ogg/OggTagWriterUnit.h"
#include "taglib/containers/ogg/OpusTagWriterUnit.h"
#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentTagUnit.h"
#include "taglib/containers/vorbis/VorbisHubMapperUnit.h"

void TFLACTagWriter::WriteVorbisTagToFLACFileFromID3v2Tag(TOSKAudioFile& AFile, const QString& AFilename,
                                                          const QString& AID3v2CacheName, bool ACopyOriginalFields)
{
    // A leading ID3v2 tag needs no rewrite of its own: SaveTag starts the new file at "fLaC".
    TOSKAudioFileVorbisCommentTag tag;
    // A second facade loads the file from disk, so the layout passed to SaveTag (padding, where
    // audio starts, unknown blocks) is that of the file as it is now.
    TOSKAudioFile hub;
    hub.LoadFromFile(AFilename);
    const TOSKAudioFileFLACFile& flac = hub.FLACFile();
    const bool hasPadding = flac.HasPadding();
    const uint32_t rawDataStart = flac.RawDataStart();
    const bool hasUnknownBlocks = flac.HasUnknownBlocks();
    const int unknownBlocks = flac.NumberOfUnknownBlocks();
    // The tag is composed from both the freshly loaded hub and AFile, with the largest FLAC block
    // body as the limit.
    TVorbisHubMapper::ComposeTagFromHub(tag, hub, AFile, AID3v2CacheName, ACopyOriginalFields,
                                        TOSKAudioFileFLACFile::LargestBlockBody, "a FLAC metadata block");
    // The ID3v1 tag written with the file is AFile's, not the reloaded one's.
    TOSKAudioFileFLACFile::SaveTag(AFilename, &tag, AFile.GetTags().ID3v1, hasPadding, hasUnknownBlocks,
                                   rawDataStart, unknownBlocks, true);
}

void TFLACTagWriter::RemoveVorbisTagFromFile(TOSKAudioFile& AFile, const QString& AFilename, bool APreserveReplayGain)
{
    TOSKAudioFileVorbisCommentTag& tag = AFile.VorbisCommentTag();
    // APreserveReplayGain is passed on to ClearVorbisTag, which decides what stays.
    tag.ClearVorbisTag(APreserveReplayGain);
    const TOSKAudioFileFLACFile& flac = AFile.FLACFile();
    // Unlike the write path, the layout comes from AFile as already loaded, with no reload.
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
    if (FActiveFileType == aftOpus) {
        TOpusTagWriter::RemoveVorbisTagFromFile(*this, AFilename, APreserveReplayGain);
        return;
    }
    // Any file type other than Ogg and Opus goes to the FLAC writer.
    TFLACTagWriter::RemoveVorbisTagFromFile(*this, AFilename, APreserveReplayGain);
}
