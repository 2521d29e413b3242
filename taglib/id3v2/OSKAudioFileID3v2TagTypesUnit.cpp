/*
 * Reads, writes and checks the ten-byte ID3v2 tag header, and skips an extended header.
 * LoadFromStream fills the public fields from "ID3", two version bytes, a flag byte and a
 * sync-safe size. ValidTag then decides whether the tag is used at all. Update resets the fields
 * before a save, and SaveToStream writes them back in the same order.
 */
#include "taglib/id3v2/OSKAudioFileID3v2TagTypesUnit.h"

void TInternalID3v2TagHeader::LoadFromStream(TOSKByteStream& AStream, qint64 AStreamSize)
{
    FBrokenHeader = false;
    FExists = AStream.ReadBytes(3) == "ID3";
    if (!FExists)
        return;
    // A negative ReadByte result becomes 0, and a major version of 0 fails ValidTag.
    FMajorVersion = static_cast<quint8>(std::max(AStream.ReadByte(), 0));
    FMinorVersion = static_cast<quint8>(std::max(AStream.ReadByte(), 0));
    const int flags = std::max(AStream.ReadByte(), 0);
    FUnsynchronisation = flags & 0x80;
    FExtendedHeader = flags & 0x40;
    FExperimental = flags & 0x20;
    FFooterPresent = flags & 0x1D;
    FTagSize = static_cast<int>(DecodeSyncSafe(AStream.ReadBytes(4)));
    // A size larger than the whole stream cannot belong to a real tag, so it is zeroed and
    // flagged; ValidTag then fails and no reader sizes a buffer from it.
    if (FTagSize > AStreamSize) {
        FTagSize = 0;
        FBrokenHeader = true;
    }
}

void TInternalID3v2TagHeader::SaveToStream(TOSKByteStream& AStream) const
{
    AStream.Write("ID3");
    AStream.WriteByte(FMajorVersion);
    AStream.WriteByte(FMinorVersion);
    quint8 flags = 0;
    flags |= FUnsynchronisation ? 0x80 : 0;
    flags |= FExtendedHeader ? 0x40 : 0;
    flags |= FExperimental ? 0x20 : 0;
    flags |= FFooterPresent ? 0x10 : 0;
    AStream.WriteByte(flags);
    // Negative sizes, such as the default -1, are written as 0.
    AStream.WriteSyncSafe(static_cast<quint32>(std::max(FTagSize, 0)));
}

void TInternalID3v2TagHeader::Update(int ANewTagSize, TID3v2TagModes ATagModes)
{
    FTagSize = ANewTagSize;
    FMajorVersion = ATagModes.testFlag(tmSaveID3v24) ? 4 : 3;
    FMinorVersion = 0;
    FUnsynchronisation = false;
    FExtendedHeader = false;
    FExperimental = false;
    FFooterPresent = false;
}

int TInternalID3v2TagHeader::SizeOnDisc() const
{
    // For example, a size field of 500 gives 510 bytes on disc.
    return FExists ? FTagSize + HeaderSize : 0;
}

bool TInternalID3v2TagHeader::ValidTag() const
{
    return FExists && FMajorVersion >= 2 && FMajorVersion <= 4 && FTagSize > 0 && !FBrokenHeader;
}

void TInternalID3v2ExtendedHeader::Decode(TOSKByteStream& AStream, int AMajorVersion)
{
    const qint64 start = AStream.Position();
    const QByteArray sizeBytes = AStream.ReadBytes(4);
    if (AMajorVersion == 4) {
        AStream.Seek(start + DecodeSyncSafe(sizeBytes));
    } else {
        quint32 following = 0;
        // For version 2.3 the count is big-endian and excludes the four size bytes: 00 00 00 06
        // moves the stream ten bytes past the start.
        for (const char byte : sizeBytes)
            following = (following << 8) | static_cast<quint8>(byte);
        AStream.Seek(start + 4 + static_cast<qint64>(following));
    }
}
