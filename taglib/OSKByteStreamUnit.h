#pragma once

#include <QByteArray>
#include <QtGlobal>

// A seekable stream over bytes held in memory, the one place where the tag readers touch raw
// input. Every read is bounded by what is left: asking for more returns only the bytes that are
// there (and never allocates more than that), reading past the end yields nothing. Writing
// overwrites at the position and extends the stream as needed, like a memory stream.
class TOSKByteStream
{
public:
    TOSKByteStream() = default;
    explicit TOSKByteStream(const QByteArray& AData) : FData(AData) {}

    qint64 Size() const { return FData.size(); }
    qint64 Position() const { return FPosition; }
    qint64 Remaining() const { return FData.size() - FPosition; }
    bool AtEnd() const { return FPosition >= FData.size(); }
    const QByteArray& Data() const { return FData; }

    // Moves to APosition, held within 0 and the stream's size.
    void Seek(qint64 APosition);
    // Moves by ADelta (negative steps back), held within the stream.
    void Skip(qint64 ADelta) { Seek(FPosition + ADelta); }

    // Up to ACount bytes from the position; fewer when the stream ends first, none for ACount <= 0.
    QByteArray ReadBytes(qint64 ACount);
    QByteArray PeekBytes(qint64 ACount) const;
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

    void Write(const QByteArray& ABytes);
    void WriteByte(quint8 AByte);
    void WriteBigEndian32(quint32 AValue);
    void WriteSyncSafe(quint32 AValue);
    void WriteLittleEndian32(quint32 AValue);
    // Drops everything after the position.
    void Truncate();

private:
    QByteArray FData;
    qint64 FPosition = 0;
};

// Four seven-bit groups, most significant first; the top bit of each byte is not masked.
quint32 DecodeSyncSafe(const QByteArray& AFourBytes);
QByteArray EncodeSyncSafe(quint32 AValue);
// Removes the zero byte that follows every FF byte.
QByteArray RemoveUnsynchronisation(const QByteArray& ABytes);
