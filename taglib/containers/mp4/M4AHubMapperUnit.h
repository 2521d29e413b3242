#pragma once

class TM4ATag;
class TOSKAudioFile;

// Between the MP4 items and the ID3v2 hub: the tag written from the hub, and what an MP4 source
// carries beyond the canonical properties (pictures, ratings, free-form items) into the hub.
class TM4AHubMapper
{
public:
    TM4AHubMapper() = delete;

    // ATag (prepared for saving) gets the hub's values; AHubFile is a facade loaded from the
    // hub's cache file.
    static void CopyID3v2ToM4ATag(TM4ATag& ATag, TOSKAudioFile& AHubFile, bool AWriteSubtracks);
    // Each covr picture becomes a front cover "Attached picture n" of the hub.
    static void RemapM4APicturesToID3v2(TOSKAudioFile& AFile);
    static void RemapM4ARatingsToID3v2(TOSKAudioFile& AFile);
    static void RemapM4AItemsToID3v2(TOSKAudioFile& AFile);
};
