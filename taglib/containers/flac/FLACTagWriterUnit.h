#pragma once

#include <QString>

class TOSKAudioFile;

// Writing the tags of FLAC files: a comment list and pictures from the hub's cache file, and
// removing the comment list. Both rewrite the file through TOSKAudioFileFLACFile::SaveTag.
class TFLACTagWriter
{
public:
    TFLACTagWriter() = delete;

    // AFilename gets the tag of the hub cache AID3v2CacheName. The file's own ReplayGain,
    // subtrack and unknown entries are kept; with ACopyOriginalFields every entry it had is the
    // starting point. AFile is the facade the operation is called on: its ID3v1 tag says whether
    // the file ends with one (which is not written back).
    static void WriteVorbisTagToFLACFileFromID3v2Tag(TOSKAudioFile& AFile, const QString& AFilename,
                                                     const QString& AID3v2CacheName, bool ACopyOriginalFields);
    // AFile has AFilename loaded: its comment list is emptied (keeping the ReplayGain and unknown
    // entries and the pictures when asked) and the file rewritten.
    static void RemoveVorbisTagFromFile(TOSKAudioFile& AFile, const QString& AFilename, bool APreserveReplayGain);
};
