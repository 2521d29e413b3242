/*
 * Gives bounds-checked reads over an in-memory byte array and small, capped reads from a device.
 * TByteReader moves a cursor through its data; every read goes through HasAt, and a read or move
 * that does not fit sends the cursor to the end and clears FOk, so later reads fail as well. The
 * At functions read at a given position without moving the cursor or touching FOk. The free
 * functions seek within a device's size and read at most 16 MB at a time.
 */
#include "taglib/model/ByteReaderUnit.h"

#include <QIODevice>

#include <cstring>
#include <utility>

namespace {

constexpr qint64 MaxReadSize = 16 * 1024 * 1024;

} // namespace

TByteReader::TByteReader(QByteArray AData)
    : FData(std::move(AData))
{
}

bool TByteReader::HasAt(qsizetype APosition, qsizetype ACount) const
{
    // Compares ACount with what is left instead of adding it to the position, so a huge count
    // cannot overflow. A count of 0 at the very end is accepted.
    return APosition >= 0 && ACount >= 0 && APosition <= FData.size() && ACount <= FData.size() - APosition;
}

bool TByteReader::Seek(qsizetype APosition)
{
    // A move past the end leaves the cursor at the end, not where it was, so Remaining is 0
    // afterwards.
    if (!HasAt(APosition, 0)) {
        FOk = false;
        FPosition = FData.size();
        return false;
    }
    FPosition = APosition;
    return true;
}

bool TByteReader::Skip(qsizetype ACount)
{
    if (!HasAt(FPosition, ACount)) {
        FOk = false;
        FPosition = FData.size();
        return false;
    }
    FPosition += ACount;
    return true;
}

uint64_t TByteReader::NumberAt(qsizetype APosition, qsizetype ACount, bool ABigEndian) const
{
    if (!HasAt(APosition, ACount))
        return 0;
    const uint8_t* bytes = RawData() + APosition;
    uint64_t value = 0;
    for (qsizetype i = 0; i < ACount; ++i) {
        // Big-endian takes the bytes in order, little-endian from the last byte back. Example:
        // bytes 01 02 give 0x0102 big-endian and 0x0201 little-endian. At most eight bytes fit in
        // the result.
        const uint8_t byte = ABigEndian ? bytes[i] : bytes[ACount - 1 - i];
        value = (value << 8) | byte;
    }
    return value;
}

uint64_t TByteReader::ReadNumber(qsizetype ACount, bool ABigEndian)
{
    if (!HasAt(FPosition, ACount)) {
        FOk = false;
        FPosition = FData.size();
        return 0;
    }
    const uint64_t value = NumberAt(FPosition, ACount, ABigEndian);
    FPosition += ACount;
    return value;
}

uint8_t TByteReader::U8() { return static_cast<uint8_t>(ReadNumber(1, true)); }
uint16_t TByteReader::U16BE() { return static_cast<uint16_t>(ReadNumber(2, true)); }
uint32_t TByteReader::U32BE() { return static_cast<uint32_t>(ReadNumber(4, true)); }
uint16_t TByteReader::U16LE() { return static_cast<uint16_t>(ReadNumber(2, false)); }
uint32_t TByteReader::U32LE() { return static_cast<uint32_t>(ReadNumber(4, false)); }

QByteArray TByteReader::Bytes(qsizetype ACount)
{
    if (!HasAt(FPosition, ACount)) {
        FOk = false;
        // A short read still returns what is left, but the reader is failed and at the end.
        const QByteArray rest = FData.mid(FPosition);
        FPosition = FData.size();
        return rest;
    }
    const QByteArray result = FData.mid(FPosition, ACount);
    FPosition += ACount;
    return result;
}

uint8_t TByteReader::U8At(qsizetype APosition) const { return static_cast<uint8_t>(NumberAt(APosition, 1, true)); }
uint16_t TByteReader::U16BEAt(qsizetype APosition) const { return static_cast<uint16_t>(NumberAt(APosition, 2, true)); }
uint32_t TByteReader::U32BEAt(qsizetype APosition) const { return static_cast<uint32_t>(NumberAt(APosition, 4, true)); }
uint16_t TByteReader::U16LEAt(qsizetype APosition) const { return static_cast<uint16_t>(NumberAt(APosition, 2, false)); }
uint32_t TByteReader::U32LEAt(qsizetype APosition) const { return static_cast<uint32_t>(NumberAt(APosition, 4, false)); }

QByteArray TByteReader::BytesAt(qsizetype APosition, qsizetype ACount) const
{
    // Unlike Bytes, this returns what exists from APosition on when the count goes past the end,
    // and never marks the reader as failed.
    if (APosition < 0 || APosition >= FData.size() || ACount <= 0)
        return QByteArray();
    return FData.mid(APosition, ACount);
}

bool TByteReader::MatchesAt(qsizetype APosition, const char* AText) const
{
    // AText must end with a zero byte; that byte is not compared.
    const qsizetype length = static_cast<qsizetype>(std::strlen(AText));
    return HasAt(APosition, length) && std::memcmp(RawData() + APosition, AText, static_cast<size_t>(length)) == 0;
}

QByteArray ReadUpTo(QIODevice* AStream, qint64 ACount)
{
    // The counts the readers ask for are small; a device that ends sooner returns fewer bytes.
    if (!AStream || ACount <= 0 || ACount > MaxReadSize)
        return QByteArray();
    return AStream->read(ACount);
}

bool SeekWithin(QIODevice* AStream, qint64 APosition, qint64 AKnownSize)
{
    if (!AStream)
        return false;
    const qint64 size = AKnownSize >= 0 ? AKnownSize : AStream->size();
    // Example: with a size of 100, position 120 seeks to 100 and returns false; position -5 seeks
    // to 0 and returns false.
    const qint64 clamped = qBound<qint64>(0, APosition, qMax<qint64>(size, 0));
    return AStream->seek(clamped) && clamped == APosition;
}

QByteArray ReadUpToAt(QIODevice* AStream, qint64 APosition, qint64 ACount, qint64 AKnownSize)
{
    if (!SeekWithin(AStream, APosition, AKnownSize))
        return QByteArray();
    return ReadUpTo(AStream, ACount);
}
