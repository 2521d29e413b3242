#pragma once

#include <QByteArray>

class TOSKAudioFileVorbisCommentTag;

// The comment header packet of an Ogg Vorbis stream and the Vorbis comment tag: 0x03 "vorbis",
// the comment list, the framing byte. Pictures travel in the list as METADATA_BLOCK_PICTURE
// entries (a FLAC picture block body in base64); older files have COVERART (the image in base64)
// with COVERARTMIME. In the tag they are pictures, as those of a FLAC file.
class TOggCommentPacket
{
public:
    TOggCommentPacket() = delete;

    // ATag takes the list of APacket (which begins with 0x03 "vorbis"); the picture entries
    // become pictures of the tag and are no longer entries.
    static void LoadTag(TOSKAudioFileVorbisCommentTag& ATag, const QByteArray& APacket);
    // The packet of ATag: its entries with the vendor every Ogg write uses, then every picture
    // as a METADATA_BLOCK_PICTURE entry, then the framing byte.
    static QByteArray Build(TOSKAudioFileVorbisCommentTag& ATag);

    // The same for an Opus stream's comment packet: "OpusTags", then the list, and no framing byte.
    // The vendor is AVendor (the encoder's, which the file keeps).
    static void LoadOpusTag(TOSKAudioFileVorbisCommentTag& ATag, const QByteArray& APacket);
    static QByteArray BuildOpus(TOSKAudioFileVorbisCommentTag& ATag, const QByteArray& AVendor);
    static bool IsOpusTagsPacket(const QByteArray& APacket);
};
