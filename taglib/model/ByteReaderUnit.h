#pragma once

#include <QByteArray>

#include <cstdint>

class QIODevice;

// A bounds-checked cursor over bytes read from a file. Every read checks what is left before it
// touches the data: a read past the end yields zero (or fewer bytes) and marks the reader as
// failed, so a damaged header can never make a parser look outside its buffer. The Peek/At
// functions read at an absolute position without moving the cursor.
class TByteReader
{
public:
    explicit TByteReader(QByteArray AData);

    qsizetype Size() const { return FData.size(); }
    qsizetype Position() const { return FPosition; }
    qsizetype Remaining() const { return FData.size() - FPosition; }
    // False once any read or move went beyond the data.
    bool Ok() const { return FOk; }

    bool HasAt(qsizetype APosition, qsizetype ACount) const;
    bool Seek(qsizetype APosition);
    bool Skip(qsizetype ACount);

    uint8_t U8();
    uint16_t U16BE();
    uint32_t U32BE();
    uint16_t U16LE();
    uint32_t U32LE();
    QByteArray Bytes(qsizetype ACount);

    uint8_t U8At(qsizetype APosition) const;
    uint16_t U16BEAt(qsizetype APosition) const;
    uint32_t U32BEAt(qsizetype APosition) const;
    uint16_t U16LEAt(qsizetype APosition) const;
    uint32_t U32LEAt(qsizetype APosition) const;
    QByteArray BytesAt(qsizetype APosition, qsizetype ACount) const;
    // The bytes at APosition equal AText (compared byte for byte, no terminator).
    bool MatchesAt(qsizetype APosition, const char* AText) const;

    const uint8_t* RawData() const { return reinterpret_cast<const uint8_t*>(FData.constData()); }

private:
    uint64_t ReadNumber(qsizetype ACount, bool ABigEndian);
    uint64_t NumberAt(qsizetype APosition, qsizetype ACount, bool ABigEndian) const;

    QByteArray FData;
    qsizetype FPosition = 0;
    bool FOk = true;
};

// Stream helpers: a read at the end of the data, a failed seek or a count beyond 16 MB gives an
// empty (or shorter) result instead of an error.
QByteArray ReadUpTo(QIODevice* AStream, qint64 ACount);
// Moves to APosition, clamped into the data (0 … size); false when it had to be clamped or the
// device refused.
bool SeekWithin(QIODevice* AStream, qint64 APosition, qint64 AKnownSize = -1);
// AKnownSize, when not negative, is the device's size as the caller already knows it (asking a
// file for its size costs a system call).
QByteArray ReadUpToAt(QIODevice* AStream, qint64 APosition, qint64 ACount, qint64 AKnownSize = -1);
