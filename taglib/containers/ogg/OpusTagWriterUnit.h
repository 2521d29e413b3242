#pragma once

#include <QString>

class TOSKAudioFile;
class TOSKAudioFileVorbisCommentTag;

// Writing the tags of Ogg Opus files: the comment list the Ogg writer composes from the hub, with
// the loudness gains in the Opus convention (R128_TRACK_GAIN and R128_ALBUM_GAIN, never
// REPLAYGAIN_* entries), and removing the comment list. Both rewrite the file's comment header.
class TOpusTagWriter
{
public:
    TOpusTagWriter() = delete;

    static void WriteVorbisTagToOpusFileFromID3v2Tag(TOSKAudioFile& AFile, const QString& AFilename,
                                                     const QString& AID3v2CacheName, bool ACopyOriginalFields);
    // AFile has AFilename loaded. Without APreserveReplayGain every comment and picture goes (the
    // vendor stays); with it the gain entries stay.
    static void RemoveVorbisTagFromFile(TOSKAudioFile& AFile, const QString& AFilename, bool APreserveReplayGain);
    // ReplayGain gains become R128 gains (an R128 entry already there wins); every REPLAYGAIN_*
    // entry, peaks included, goes.
    static void ConvertToR128Gains(TOSKAudioFileVorbisCommentTag& ATag);
};
