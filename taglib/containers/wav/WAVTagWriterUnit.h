#pragma once

#include <QString>

class TOSKAudioFile;
class TOSKWavTag;

// Writing the INFO list of WAV files from the hub's cache file, and removing it. Both rewrite the
// file through TOSKWAVFile (SaveTag, DeleteTag).
class TWAVTagWriter
{
public:
    TWAVTagWriter() = delete;

    // AFilename gets the INFO list of the hub cache AID3v2CacheName. The file's own subtrack and
    // unknown fields are kept; with ACopyOriginalFields every field it had is the starting point.
    // The hub's pictures cannot go into an INFO list: AFile notes them as left out.
    static void WriteTagToWAVFileFromID3v2Tag(TOSKAudioFile& AFile, const QString& AFilename,
                                              const QString& AID3v2CacheName, bool ACopyOriginalFields);
    // ATag filled from AHub, a facade that loaded the hub's cache file, through its canonical
    // properties.
    static void CopyID3v2ToWavTag(TOSKWavTag& ATag, TOSKAudioFile& AHub, bool AWriteSubtracks);
};
