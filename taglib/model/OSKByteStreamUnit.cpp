/*
 * Implements the bounded byte stream and byte slice, plus the sync-safe and unsynchronisation
 * helpers. Most reads clip a request to the bytes left and clear FOk when they must, so a short
 * read returns less data instead of reaching past the buffer. TakeWindow and ReadSlice hand out
 * views that share FData under an offset of their own, while the writers need a stream owning its
 * whole buffer. The ...At readers take explicit positions and leave FPosition and FOk alone.
 */
#include "taglib/model/OSKByteStreamUnit.h"

#include <algorithm>
#include <cstring>

// A slice that covers its whole buffer returns that buffer itself (implicitly shared); any other
// slice copies its FLength bytes from FOffset.
QByteArray TOSKByteSlice::ToByteArray() const
{
    if (FOffset == 0 && FLength == FBuffer.size())
        return FBuffer;
    return QByteArray(FBuffer.constData() + FOffset, FLength);
}

// With 3 bytes left, asking for 10 clears FOk and returns 3; a negative request returns 0 and
// leaves FOk set.
qint64 TOSKByteStream::Available(qint64 ACount)
{
    if (ACount > Remaining())
        FOk = false;
    return std::clamp<qint64>(ACount, 0, Remaining());
}

TOSKByteSlice TOSKByteStream::ReadSlice(qint64 ACount)
{
    const qint64 count = Available(ACount);
    TOSKByteSlice slice(FData, FOffset + FPosition, count);
    FPosition += count;
    return slice;
}

QByteArray TOSKByteStream::Data() const
{
    if (FOffset == 0 && FSize == FData.size())
        return FData;
    return QByteArray(At(0), FSize);
}

TOSKByteStream TOSKByteStream::TakeWindow(qint64 ACount)
{
    const qint64 count = Available(ACount);
    TOSKByteStream window(FData, FOffset + FPosition, count);
    FPosition += count;
    return window;
}

// With a size of 10, Seek(12) stops at 10 and Seek(-1) at 0, both clearing FOk; Seek(10) is in
// range and keeps it.
void TOSKByteStream::Seek(qint64 APosition)
{
    FPosition = std::clamp<qint64>(APosition, 0, FSize);
    if (FPosition != APosition)
        FOk = false;
}

QByteArray TOSKByteStream::ReadBytes(qint64 ACount)
{
    // PeekBytes copies without touching FOk; Available then clears FOk on a short read and moves
    // the position by exactly the bytes returned.
    const QByteArray bytes = PeekBytes(ACount);
    FPosition += Available(ACount);
    return bytes;
}

QByteArray TOSKByteStream::PeekBytes(qint64 ACount) const
{
    if (ACount <= 0 || AtEnd())
        return QByteArray();
    return QByteArray(At(FPosition), std::min(ACount, Remaining()));
}

int TOSKByteStream::ReadByte()
{
    const int value = PeekByte();
    if (value >= 0)
        ++FPosition;
    else
        FOk = false;
    return value;
}

int TOSKByteStream::PeekByte() const
{
    return AtEnd() ? -1 : static_cast<quint8>(*At(FPosition));
}

// Missing bytes read as 0 but still shift: with only 01 02 left, a three-byte read gives 0x010200,
// and ReadByte clears FOk.
quint32 TOSKByteStream::ReadBigEndian(int AByteCount)
{
    quint32 value = 0;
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

// Bytes 00 00 01 00 give 256 big-endian and 65536 little-endian; too few bytes give 0 rather than
// a partial number.
quint64 TOSKByteStream::NumberAt(qint64 APosition, int AByteCount, bool ABigEndian) const
{
    if (!HasAt(APosition, AByteCount))
        return 0;
    const quint8* bytes = RawData() + APosition;
    quint64 value = 0;
    for (int i = 0; i < AByteCount; ++i)
        value = (value << 8) | bytes[ABigEndian ? i : AByteCount - 1 - i];
    return value;
}

quint64 TOSKByteStream::ReadNumber(int AByteCount, bool ABigEndian)
{
    // Unlike ReadBigEndian, a number that does not fit whole yields 0 and the stream jumps to its
    // end, so later reads return nothing.
    if (!HasAt(FPosition, AByteCount)) {
        FOk = false;
        FPosition = FSize;
        return 0;
    }
    const quint64 value = NumberAt(FPosition, AByteCount, ABigEndian);
    FPosition += AByteCount;
    return value;
}

quint8 TOSKByteStream::ReadU8() { return static_cast<quint8>(ReadNumber(1, true)); }
quint16 TOSKByteStream::ReadU16BE() { return static_cast<quint16>(ReadNumber(2, true)); }
quint32 TOSKByteStream::ReadU32BE() { return static_cast<quint32>(ReadNumber(4, true)); }
quint16 TOSKByteStream::ReadU16LE() { return static_cast<quint16>(ReadNumber(2, false)); }
quint32 TOSKByteStream::ReadU32LE() { return static_cast<quint32>(ReadNumber(4, false)); }

bool TOSKByteStream::HasAt(qint64 APosition, qint64 ACount) const
{
    // Comparing ACount with FSize - APosition avoids adding two large values; a zero count at the
    // very end is true.
    return APosition >= 0 && ACount >= 0 && APosition <= FSize && ACount <= FSize - APosition;
}

quint8 TOSKByteStream::U8At(qint64 APosition) const { return static_cast<quint8>(NumberAt(APosition, 1, true)); }
quint16 TOSKByteStream::U16BEAt(qint64 APosition) const { return static_cast<quint16>(NumberAt(APosition, 2, true)); }
quint32 TOSKByteStream::U32BEAt(qint64 APosition) const { return static_cast<quint32>(NumberAt(APosition, 4, true)); }
quint16 TOSKByteStream::U16LEAt(qint64 APosition) const { return static_cast<quint16>(NumberAt(APosition, 2, false)); }
quint32 TOSKByteStream::U32LEAt(qint64 APosition) const { return static_cast<quint32>(NumberAt(APosition, 4, false)); }

QByteArray TOSKByteStream::BytesAt(qint64 APosition, qint64 ACount) const
{
    // Unlike HasAt, a position equal to the size gives an empty array.
    if (APosition < 0 || APosition >= FSize || ACount <= 0)
        return QByteArray();
    return QByteArray(At(APosition), std::min(ACount, FSize - APosition));
}

bool TOSKByteStream::MatchesAt(qint64 APosition, const char* AText) const
{
    const qint64 length = static_cast<qint64>(std::strlen(AText));
    return HasAt(APosition, length) && std::memcmp(At(APosition), AText, static_cast<size_t>(length)) == 0;
}

QByteArray TOSKByteStream::ReadTerminated()
{
    if (AtEnd())
        return QByteArray();
    const char* start = At(FPosition);
    // The zero is searched only within the remaining bytes; without one, the rest of the stream is
    // returned. "ab\0c" read from 0 returns "ab" and leaves the position at 3.
    const auto* zero = static_cast<const char*>(std::memchr(start, '\0', static_cast<size_t>(Remaining())));
    const qint64 length = zero ? zero - start : Remaining();
    const QByteArray bytes(start, length);
    Seek(FPosition + length + (zero ? 1 : 0));
    return bytes;
}

QByteArray TOSKByteStream::ReadTerminatedWide()
{
    QByteArray bytes;
    while (Remaining() >= 2) {
        const char* unit = At(FPosition);
        // The position moves before the check, so a terminating zero unit is consumed; units are
        // paired from the starting position, not from the stream's start.
        FPosition += 2;
        if (unit[0] == 0 && unit[1] == 0)
            return bytes;
        bytes.append(unit, 2);
    }
    Seek(Size());  // an odd last byte cannot form a unit
    return bytes;
}

void TOSKByteStream::Write(const QByteArray& ABytes)
{
    // Positions here index FData directly, which matches the stream only when it owns the whole
    // buffer from offset 0.
    Q_ASSERT(FOffset == 0 && FSize == FData.size());
    // Size 4, position 2, five bytes: the end is 7, FData grows to 7 bytes and the position lands
    // at 7.
    const qint64 end = FPosition + ABytes.size();
    if (end > FData.size())
        FData.resize(end);
    std::copy(ABytes.begin(), ABytes.end(), FData.begin() + FPosition);
    FPosition = end;
    FSize = FData.size();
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
    Q_ASSERT(FOffset == 0 && FSize == FData.size());
    FData.truncate(FPosition);
    FSize = FData.size();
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
    // Only 28 bits fit: 257 encodes as 00 00 02 01, and bits above bit 27 are dropped.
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
    // FF 00 FF gives FF FF: the zero after the first FF is skipped, and a final FF is kept.
    for (qsizetype i = 0; i < ABytes.size(); ++i) {
        result += ABytes.at(i);
        if (static_cast<quint8>(ABytes.at(i)) == 0xFF && i + 1 < ABytes.size() && ABytes.at(i + 1) == 0)
            ++i;
    }
    return result;
}
