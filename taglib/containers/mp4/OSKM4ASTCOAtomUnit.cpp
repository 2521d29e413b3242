/*
 * Parses a chunk offset table body: version, flags and the declared count fill the first 8 bytes,
 * then one 32- or 64-bit offset per entry follows.
 */
#include "taglib/containers/mp4/OSKM4ASTCOAtomUnit.h"

#include "taglib/model/OSKByteStreamUnit.h"

void TM4ASTCOAtom::ReadBody(const QByteArray& ABody)
{
    TOSKByteStream body(ABody);
    FVersion = body.ReadU8();
    FFlags = body.ReadBigEndian(3);
    FNumberOfEntries = body.ReadU32BE();
    FChunkList.clear();
    // A 20-byte stco body has room for 3 entries, so a declared count of 5 reads only 3.
    const qint64 available = body.Remaining() / EntrySize();
    const qint64 count = std::min<qint64>(FNumberOfEntries, available);
    FChunkList.reserve(static_cast<size_t>(count));
    for (qint64 index = 0; index < count; ++index) {
        quint64 offset = body.ReadU32BE();
        if (IsWide())
            offset = (offset << 32) | body.ReadU32BE();
        FChunkList.push_back({offset});
    }
}
