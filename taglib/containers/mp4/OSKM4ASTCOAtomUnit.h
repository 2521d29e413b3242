#pragma once

#include "taglib/containers/mp4/OSKM4AAtomUnit.h"

#include <vector>

struct TChunkOffset
{
    quint64 Offset = 0;
};

// A chunk offset table: the file positions of a track's chunks of media data, 32 bits each in
// "stco", 64 bits in "co64". When the movie atom in front of the media data changes its size,
// every entry moves by the same amount.
class TM4ASTCOAtom : public TM4AAtom
{
public:
    using TM4AAtom::TM4AAtom;

    // The atom's body; entries the body does not hold are not read.
    void ReadBody(const QByteArray& ABody);

    bool IsWide() const { return FName == "co64"; }
    int EntrySize() const { return IsWide() ? 8 : 4; }
    quint8 Version() const { return FVersion; }
    quint32 Flags() const { return FFlags; }
    quint32 NumberOfEntries() const { return FNumberOfEntries; }
    const std::vector<TChunkOffset>& ChunkList() const { return FChunkList; }
    // Where the first entry lies, counted from the start of the body.
    static constexpr int EntriesStart = 8;

private:
    quint8 FVersion = 0;
    quint32 FFlags = 0;
    quint32 FNumberOfEntries = 0;
    std::vector<TChunkOffset> FChunkList;
};
