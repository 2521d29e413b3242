#pragma once

#include <QString>

// Writing and removing the iTunes-style tag of MP4/M4A files (the facade's
// WriteM4ATagToFileFromID3v2Tag and RemoveM4ATagFromFile).
class TM4ATagWriter
{
public:
    TM4ATagWriter() = delete;

    // AFilename gets the tag of the hub cache AID3v2CacheName: the file's own items that the hub
    // does not write anew are kept. A file without a movie atom, or whose atom tree is damaged,
    // is refused with an error and left as it was.
    static void WriteM4ATagToFileFromID3v2Tag(const QString& AFilename, const QString& AID3v2CacheName,
                                              bool ACopyOriginalFields);
    // The meta atom becomes a free atom of the same size; nothing else changes. A file that is
    // not MP4, has no tag or whose tree is damaged is left alone.
    static void RemoveM4ATagFromFile(const QString& AFilename);
};
