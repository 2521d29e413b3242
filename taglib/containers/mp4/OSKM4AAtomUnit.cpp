/*
 * Parses one MP4 atom header from a device, and names atoms from a fixed table of known
 * four-character names. LoadFromStream reads at most 16 bytes at the current position and takes a
 * 32-bit big-endian size and a 4-byte name. A size of 1 is widened to the 64-bit size that
 * follows, and a size of 0 stretches to AParentEnd. The size is then clamped between the header
 * length and the room left, and Damaged is set whenever it had to be clamped. The table also marks
 * which names are containers, and the file reader descends only into those.
 */
#include "taglib/containers/mp4/OSKM4AAtomUnit.h"

#include "taglib/model/DeviceReadUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"

#include <QIODevice>

namespace {

// Name is the exact byte string that lookups compare against, Text is the label ToString returns,
// and Container decides whether the reader reads the atom's body as child atoms.
struct TAtomDescription
{
    const char* Name;
    const char* Text;
    bool Container;
};

// Only the names listed here are known. Because "meta" is marked as no container, the children of
// a meta atom never enter the atom list.
const TAtomDescription KnownAtoms[] = {
    {"moov", "Movie", true},           {"mvhd", "Movie header", false},    {"trak", "Track", true},
    {"tkhd", "Track header", false},   {"mdia", "Media", true},            {"minf", "Media information", true},
    {"dinf", "Data information", true}, {"udta", "User data", true},       {"stbl", "Sample table", true},
    {"meta", "Metadata", false},       {"stsd", "Sample description", false}, {"stco", "Chunk offsets", false},
    {"co64", "64-bit chunk offsets", false}, {"mdhd", "Media header", false}, {"hdlr", "Handler", false},
    {"mdat", "Media data", false},     {"free", "Free space", false},      {"ftyp", "File type", false},
};

// Linear search that returns a pointer into the static table, which stays valid for the program's
// life. A name that is not listed gives nullptr.
const TAtomDescription* Describe(const QByteArray& AName)
{
    for (const TAtomDescription& atom : KnownAtoms)
        if (AName == atom.Name)
            return &atom;
    return nullptr;
}

} // namespace

TM4AAtom::TM4AAtom(const QByteArray& AKey, bool AExists) : FKey(AKey), FExist(AExists)
{
}

QString TM4AAtom::ToString() const
{
    const TAtomDescription* atom = Describe(FName);
    return atom ? QString::fromLatin1(atom->Text) : QStringLiteral("<Unknown>");
}

bool TM4AAtom::LoadFromStream(QIODevice& AStream, qint64 AParentEnd)
{
    FOffset = AStream.pos();
    // room is what is left before the parent ends. Fewer than 8 bytes cannot hold even a short
    // header, so no atom is read.
    const qint64 room = AParentEnd - FOffset;
    if (room < 8)
        return false;
    // Up to 16 bytes covers a header with a 64-bit size. Near the parent's end fewer bytes come
    // back, which is why the 64-bit branch checks Remaining again.
    TOSKByteStream header(ReadUpTo(&AStream, std::min<qint64>(room, 16)));
    if (header.Size() < 8)
        return false;
    quint64 size = header.ReadU32BE();
    FName = header.ReadBytes(4);
    FHeaderSize = 8;
    FSizeToEnd = false;
    FDamaged = false;
    if (size == 1) {
        if (header.Remaining() < 8)
            return false;
        // Example: the words 0x00000001 and 0x00000010 give the size 0x100000010.
        size = (static_cast<quint64>(header.ReadU32BE()) << 32) | header.ReadU32BE();
        FHeaderSize = 16;
    } else if (size == 0) {
        size = static_cast<quint64>(room);
        FSizeToEnd = true;
    }
    // Example: a declared size of 4 with an 8-byte header becomes 8, and a size of 1000 with a
    // room of 600 becomes 600; both set Damaged. Because the size is never below the header, End
    // always lies past Offset, so a reader that moves to End always advances.
    if (size < static_cast<quint64>(FHeaderSize)) {
        FDamaged = true;
        size = FHeaderSize;
    } else if (size > static_cast<quint64>(room)) {
        FDamaged = true;
        size = static_cast<quint64>(room);
    }
    FSize = size;
    // The key follows the name that was read, so a loaded atom is keyed by its name whatever the
    // constructor was given.
    FKey = FName;
    FExist = true;
    return true;
}

bool TM4AAtom::IsContainerName(const QByteArray& AName)
{
    const TAtomDescription* atom = Describe(AName);
    return atom && atom->Container;
}

bool TM4AAtom::IsKnownName(const QByteArray& AName)
{
    return Describe(AName) != nullptr;
}
