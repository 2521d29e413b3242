#pragma once

// Small MPEG streams built byte by byte, for the cases no encoder writes on request: VBRI
// headers, chosen vendor strings, header bits of other encoders; and damaged streams.

#include <QByteArray>

#include <cstdint>

namespace SyntheticStreams {

// Four header bytes as a byte array.
inline QByteArray Header(uint8_t AB0, uint8_t AB1, uint8_t AB2, uint8_t AB3)
{
    QByteArray header(4, '\0');
    header[0] = char(AB0);
    header[1] = char(AB1);
    header[2] = char(AB2);
    header[3] = char(AB3);
    return header;
}

// ACount frames of ASize bytes, each the header followed by a non-zero filler (so no frame looks
// like an information frame).
inline QByteArray Frames(const QByteArray& AHeader, int ASize, int ACount)
{
    QByteArray frame = AHeader + QByteArray(ASize - AHeader.size(), '\x55');
    QByteArray frames;
    for (int i = 0; i < ACount; ++i)
        frames += frame;
    return frames;
}

inline void PutBE32(QByteArray& AData, int APosition, uint32_t AValue)
{
    for (int i = 0; i < 4; ++i)
        AData[APosition + i] = char((AValue >> (24 - 8 * i)) & 0xFF);
}

inline void PutBE16(QByteArray& AData, int APosition, uint16_t AValue)
{
    AData[APosition] = char(AValue >> 8);
    AData[APosition + 1] = char(AValue & 0xFF);
}

inline void PutLE32(QByteArray& AData, int APosition, uint32_t AValue)
{
    for (int i = 0; i < 4; ++i)
        AData[APosition + i] = char((AValue >> (8 * i)) & 0xFF);
}

inline void PutLE16(QByteArray& AData, int APosition, uint16_t AValue)
{
    AData[APosition] = char(AValue & 0xFF);
    AData[APosition + 1] = char(AValue >> 8);
}

// An MPEG 1 Layer III 128 kbit/s 44.1 kHz stereo stream: an information frame carrying AVBRId
// ("Xing" or "VBRI", or nothing when empty) followed by AFrames audio frames.
inline QByteArray StreamWithVBRHeader(const QByteArray& AVBRId, uint32_t AFrames, uint32_t ABytes,
                                      const QByteArray& AVendor, int AAudioFrames = 20)
{
    const QByteArray header = Header(0xFF, 0xFB, 0x90, 0x00);
    QByteArray first = header + QByteArray(417 - 4, '\0');
    const int at = 36; // header and 32 bytes of side information
    if (AVBRId == "Xing") {
        first.replace(at, 4, "Xing");
        PutBE32(first, at + 4, 0x0F);
        PutBE32(first, at + 8, AFrames);
        PutBE32(first, at + 12, ABytes);
        PutBE32(first, at + 116, 78);
        first.replace(at + 120, AVendor.size(), AVendor);
    } else if (AVBRId == "VBRI") {
        first.replace(at, 4, "VBRI");
        PutBE16(first, at + 4, 1);  // version
        PutBE16(first, at + 6, 1105); // delay
        PutBE16(first, at + 8, 75); // quality
        PutBE32(first, at + 10, ABytes);
        PutBE32(first, at + 14, AFrames);
        PutBE16(first, at + 18, 0); // no table of contents
    }
    return first + Frames(header, 417, AAudioFrames);
}

// ASize pseudo-random bytes, the same for the same seed.
inline QByteArray Garbage(int ASize, uint32_t ASeed)
{
    QByteArray bytes(ASize, '\0');
    for (char& byte : bytes) {
        ASeed = ASeed * 1103515245u + 12345u;
        byte = char(ASeed >> 24);
    }
    return bytes;
}

// AData with every AStep-th byte from AFirst on XORed with AMask.
inline QByteArray Flipped(QByteArray AData, int AFirst, int AStep, uint8_t AMask)
{
    for (int i = AFirst; i < AData.size(); i += AStep)
        AData[i] = char(AData[i] ^ AMask);
    return AData;
}

} // namespace SyntheticStreams
