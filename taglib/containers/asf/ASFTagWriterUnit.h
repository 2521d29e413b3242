#pragma once

#include <QString>

class TBrisel;
class TOSKAudioFile;

// Writing the tags of WMA files from the hub's cache file, and removing them. The attribute store
// (TBrisel) rewrites the file.
class TASFTagWriter
{
public:
    TASFTagWriter() = delete;

    // AFilename gets the attributes of the hub cache AID3v2CacheName: every canonical property
    // under its attribute name, the MusicBrainz and AcoustID values, and the pictures.
    static void WriteASFTagToWMAFileFromID3v2Tag(const QString& AFilename, const QString& AID3v2CacheName);
    // The attributes AHub (a facade loaded from a hub cache) gives, into AStore.
    static void FillFromHub(TBrisel& AStore, TOSKAudioFile& AHub);
};
