#pragma once

#include <QString>

class TOSKAudioFile;
class TOSKAudioFileVorbisCommentTag;

// The ways between a Vorbis comment list and the ID3v2 hub of an audio-file facade: the hub
// written into a comment list (with the FLAC pictures), and the comments, pictures and ratings
// of a loaded FLAC or Ogg file moved into the hub. The facade's operations of the same names
// call these.
class TVorbisHubMapper
{
public:
    TVorbisHubMapper() = delete;

    // Fills AVorbisTag from AHubFile, a facade loaded from the hub's cache file: every canonical
    // property under its comment name (an empty value removes the name from what is written),
    // the ratings as K2_RATING, and with AWritePictures every attached picture of the hub.
    static void CopyID3v2ToVorbisTag(TOSKAudioFileVorbisCommentTag& AVorbisTag, TOSKAudioFile& AHubFile,
                                     bool AWritePictures, bool AWriteSubtracks);
    // What a source carried beyond the canonical properties, from the hub AHub into ATag under
    // its own name: the ReplayGain values, the user texts of other taggers and the entries of
    // unknown names (the FLAC and Ogg writers).
    static void CarryNamedHubEntries(TOSKAudioFileVorbisCommentTag& ATag, const TOSKAudioFile& AHub);
    // The comment list a FLAC or Ogg result gets. AHub has the result loaded: with
    // ACopyOriginalFields its own fields come first, then those the hub does not write
    // (IsCopyNeeded); AHub is then loaded from the hub's cache AID3v2CacheName, whose values,
    // pictures and named entries follow. A picture larger than ALargestPicture is left out and
    // noted on AWriter ("larger than <AHolder> can hold"), so that it costs only itself.
    static void ComposeTagFromHub(TOSKAudioFileVorbisCommentTag& ATag, TOSKAudioFile& AHub, TOSKAudioFile& AWriter,
                                  const QString& AID3v2CacheName, bool ACopyOriginalFields, qint64 ALargestPicture,
                                  const QString& AHolder);
    // The comments that no canonical property reads, as hub user texts (TXXX) named after the
    // entry, COMPILATION as TCMP.
    // MusicBrainz, AcoustID and initial-key entries, which the hub keeps in frames of their own,
    // go into those frames instead.
    static void RemapVorbisCommentsToID3v2(TOSKAudioFile& AFile);
    // Every FLAC picture as an attached picture with the same type and description (the first
    // hub picture with that type and description takes the data, else a new one is added).
    static void RemapVorbisPicturesToID3v2(TOSKAudioFile& AFile);
    // Every K2_RATING entry whose name (or "Default") the hub has no popularimeter for.
    static void RemapVorbisRatingsToID3v2(TOSKAudioFile& AFile);
};
