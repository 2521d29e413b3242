#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <utility>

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

// A seekable stream over bytes held in memory, the one place where the tag readers, the MPEG
// frame decoding and the stream-property readers touch raw input. Every read is bounded by what
// is left: asking for more returns only the bytes that are there (and never allocates more than
// that), reading past the end yields nothing and clears Ok(), so a damaged header can never make
// a parser look outside its buffer. The ...At functions read at a position counted from the
// stream's start without moving it. Writing overwrites at the position and extends the stream as
// needed, like a memory stream.
class TOSKByteStream
{
public:
    TOSKByteStream() = default;
    explicit TOSKByteStream(QByteArray AData) : FData(std::move(AData)), FSize(FData.size()) {}

    qint64 Size() const { return FSize; }
    qint64 Position() const { return FPosition; }
    qint64 Remaining() const { return FSize - FPosition; }
    bool AtEnd() const { return FPosition >= FSize; }
    // False once a read or a move went beyond the data.
    bool Ok() const { return FOk; }
    // The stream's bytes (a copy when the stream is a window onto a larger buffer).
    QByteArray Data() const;

    // A stream over the next ACount bytes (fewer when the stream ends first), sharing this
    // stream's buffer instead of copying it; this stream moves past them.
    TOSKByteStream TakeWindow(qint64 ACount);

    // Moves to APosition, held within 0 and the stream's size (a position outside clears Ok()).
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
    // Whole numbers only: when fewer bytes are left than the number needs, it reads as 0 and the
    // stream moves to its end.
    quint8 ReadU8();
    quint16 ReadU16BE();
    quint32 ReadU32BE();
    quint16 ReadU16LE();
    quint32 ReadU32LE();
    // Bytes up to the first zero byte (which is consumed but not returned) or the end.
    QByteArray ReadTerminated();
    // 16-bit units up to the first zero unit (consumed, not returned) or the end.
    QByteArray ReadTerminatedWide();

    // ACount bytes stand at APosition.
    bool HasAt(qint64 APosition, qint64 ACount) const;
    // Numbers at APosition; 0 when the stream ends before the number does.
    quint8 U8At(qint64 APosition) const;
    quint16 U16BEAt(qint64 APosition) const;
    quint32 U32BEAt(qint64 APosition) const;
    quint16 U16LEAt(qint64 APosition) const;
    quint32 U32LEAt(qint64 APosition) const;
    // Up to ACount bytes at APosition; fewer when the stream ends first.
    QByteArray BytesAt(qint64 APosition, qint64 ACount) const;
    // The bytes at APosition equal AText (compared byte for byte, no terminator).
    bool MatchesAt(qint64 APosition, const char* AText) const;
    // The stream's bytes, valid while the stream lives.
    const quint8* RawData() const { return reinterpret_cast<const quint8*>(At(0)); }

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
    // ACount held within what is left; asking for more clears Ok().
    qint64 Available(qint64 ACount);
    quint64 NumberAt(qint64 APosition, int AByteCount, bool ABigEndian) const;
    quint64 ReadNumber(int AByteCount, bool ABigEndian);

    QByteArray FData;
    // The stream is FSize bytes of FData from FOffset on; FPosition counts from FOffset.
    qint64 FOffset = 0;
    qint64 FSize = 0;
    qint64 FPosition = 0;
    bool FOk = true;
};

// Four seven-bit groups, most significant first; the top bit of each byte is not masked.
quint32 DecodeSyncSafe(const QByteArray& AFourBytes);
QByteArray EncodeSyncSafe(quint32 AValue);
// Removes the zero byte that follows every FF byte.
QByteArray RemoveUnsynchronisation(const QByteArray& ABytes);
