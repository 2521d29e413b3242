#pragma once

#include <QString>

class TOSKAudioFile;
class TOSKWavTag;

// Writing the INFO list of WAV files from the hub's cache file, and removing it. The INFO list holds
// a few dozen text fields and no pictures, so the hub itself goes beside it as an ID3v2.4 tag in an
// "id3 " chunk (where other taggers put it and our WAV reader finds it): every field and picture
// of the source reaches the result. Both rewrite the file through the WAV rewrite.
class TWAVTagWriter
{
public:
    TWAVTagWriter() = delete;

    // AFilename gets the INFO list of the hub cache AID3v2CacheName. The file's own subtrack and
    // unknown fields are kept; with ACopyOriginalFields every field it had is the starting point.
    // The hub (with its pictures) goes into the "id3 " chunk.
    static void WriteTagToWAVFileFromID3v2Tag(TOSKAudioFile& AFile, const QString& AFilename,
                                              const QString& AID3v2CacheName, bool ACopyOriginalFields);
    // ATag filled from AHub, a facade that loaded the hub's cache file, through its canonical
    // properties.
    static void CopyID3v2ToWavTag(TOSKWavTag& ATag, TOSKAudioFile& AHub, bool AWriteSubtracks);
};
