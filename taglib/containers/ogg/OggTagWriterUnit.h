#pragma once

#include <QString>

class TOSKAudioFile;

// Writing the tags of Ogg Vorbis files: a comment list with the pictures from the hub's cache
// file, and removing the comment list. Both rewrite the file through the Ogg Vorbis file's
// comment header writes.
class TOggTagWriter
{
public:
    TOggTagWriter() = delete;

    // AFilename gets the tag of the hub cache AID3v2CacheName, the hub's pictures as
    // METADATA_BLOCK_PICTURE entries. The file's own ReplayGain, subtrack and unknown entries are
    // kept; with ACopyOriginalFields every entry it had is the starting point. What the comment
    // header cannot hold (a picture over 16 MiB) is left out and noted on AFile.
    static void WriteVorbisTagToOGGFileFromID3v2Tag(TOSKAudioFile& AFile, const QString& AFilename,
                                                    const QString& AID3v2CacheName, bool ACopyOriginalFields);
    // AFile has AFilename loaded. Without APreserveReplayGain every comment goes (the vendor
    // stays); with it the ReplayGain and unknown entries and the pictures stay.
    static void RemoveVorbisTagFromFile(TOSKAudioFile& AFile, const QString& AFilename, bool APreserveReplayGain);
};
