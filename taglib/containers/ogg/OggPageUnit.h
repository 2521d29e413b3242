#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

// One Ogg page header (RFC 3533): capture pattern "OggS", version, flags, granule position,
// serial number, sequence number, checksum and the lacing values that cut the body into segments.
// Integers are little-endian. A page holds at most 255 segments of at most 255 bytes each; a
// segment shorter than 255 bytes ends a packet.
struct TOggHeader
{
    static constexpr int FixedSize = 27;
    static constexpr quint8 ContinuedFlag = 0x01;
    static constexpr quint8 FirstPageFlag = 0x02;
    static constexpr quint8 LastPageFlag = 0x04;

    quint8 StreamVersion = 0;
    quint8 TypeFlag = 0;
    qint64 AbsolutePosition = -1;
    quint32 Serial = 0;
    quint32 PageNumber = 0;
    quint32 Checksum = 0;
    QByteArray LacingValues;

    int Segments() const { return static_cast<int>(LacingValues.size()); }
    qint64 HeaderSize() const { return FixedSize + LacingValues.size(); }
    qint64 BodySize() const;
    qint64 PageSize() const { return HeaderSize() + BodySize(); }
    bool IsContinued() const { return TypeFlag & ContinuedFlag; }
    bool IsFirstPage() const { return TypeFlag & FirstPageFlag; }

    // Parses a header from the start of ABytes; false unless "OggS", version 0 and every lacing
    // value are there.
    bool Parse(const QByteArray& ABytes);
    // The header as written, with the checksum field as held.
    QByteArray ToBytes() const;

    // The lacing values of a packet of ASize bytes that ends on its page: ASize / 255 values of
    // 255, then the remainder (0 for an exact multiple of 255).
    static QByteArray PacketLacing(qint64 ASize);
};

// Reads a stream's pages through a window of memory, so that walking page after page asks the
// device once for many small pages instead of a seek and a read for each header and body.
class TOggPageReader
{
public:
    explicit TOggPageReader(QIODevice& AStream) : FStream(AStream) {}
    // Up to ALength bytes at APosition (fewer at the stream's end).
    QByteArray Read(qint64 APosition, qint64 ALength);
    // The header of the page at APosition.
    bool ReadHeader(qint64 APosition, TOggHeader& AHeader) { return AHeader.Parse(Read(APosition, MaximalHeaderSize)); }
    // The body of the page whose header AHeader stands at APosition.
    QByteArray ReadBody(qint64 APosition, const TOggHeader& AHeader)
    {
        return Read(APosition + AHeader.HeaderSize(), AHeader.BodySize());
    }

    static constexpr qint64 MaximalHeaderSize = TOggHeader::FixedSize + 255;

private:
    QIODevice& FStream;
    QByteArray FData;
    qint64 FStart = 0;
};

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, initial value 0, no reflection and
// no final inversion, over the whole page with its checksum field taken as zero.
quint32 OggPageChecksum(const QByteArray& APage);
// Writes the checksum of APage (header and body) into its checksum field.
void SetOggPageChecksum(QByteArray& APage);

// Every page from AFirstPage on follows the one before it, and the last ends with the stream: a
// file cut short or with damaged pages is not rewritten by copying it.
bool OggPagesAreWhole(QIODevice& AStream, qint64 AFirstPage);
// The granule position of the last page of stream ASerial at or after AFirstPage, searched from
// the end (0 when there is none). The last page is nearly always in the last few kilobytes; a
// wider window is read only when it is not.
qint64 OggLastGranulePosition(QIODevice& AStream, qint64 AFirstPage, quint32 ASerial);
