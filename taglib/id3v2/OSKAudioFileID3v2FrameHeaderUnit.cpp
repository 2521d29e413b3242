/*
 * Reads a ten-byte version 2.3/2.4 frame header from a stream: four ID bytes, four size bytes,
 * then a status byte and a format byte whose bits fill the flag fields. LoadFromStream calls
 * Invalidate first, so no field from a header read earlier survives.
 */
#include "taglib/id3v2/OSKAudioFileID3v2FrameHeaderUnit.h"

TID3v2FrameHeader::TID3v2FrameHeader(const QByteArray& AKey) : FExist(true), FKey(AKey.toUpper()), FSize(0)
{
}

bool TID3v2FrameHeader::IsPadding() const
{
    return FKey == QByteArray(4, '\0') && FSize == 0;
}

void TID3v2FrameHeader::Invalidate()
{
    *this = TID3v2FrameHeader();
}

void TID3v2FrameHeader::LoadFromStream(TOSKByteStream& AStream, TID3v2TagModes ATagMode)
{
    Invalidate();
    FKey = AStream.ReadBytes(4);
    FFirstFourBytesAsString = AStream.ReadBytes(4);
    if (ATagMode.testFlag(tmTrueID3v24)) {
        FSize = DecodeSyncSafe(FFirstFourBytesAsString);
    } else {
        quint32 size = 0;
        // Plain big-endian: the bytes 00 00 01 0A give 0x010A = 266.
        for (const char byte : FFirstFourBytesAsString)
            size = (size << 8) | static_cast<quint8>(byte);
        FSize = static_cast<qint32>(size);
    }
    // A negative result from ReadByte is taken as 0, which leaves every flag of that byte clear.
    const int status = std::max(AStream.ReadByte(), 0);
    const int format = std::max(AStream.ReadByte(), 0);
    FTagAlterPreservation = status & 0x80;
    FFileAlterPreservation = status & 0x40;
    FReadOnly = status & 0x20;
    FGroupingIdentity = format & 0x40;
    FCompression = format & 0x08;
    FEncryption = format & 0x04;
    FUnsynchronization = format & 0x02;
    FDataLengthIndicator = format & 0x01;
    FExist = true;
}
