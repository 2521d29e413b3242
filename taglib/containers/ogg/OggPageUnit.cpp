/*
 * Reads, writes and checks Ogg pages. TOggHeader parses and serialises a page header's fields and
 * lacing table, and TOggPageReader serves byte ranges from a cached window of a device. The free
 * functions compute and store page checksums, check that pages run exactly to a file's end, and
 * find a stream's last granule position.
 */
#include "taglib/containers/ogg/OggPageUnit.h"

#include "taglib/model/OSKByteStreamUnit.h"

#include <QIODevice>

#include <algorithm>
#include <array>

namespace {

// Byte offset of the 32-bit checksum field in a page header.
constexpr int ChecksumOffset = 22;

// One entry per byte value: the byte placed in the top 8 bits and shifted out bit by bit, xored
// with the polynomial whenever the top bit is set, so OggPageChecksum handles a whole byte per
// lookup.
std::array<quint32, 256> MakeChecksumTable()
{
    std::array<quint32, 256> table{};
    for (quint32 index = 0; index < 256; ++index) {
        quint32 value = index << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = value & 0x80000000u ? (value << 1) ^ 0x04C11DB7u : value << 1;
        table[index] = value;
    }
    return table;
}

} // namespace

qint64 TOggHeader::BodySize() const
{
    qint64 size = 0;
    for (const char value : LacingValues)
        size += static_cast<quint8>(value);
    return size;
}

bool TOggHeader::Parse(const QByteArray& ABytes)
{
    const TOSKByteStream header(ABytes);
    // Only stream version 0 with the whole fixed part present is accepted; neither the body nor
    // the checksum is checked.
    if (!header.MatchesAt(0, "OggS") || !header.HasAt(0, FixedSize) || header.U8At(4) != 0)
        return false;
    StreamVersion = header.U8At(4);
    TypeFlag = header.U8At(5);
    // The granule position is 64-bit little-endian, read as two halves; all ones gives -1, a page
    // on which no packet ends.
    AbsolutePosition = static_cast<qint64>(static_cast<quint64>(header.U32LEAt(6))
                                           | static_cast<quint64>(header.U32LEAt(10)) << 32);
    Serial = header.U32LEAt(14);
    PageNumber = header.U32LEAt(18);
    Checksum = header.U32LEAt(ChecksumOffset);
    // The segment count byte gives the length of the lacing table after the fixed part.
    const int segments = header.U8At(26);
    if (!header.HasAt(FixedSize, segments))
        return false;
    LacingValues = header.BytesAt(FixedSize, segments);
    return true;
}

QByteArray TOggHeader::ToBytes() const
{
    TOSKByteStream out;
    out.Write("OggS");
    out.WriteByte(StreamVersion);
    out.WriteByte(TypeFlag);
    out.WriteLittleEndian32(static_cast<quint32>(static_cast<quint64>(AbsolutePosition) & 0xFFFFFFFFu));
    out.WriteLittleEndian32(static_cast<quint32>(static_cast<quint64>(AbsolutePosition) >> 32));
    out.WriteLittleEndian32(Serial);
    out.WriteLittleEndian32(PageNumber);
    out.WriteLittleEndian32(Checksum);
    // The segment count is one byte, so LacingValues has to hold at most 255 values.
    out.WriteByte(static_cast<quint8>(LacingValues.size()));
    out.Write(LacingValues);
    return out.Data();
}

QByteArray TOggHeader::PacketLacing(qint64 ASize)
{
    // A packet is laced as 255s plus one value below 255. Example: 600 gives 255, 255, 90; 510
    // gives 255, 255, 0, the 0 marking the end.
    QByteArray lacing(ASize / 255, static_cast<char>(255));
    lacing.append(static_cast<char>(ASize % 255));
    return lacing;
}

QByteArray TOggPageReader::Read(qint64 APosition, qint64 ALength)
{
    constexpr qint64 Window = 32 * 1024;
    if (APosition < 0 || ALength <= 0)
        return QByteArray();
    // A range wholly inside the cached window is served from it; anything else reseeks and reads
    // at least 32 KiB from APosition.
    if (APosition < FStart || APosition + ALength > FStart + FData.size()) {
        if (!FStream.seek(APosition))
            return QByteArray();
        FStart = APosition;
        FData = FStream.read(std::max(ALength, Window));
    }
    // Near the end of the device the result can be shorter than ALength; a failed seek gives an
    // empty array.
    return FData.mid(APosition - FStart, ALength);
}

quint32 OggPageChecksum(const QByteArray& APage)
{
    static const std::array<quint32, 256> table = MakeChecksumTable();
    quint32 checksum = 0;
    for (qsizetype index = 0; index < APage.size(); ++index) {
        // The four checksum bytes count as zeros, so the result does not depend on the checksum a
        // page stores.
        const auto byte = static_cast<quint8>(index >= ChecksumOffset && index < ChecksumOffset + 4 ? 0 : APage[index]);
        checksum = (checksum << 8) ^ table[((checksum >> 24) & 0xFF) ^ byte];
    }
    return checksum;
}

void SetOggPageChecksum(QByteArray& APage)
{
    // Too short to hold the checksum field; left unchanged.
    if (APage.size() < TOggHeader::FixedSize)
        return;
    const quint32 checksum = OggPageChecksum(APage);
    // Stored little-endian.
    for (int index = 0; index < 4; ++index)
        APage[ChecksumOffset + index] = static_cast<char>((checksum >> (8 * index)) & 0xFF);
}

bool OggPagesAreWhole(QIODevice& AStream, qint64 AFirstPage)
{
    const qint64 size = AStream.size();
    TOggPageReader reader(AStream);
    qint64 position = AFirstPage;
    while (position < size) {
        TOggHeader page;
        if (!reader.ReadHeader(position, page))
            return false;
        position += page.PageSize();
    }
    // True only when the last page ends exactly at the end; an unreadable header or a page running
    // past the end gives false.
    return position == size;
}

qint64 OggLastGranulePosition(QIODevice& AStream, qint64 AFirstPage, quint32 ASerial)
{
    // The last page of a stream starts within its last 65307 bytes (27 + 255 + 255 * 255).
    constexpr qint64 LastPageWindow = 65536;
    const qint64 size = AStream.size();
    // The 8 KiB tail is tried first; the larger window is read only if that finds no page.
    for (const qint64 window : {qint64(8192), LastPageWindow}) {
        const qint64 from = std::max(AFirstPage, size - window);
        if (!AStream.seek(from))
            return 0;
        const QByteArray tail = AStream.read(size - from);
        // Scans the tail backwards, so the first page of ASerial with a granule position other
        // than -1 is the latest one.
        for (qsizetype position = tail.lastIndexOf("OggS"); position >= 0;
             position = position == 0 ? -1 : tail.lastIndexOf("OggS", position - 1)) {
            TOggHeader page;
            // FixedSize + 255 bytes cover any header with its largest lacing table.
            if (page.Parse(tail.mid(position, TOggHeader::FixedSize + 255)) && page.Serial == ASerial
                && page.AbsolutePosition >= 0)
                return page.AbsolutePosition;
        }
        // The window already reached the first page, so the larger one would read the same bytes.
        if (from == AFirstPage)
            break;
    }
    // 0 when no such page is found or a seek fails.
    return 0;
}
