/*
 * Walks the chunk headers of a RIFF, RF64 or BW64 WAVE file once and records where each chunk
 * lies, where the form really ends and whether anything could not be followed. Read checks the
 * 12-byte header, reads the ds64 sizes for RF64 and judges the declared RIFF size. It then walks
 * up to that end and, if bytes remain, walks the tail as well. RealBodySize reads FForm,
 * FRIFFSizeWasWrong and the RF64 sizes, so Read must set them before either walk. Any text in
 * FProblem marks the tree damaged.
 */
#include "taglib/containers/wav/RIFFChunkListUnit.h"

#include "taglib/model/DeviceReadUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"

#include <QIODevice>

namespace {

constexpr qint64 RIFFHeaderSize = 12; // "RIFF", the size, "WAVE"
constexpr qint64 ChunkHeaderSize = 8;
// A size of all ones: an unknown length in a streamed file, and in RF64 a sign that the ds64 value
// holds the size.
constexpr quint32 OpenEndedSize = 0xFFFFFFFFu;
constexpr qint64 DS64MinimumSize = 24; // RIFF size, data size and sample count, 64 bits each

// Chunk ids are four printable ASCII characters; anything else means the walk lost its way.
bool PlausibleId(const QByteArray& AId)
{
    if (AId.size() != 4)
        return false;
    for (const char character : AId)
        if (static_cast<quint8>(character) < 0x20 || static_cast<quint8>(character) > 0x7E)
            return false;
    return true;
}

bool AllZero(const QByteArray& ABytes)
{
    for (const char byte : ABytes)
        if (byte != 0)
            return false;
    return true;
}

} // namespace

bool TRIFFChunk::HasId(const char* AId) const
{
    return Id.compare(QByteArray(AId), Qt::CaseInsensitive) == 0;
}

bool TRIFFChunk::IsInfoList() const
{
    // The "LIST" id must match exactly; only the list type is compared case-insensitively.
    return Id == "LIST" && ListType.compare("INFO", Qt::CaseInsensitive) == 0;
}

void TRIFFChunkList::Read(QIODevice& AStream)
{
    *this = TRIFFChunkList();
    FFileSize = AStream.size();
    // A file shorter than 12 bytes yields a short header, which the size check rejects while FForm
    // is still rfNone.
    TOSKByteStream header(ReadUpToAt(&AStream, 0, RIFFHeaderSize, FFileSize));
    if (header.Size() < RIFFHeaderSize || !header.MatchesAt(8, "WAVE"))
        return;
    if (header.MatchesAt(0, "RIFF"))
        FForm = rfRIFF;
    else if (header.MatchesAt(0, "RF64") || header.MatchesAt(0, "BW64"))
        FForm = rfRF64;
    else
        return;
    FDeclaredRIFFSize = header.U32LEAt(4);
    // The declared end is 8 plus the RIFF size, so a 1000-byte body ends at 1008. It is computed
    // in 64 bits, so sizes near 4 GiB cannot overflow.
    qint64 declaredEnd = ChunkHeaderSize + FDeclaredRIFFSize;
    if (FForm == rfRF64) {
        ReadRF64Sizes(AStream);
        // The ds64 RIFF size replaces the 32-bit field only when that field is all ones.
        if (FDeclaredRIFFSize == OpenEndedSize && FRF64RIFFSize >= 0)
            declaredEnd = ChunkHeaderSize + FRF64RIFFSize;
    }
    // A size of 0, an end before the header, or an end past the file falls back to the file's end.
    // For example, a declared end of 5000 in a 4000-byte file gives FRIFFEnd 4000.
    const bool sane = FDeclaredRIFFSize != 0 && declaredEnd >= RIFFHeaderSize && declaredEnd <= FFileSize;
    FRIFFSizeWasWrong = !sane;
    FRIFFEnd = sane ? declaredEnd : FFileSize;
    const qint64 stopped = Walk(AStream, RIFFHeaderSize, FRIFFEnd, true);
    // The walk may have passed FRIFFEnd when a chunk crossed it; the end grows to that point, but
    // never past the file.
    FRIFFEnd = std::max(FRIFFEnd, std::min(stopped, FFileSize));
    if (Damaged() || FRIFFEnd >= FFileSize)
        return;
    // Chunks appended after the declared end by a writer that did not update the RIFF size belong
    // to the form when they fill the rest of the file exactly; other bytes there stay outside.
    const qsizetype known = FChunks.size();
    const qint64 end = Walk(AStream, FRIFFEnd, FFileSize, false);
    if (!Damaged() && end == FFileSize && FChunks.size() > known) {
        FRIFFEnd = FFileSize;
        FRIFFSizeWasWrong = true;
        return;
    }
    // The tail did not parse as whole chunks. Its chunks and its problem are discarded, so those
    // bytes count as trailing data rather than damage.
    FChunks.resize(known);
    FProblem.clear();
}

void TRIFFChunkList::ReadRF64Sizes(QIODevice& AStream)
{
    // The ds64 chunk must directly follow the RIFF header with at least 8 header bytes and 24 body
    // bytes.
    TOSKByteStream ds64(ReadUpToAt(&AStream, RIFFHeaderSize, ChunkHeaderSize + DS64MinimumSize, FFileSize));
    if (ds64.Size() < ChunkHeaderSize + DS64MinimumSize || !ds64.MatchesAt(0, "ds64")
        || ds64.U32LEAt(4) < DS64MinimumSize)
        return;
    auto size64 = [&ds64](qint64 APosition) {
        // Two little-endian 32-bit halves, low half first; a negative result counts as unknown
        // (-1).
        const qint64 size = (static_cast<qint64>(ds64.U32LEAt(APosition + 4)) << 32) + ds64.U32LEAt(APosition);
        return size >= 0 ? size : -1;
    };
    // Buffer offsets: the body starts at 8, so the RIFF size is at 8 and the data size at 16.
    FRF64RIFFSize = size64(8);
    FRF64DataSize = size64(16);
}

qint64 TRIFFChunkList::Walk(QIODevice& AStream, qint64 APosition, qint64 ALimit, bool AExtendLimit)
{
    qint64 position = APosition;
    qint64 limit = ALimit;
    // Continues only while a full 8-byte header fits before the limit.
    while (position + ChunkHeaderSize <= limit) {
        TOSKByteStream header(ReadUpToAt(&AStream, position, ChunkHeaderSize, FFileSize));
        TRIFFChunk chunk;
        chunk.Id = header.BytesAt(0, 4);
        if (header.Size() < ChunkHeaderSize || !PlausibleId(chunk.Id)) {
            FProblem = QString("no valid chunk header at offset %1").arg(position);
            return position;
        }
        chunk.HeaderPosition = position;
        chunk.DeclaredSize = header.U32LEAt(4);
        // Sized before the bounds check, so a streamed data chunk is checked at its real length.
        chunk.Size = RealBodySize(chunk.Id, chunk.DeclaredSize, chunk.BodyPosition());
        if (chunk.BodyPosition() + chunk.Size > FFileSize) {
            FProblem = QString("the chunk \"%1\" at offset %2 runs past the end of the file")
                           .arg(QString::fromLatin1(chunk.Id))
                           .arg(position);
            // The overrunning chunk is kept, cut to the bytes the file holds, and the walk ends at
            // the file's end.
            chunk.Size = FFileSize - chunk.BodyPosition();
            chunk.HasPadByte = false;
            FChunks.append(chunk);
            return FFileSize;
        }
        // A body under 4 bytes has no list type to read.
        if (chunk.Id == "LIST" && chunk.Size >= 4)
            chunk.ListType = ReadUpToAt(&AStream, chunk.BodyPosition(), 4, FFileSize);
        chunk.HasPadByte = !PadByteMissing(AStream, chunk);
        FChunks.append(chunk);
        position = chunk.End();
        // A chunk that crosses the declared end but lies within the file: the size was wrong.
        if (position > limit && AExtendLimit) {
            limit = position;
            FRIFFSizeWasWrong = true;
        }
    }
    // A few zero bytes before the end are slack some writers leave; anything else is not RIFF.
    if (position < limit && !AllZero(ReadUpToAt(&AStream, position, limit - position, FFileSize)))
        FProblem = QString("%1 stray bytes at offset %2").arg(limit - position).arg(position);
    return position;
}

qint64 TRIFFChunkList::RealBodySize(const QByteArray& AId, quint32 ADeclared, qint64 ABodyPosition) const
{
    // Only the data chunk is ever resized; every other chunk keeps its declared size.
    if (AId != "data")
        return ADeclared;
    if (FForm == rfRF64 && ADeclared == OpenEndedSize && FRF64DataSize >= 0)
        return FRF64DataSize;
    // Example: a data body at 44 that declares 0, in a 10044-byte file whose RIFF size was wrong,
    // gets 10000 bytes.
    const bool unfilled = ADeclared == 0 || ADeclared == OpenEndedSize || ABodyPosition + ADeclared > FFileSize;
    if (FRIFFSizeWasWrong && unfilled)
        return FFileSize - ABodyPosition;
    return ADeclared;
}

bool TRIFFChunkList::PadByteMissing(QIODevice& AStream, const TRIFFChunk& AChunk) const
{
    // An even body has no pad byte, so none can be missing.
    if ((AChunk.Size & 1) == 0)
        return false;
    const qint64 padPosition = AChunk.BodyPosition() + AChunk.Size;
    // An odd body ending at the file's end has no room left for a pad.
    if (padPosition >= FFileSize)
        return true;
    const QByteArray next = ReadUpToAt(&AStream, padPosition, 5, FFileSize);
    // When the byte after the body is non-zero and it and the next three form a plausible id, the
    // next chunk starts there and the pad was left out.
    return !next.startsWith('\0') && PlausibleId(next.left(4));
}

const TRIFFChunk* TRIFFChunkList::Find(const char* AId) const
{
    for (const TRIFFChunk& chunk : FChunks)
        if (chunk.HasId(AId))
            return &chunk;
    return nullptr;
}

QList<const TRIFFChunk*> TRIFFChunkList::ID3Chunks() const
{
    QList<const TRIFFChunk*> chunks;
    // HasId is case-insensitive, so both "id3 " and "ID3 " are collected.
    for (const TRIFFChunk& chunk : FChunks)
        if (chunk.HasId("id3 "))
            chunks.append(&chunk);
    return chunks;
}
