#pragma once

// Enumerations and records of the tag model shared by the facade, the canonical properties and
// every tag format.

// The file type decided from a file's extension; the numbers are part of the model.
enum TOSKAudioFileFileTypes {
    aftUnknown = 0,
    aftMPEG,
    aftOGG,
    aftFLAC,
    aftMPEGPlus,
    aftWMA,
    aftMonkey,
    aftAAC,
    aftID3v2Cache,
    aftM4A,
    aftCDA,
    aftLyrics3Cache,
    aftCustomMedia,
    aftWAVE,
    aftWavePack,
    aftOpus
};

// Release types; the number is what tags store.
enum TReleaseType {
    rtUndefined = 0,
    rtMaxi,
    rtAlbum,
    rtAnthology,
    rtBootleg,
    rtSampler,
    rtSoundtrack,
    rtLivePerformance,
    rtCompilation,
    rtAudioBook,
    rtSoundEffects,
    rtVideo,
    rtDVD,
    rtDigital,
    rtEP
};

enum TTrackQuality {
    tqUndefined = 0,
    tqPoor,
    tqFair,
    tqGood,
    tqVeryGood,
    tqExcellent
};

// Which tags a file holds.
struct TContainedTags
{
    bool ID3v2 = false;
    bool ID3v1 = false;
    bool VorbisComments = false;
    bool APEv2 = false;
    bool Lyrics3v2 = false;
    bool WMA = false;
    bool M4A = false;
    bool WAV = false;
};
