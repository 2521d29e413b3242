/*
 * An in-memory byte buffer with a read/write position, plus the ID3v2 sync-safe integer coding and
 * removal of unsynchronisation. Reads never fail: near the end they return fewer bytes, ReadByte
 * returns -1, and multi-byte integers count missing bytes as zero. Writes overwrite at the
 * position and grow the buffer when they pass its end, and Truncate cuts the buffer at the
 * position.
 */
#include "taglib/OSKByteStreamUnit.h"

#include <algorithm>

void TOSKByteStream::Seek(qint64 APosition)
{
    // The position is pinned to the buffer's ends; seeking to 15 in 10 bytes leaves it at 10, so a
    // later write never leaves a gap.
    FPosition = std::clamp<qint64>(APosition, 0, FData.size());
}

QByteArray TOSKByteStream::ReadBytes(qint64 ACount)
{
    const QByteArray bytes = PeekBytes(ACount);
    // Advances only by the bytes actually returned, which near the end may be fewer than ACount.
    FPosition += bytes.size();
    return bytes;
}

QByteArray TOSKByteStream::PeekBytes(qint64 ACount) const
{
    if (ACount <= 0)
        return QByteArray();
    return FData.mid(FPosition, std::min(ACount, Remaining()));
}

int TOSKByteStream::ReadByte()
{
    const int value = PeekByte();
    if (value >= 0)
        ++FPosition;
    return value;
}

int TOSKByteStream::PeekByte() const
{
    return AtEnd() ? -1 : static_cast<quint8>(FData.at(FPosition));
}

quint32 TOSKByteStream::ReadBigEndian(int AByteCount)
{
    quint32 value = 0;
    // A byte past the end counts as 0: a two-byte read with only 0x12 left gives 0x1200.
    for (int i = 0; i < AByteCount; ++i)
        value = (value << 8) | static_cast<quint32>(std::max(ReadByte(), 0));
    return value;
}

quint32 TOSKByteStream::ReadLittleEndian32()
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<quint32>(std::max(ReadByte(), 0)) << (8 * i);
    return value;
}

QByteArray TOSKByteStream::ReadTerminated()
{
    const qsizetype zero = FData.indexOf('\0', FPosition);
    const qint64 end = zero < 0 ? FData.size() : zero;
    const QByteArray bytes = FData.mid(FPosition, end - FPosition);
    // With a terminator the position moves past it; without one the text runs to the end of the
    // buffer.
    Seek(zero < 0 ? end : end + 1);
    return bytes;
}

QByteArray TOSKByteStream::ReadTerminatedWide()
{
    QByteArray bytes;
    while (Remaining() >= 2) {
        const QByteArray unit = ReadBytes(2);
        // Only an aligned pair of zero bytes ends the text, so the unit 0x41 0x00 is kept.
        if (unit.at(0) == 0 && unit.at(1) == 0)
            return bytes;
        bytes += unit;
    }
    Seek(Size());  // an odd last byte cannot form a unit
    return bytes;
}

void TOSKByteStream::Write(const QByteArray& ABytes)
{
    const qint64 end = FPosition + ABytes.size();
    if (end > FData.size())
        FData.resize(end);
    std::copy(ABytes.begin(), ABytes.end(), FData.begin() + FPosition);
    FPosition = end;
}

void TOSKByteStream::WriteByte(quint8 AByte)
{
    Write(QByteArray(1, static_cast<char>(AByte)));
}

void TOSKByteStream::WriteBigEndian32(quint32 AValue)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((AValue >> (24 - 8 * i)) & 0xFF);
    Write(bytes);
}

void TOSKByteStream::WriteSyncSafe(quint32 AValue)
{
    Write(EncodeSyncSafe(AValue));
}

void TOSKByteStream::WriteLittleEndian32(quint32 AValue)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((AValue >> (8 * i)) & 0xFF);
    Write(bytes);
}

void TOSKByteStream::Truncate()
{
    FData.truncate(FPosition);
}

quint32 DecodeSyncSafe(const QByteArray& AFourBytes)
{
    quint32 value = 0;
    for (int i = 0; i < 4 && i < AFourBytes.size(); ++i)
        value = value * 128u + static_cast<quint8>(AFourBytes.at(i));
    return value;
}

QByteArray EncodeSyncSafe(quint32 AValue)
{
    QByteArray bytes(4, '\0');
    // Only the low 28 bits are kept; 257 encodes as 00 00 02 01.
    bytes[0] = static_cast<char>((AValue >> 21) & 0x7F);
    bytes[1] = static_cast<char>((AValue >> 14) & 0x7F);
    bytes[2] = static_cast<char>((AValue >> 7) & 0x7F);
    bytes[3] = static_cast<char>(AValue & 0x7F);
    return bytes;
}

QByteArray RemoveUnsynchronisation(const QByteArray& ABytes)
{
    QByteArray result;
    result.reserve(ABytes.size());
    for (qsizetype i = 0; i < ABytes.size(); ++i) {
        result += ABytes.at(i);
        // The 0x00 after each 0xFF is skipped, so FF 00 E0 becomes FF E0.
        if (static_cast<quint8>(ABytes.at(i)) == 0xFF && i + 1 < ABytes.size() && ABytes.at(i + 1) == 0)
            ++i;
    }
    return result;
}
