#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

// Bytes that may be a part of a larger shared buffer, kept without copying it (a picture read
// from a tag keeps the tag's buffer instead of a copy of its data).
class TOSKByteSlice
{
public:
    TOSKByteSlice() = default;
    explicit TOSKByteSlice(const QByteArray& ABytes) : FBuffer(ABytes), FLength(ABytes.size()) {}
    TOSKByteSlice(const QByteArray& ABuffer, qint64 AOffset, qint64 ALength)
        : FBuffer(ABuffer), FOffset(AOffset), FLength(ALength) {}

    qint64 Size() const { return FLength; }
    bool IsEmpty() const { return FLength == 0; }
    // Valid while the slice lives.
    QByteArrayView View() const { return QByteArrayView(FBuffer.constData() + FOffset, FLength); }
    // The bytes as an array of their own (no copy when the slice is a whole buffer).
    QByteArray ToByteArray() const;

private:
    QByteArray FBuffer;
    qint64 FOffset = 0;
    qint64 FLength = 0;
};

// A seekable stream over bytes held in memory, the one place where the tag readers touch raw
// input. Every read is bounded by what is left: asking for more returns only the bytes that are
// there (and never allocates more than that), reading past the end yields nothing. Writing
// overwrites at the position and extends the stream as needed, like a memory stream.
class TOSKByteStream
{
public:
    TOSKByteStream() = default;
    explicit TOSKByteStream(const QByteArray& AData) : FData(AData), FSize(AData.size()) {}

    qint64 Size() const { return FSize; }
    qint64 Position() const { return FPosition; }
    qint64 Remaining() const { return FSize - FPosition; }
    bool AtEnd() const { return FPosition >= FSize; }
    // The stream's bytes (a copy when the stream is a window onto a larger buffer).
    QByteArray Data() const;

    // A stream over the next ACount bytes (fewer when the stream ends first), sharing this
    // stream's buffer instead of copying it; this stream moves past them.
    TOSKByteStream TakeWindow(qint64 ACount);

    // Moves to APosition, held within 0 and the stream's size.
    void Seek(qint64 APosition);
    // Moves by ADelta (negative steps back), held within the stream.
    void Skip(qint64 ADelta) { Seek(FPosition + ADelta); }

    // Up to ACount bytes from the position; fewer when the stream ends first, none for ACount <= 0.
    QByteArray ReadBytes(qint64 ACount);
    QByteArray PeekBytes(qint64 ACount) const;
    // As ReadBytes, sharing the stream's buffer instead of copying.
    TOSKByteSlice ReadSlice(qint64 ACount);
    // One byte, or -1 at the end of the stream.
    int ReadByte();
    int PeekByte() const;
    // Big-endian integers of 2, 3 or 4 bytes; missing bytes count as zero.
    quint32 ReadBigEndian(int AByteCount);
    quint32 ReadLittleEndian32();
    // Bytes up to the first zero byte (which is consumed but not returned) or the end.
    QByteArray ReadTerminated();
    // 16-bit units up to the first zero unit (consumed, not returned) or the end.
    QByteArray ReadTerminatedWide();

    // Writing works on streams of their own (not on windows).
    void Write(const QByteArray& ABytes);
    void WriteByte(quint8 AByte);
    void WriteBigEndian32(quint32 AValue);
    void WriteSyncSafe(quint32 AValue);
    void WriteLittleEndian32(quint32 AValue);
    // Drops everything after the position.
    void Truncate();

private:
    TOSKByteStream(const QByteArray& AData, qint64 AOffset, qint64 ASize) : FData(AData), FOffset(AOffset), FSize(ASize) {}
    const char* At(qint64 APosition) const { return FData.constData() + FOffset + APosition; }

    QByteArray FData;
    // The stream is FSize bytes of FData from FOffset on; FPosition counts from FOffset.
    qint64 FOffset = 0;
    qint64 FSize = 0;
    qint64 FPosition = 0;
};

// Four seven-bit groups, most significant first; the top bit of each byte is not masked.
quint32 DecodeSyncSafe(const QByteArray& AFourBytes);
QByteArray EncodeSyncSafe(quint32 AValue);
// Removes the zero byte that follows every FF byte.
QByteArray RemoveUnsynchronisation(const QByteArray& ABytes);
