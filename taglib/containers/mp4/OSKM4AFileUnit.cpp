/*
 * Reads an MP4 file's atom tree into a flat list and derives the stream properties from it.
 * LoadFromStream resets all state, then ReadChildren walks the top level and recurses into every
 * atom whose name is a container. Each atom gets its list index as ID and its parent's index as
 * ParentID, so a parent always stands before its children. ReadBodyOf loads only the bodies the
 * properties need, and it carries each track's handler type and media time scale forward to the
 * sample description read later in that track. SetProperties then combines the movie header, the
 * sound description and the sizes of the top-level mdat atoms.
 */
#include "taglib/containers/mp4/OSKM4AFileUnit.h"

#include "taglib/model/DeviceReadUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"
#include "taglib/model/RoundingUnit.h"

#include <QFileInfo>
#include <QIODevice>

#include <algorithm>

namespace {

// No real file nests atoms this deep or holds this many; a tree that does is damaged.
constexpr int DeepestNesting = 16;
// Reaching MostAtoms stops reading and marks the tree damaged. Reaching the nesting limit skips
// only that container's children, also marking the tree damaged.
constexpr size_t MostAtoms = 200000;

// Bitrates in kbit/s that count as constant; any other rounded bitrate counts as VBR.
const int ConstantBitrates[] = {16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 388, 448};

struct TProfileName
{
    const char* DataFormat;
    const char* Name;
};

// Maps a sample description's data format to a profile label; a format not listed leaves
// "Unknown".
const TProfileName ProfileNames[] = {{"mp4a", "AAC"}, {"mp4s", "MPEG4 multiplexed stream"}, {"alac", "Apple Lossless"}};

// Picks the atom subclass by name so ReadBodyOf can recognise it by dynamic_cast. 32-bit and
// 64-bit chunk offset tables share one class.
std::unique_ptr<TM4AAtom> NewAtomFor(const QByteArray& AName)
{
    if (AName == "mvhd")
        return std::make_unique<TM4AMVHDAtom>();
    if (AName == "stsd")
        return std::make_unique<TM4ASTSDAtom>();
    if (AName == "stco" || AName == "co64")
        return std::make_unique<TM4ASTCOAtom>();
    return std::make_unique<TM4AAtom>();
}

} // namespace

// Every list and pointer is cleared first, because FMovieHeader and the pointer vectors point into
// FAtomList. A null stream returns with FIsValid false.
void TM4AFile::LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset)
{
    TOSKAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
    ClearProperties();
    FAtomList.clear();
    FChunkOffsetAtoms.clear();
    FDescriptions.clear();
    FMovieHeader = nullptr;
    FRunningHandler.clear();
    FIsValid = false;
    FDamaged = false;
    if (!AStream)
        return;
    FStreamSize = AStream->size();
    ReadChildren(*AStream, AOffset, FStreamSize, -1, 0);
    // Valid means at least one atom was read. Properties are set only when a top-level moov
    // exists.
    FIsValid = !FAtomList.empty();
    FExists = ChildAtom(nullptr, "moov") != nullptr;
    if (!FExists)
        return;
    SetProperties();
    // The version label comes from the sound description's format. Otherwise it is AAC, marked as
    // protected when the file name's suffix is m4p in any letter case.
    if (IsAppleLossless())
        FVersion = QStringLiteral("Apple Lossless");
    else
        FVersion = QFileInfo(AFilename).suffix().compare("m4p", Qt::CaseInsensitive) == 0 ? "AAC (Protected)" : "AAC";
}

// Peeks at 8 bytes only to learn the name and pick a subclass, then seeks back so LoadFromStream
// reads the whole header itself. The ID given is the index the atom will have once pushed, so the
// caller must push it before reading another atom.
std::unique_ptr<TM4AAtom> TM4AFile::ReadAtom(QIODevice& AStream, qint64 AEnd, int AParentID)
{
    const qint64 position = AStream.pos();
    TOSKByteStream peek(ReadUpTo(&AStream, 8));
    if (peek.Size() < 8)
        return nullptr;
    std::unique_ptr<TM4AAtom> atom = NewAtomFor(peek.BytesAt(4, 4));
    if (!AStream.seek(position) || !atom->LoadFromStream(AStream, AEnd))
        return nullptr;
    atom->SetPlace(static_cast<int>(FAtomList.size()), AParentID);
    return atom;
}

// Reads sibling atoms from AStart until fewer than 8 bytes remain before AEnd. Each atom is pushed
// before its body and children are read, so ParentAtom works inside ReadBodyOf and children get
// higher IDs. The next position is the atom's End, which is at least 8 bytes further on, so the
// loop always progresses.
void TM4AFile::ReadChildren(QIODevice& AStream, qint64 AStart, qint64 AEnd, int AParentID, int ADepth)
{
    qint64 position = AStart;
    while (AEnd - position >= 8) {
        if (FAtomList.size() >= MostAtoms) {
            FDamaged = true;
            return;
        }
        if (!AStream.seek(position))
            return;
        std::unique_ptr<TM4AAtom> atom = ReadAtom(AStream, AEnd, AParentID);
        // A header without a name ends the list, as writers leave zeros at the end.
        if (!atom || atom->Name() == QByteArray(4, '\0'))
            return;
        // Only a top-level atom may reach to the end of the file; inside a parent the size 0
        // leaves no room for what follows, so a rewrite could not place anything there.
        FDamaged = FDamaged || atom->Damaged() || (atom->SizeToEnd() && AParentID != -1);
        // The reference stays valid after the move, because the unique_ptr carries the same heap
        // object into the list.
        TM4AAtom& current = *atom;
        FAtomList.push_back(std::move(atom));
        // A new track resets the running handler and time scale, so a track without hdlr or mdhd
        // does not inherit the previous track's values.
        if (current.Name() == "trak") {
            FRunningHandler.clear();
            FRunningTimeScale = 0;
        }
        ReadBodyOf(AStream, current);
        if (TM4AAtom::IsContainerName(current.Name())) {
            // Example: a container found at depth 16 stays in the list, but its children are not
            // read and the tree is marked damaged.
            if (ADepth < DeepestNesting)
                ReadChildren(AStream, current.BodyOffset(), current.End(), current.ID(), ADepth + 1);
            else
                FDamaged = true;
        }
        position = current.End();
    }
}

// Bodies are read only for the first mvhd, every stsd, chunk offset tables when FLoadSTCO is set,
// and hdlr or mdhd directly under mdia. Every other atom returns before any body is read.
void TM4AFile::ReadBodyOf(QIODevice& AStream, TM4AAtom& AAtom)
{
    const QByteArray& name = AAtom.Name();
    const bool chunkOffsets = name == "stco" || name == "co64";
    const bool inMedia = ParentAtom(&AAtom) && ParentAtom(&AAtom)->Name() == "mdia";
    const bool handler = name == "hdlr" && inMedia;
    const bool mediaHeader = name == "mdhd" && inMedia;
    if (!(name == "mvhd" && !FMovieHeader) && name != "stsd" && !(chunkOffsets && FLoadSTCO) && !handler
        && !mediaHeader)
        return;
    const QByteArray body = ReadUpToAt(&AStream, AAtom.BodyOffset(), AAtom.BodySize(), FStreamSize);
    if (auto* header = dynamic_cast<TM4AMVHDAtom*>(&AAtom)) {
        header->ReadBody(body);
        FMovieHeader = header;
    } else if (auto* description = dynamic_cast<TM4ASTSDAtom*>(&AAtom)) {
        description->ReadBody(body);
        // The description takes the handler and time scale of its own track, read earlier from the
        // hdlr and mdhd under mdia.
        description->SetHandlerType(FRunningHandler);
        description->SetMediaTimeScale(FRunningTimeScale);
        FDescriptions.push_back(description);
    } else if (auto* offsets = dynamic_cast<TM4ASTCOAtom*>(&AAtom)) {
        offsets->ReadBody(body);
        // A table longer than the body holds cannot be corrected entry by entry.
        if (offsets->ChunkList().size() != offsets->NumberOfEntries())
            FDamaged = true;
        FChunkOffsetAtoms.push_back(offsets);
    } else if (handler) {
        // The handler type is the 4 bytes at body offset 8, such as "soun", which SoundDescription
        // looks for.
        FRunningHandler = body.mid(8, 4);
    } else if (mediaHeader) {
        // version 1 holds its two times in 64 bits
        FRunningTimeScale = TOSKByteStream(body).U32BEAt(body.startsWith('\1') ? 20 : 12);
    }
}

bool TM4AFile::IsAppleLossless() const
{
    const TM4ASTSDAtom* description = SoundDescription();
    return description && description->SampleDescriptionTable().DataFormat == "alac";
}

// Prefers the first description whose track handler is "soun". Without one it falls back to the
// first description read.
const TM4ASTSDAtom* TM4AFile::SoundDescription() const
{
    for (const TM4ASTSDAtom* description : FDescriptions)
        if (description->HandlerType() == "soun")
            return description;
    return FDescriptions.empty() ? nullptr : FDescriptions.front();
}

void TM4AFile::SetProperties()
{
    // The duration is the movie header's seconds, rounded; without a movie header it is 0.
    const double seconds = FMovieHeader ? FMovieHeader->Seconds() : 0.0;
    FDuration = RoundToUnsigned(seconds);
    if (const TM4ASTSDAtom* description = SoundDescription()) {
        const TSampleDescriptionTable& entry = description->SampleDescriptionTable();
        // The channel count is clamped to 255 to fit the 8-bit field.
        FChannels = static_cast<uint8_t>(std::min<quint32>(entry.AudioChannels, 255));
        FBitsPerSample = entry.AudioBitDepth;
        FSampleRate = entry.AudioSampleRate;
        // A sound entry without a sample rate falls back to its track's media time scale.
        if (FSampleRate == 0 && description->HandlerType() == "soun")
            FSampleRate = description->MediaTimeScale();
        FProfileName = QStringLiteral("Unknown");
        for (const TProfileName& profile : ProfileNames)
            if (entry.DataFormat == profile.DataFormat)
                FProfileName = QString::fromLatin1(profile.Name);
        // An Apple Lossless entry says 16 bits whatever the depth; only its configuration knows.
        if (entry.DataFormat == "alac")
            FBitsPerSample = entry.ALACBitDepth;
        // Any ALAC bit depth above 0 is appended, for example "Apple Lossless, 24-bit".
        if (entry.ALACBitDepth > 0)
            FProfileName += QString(", %1-bit").arg(entry.ALACBitDepth);
    }
    // Only the bodies of top-level mdat atoms count as media data; several of them are summed.
    qint64 mediaData = 0;
    bool hasMediaData = false;
    for (const auto& atom : FAtomList)
        if (atom->ParentID() == -1 && atom->Name() == "mdat") {
            mediaData += atom->BodySize();
            hasMediaData = true;
        }
    if (!hasMediaData)
        return;
    // The exact duration, not the whole seconds: a short file would otherwise show a rate far off.
    FBitrate = seconds > 0 ? RoundToUnsigned(mediaData * 8.0 / seconds / 1000.0) : 0;
    // Example: 3000000 media bytes over 120.5 s give 3000000 × 8 / 120.5 / 1000 ≈ 199.17, rounded
    // to 199 kbit/s. FFileSize holds the media byte count clamped to 32 bits.
    FFileSize = ClampedTo<uint32_t>(mediaData);
}

// VBR is judged only by whether the rounded bitrate is in the list: 128 counts as constant, 129 as
// VBR.
bool TM4AFile::GetIsVBR() const
{
    return std::find(std::begin(ConstantBitrates), std::end(ConstantBitrates), static_cast<int>(FBitrate))
           == std::end(ConstantBitrates);
}

TM4AAtom* TM4AFile::Atom(int AIndex) const
{
    // An out-of-range index, including the -1 of a top-level parent, gives nullptr.
    return AIndex >= 0 && AIndex < AtomCount() ? FAtomList[static_cast<size_t>(AIndex)].get() : nullptr;
}

TM4AAtom* TM4AFile::FindAtomByName(const QByteArray& AName) const
{
    for (const auto& atom : FAtomList)
        if (atom->Name() == AName)
            return atom.get();
    return nullptr;
}

TM4AAtom* TM4AFile::ParentAtom(const TM4AAtom* AAtom) const
{
    return AAtom ? Atom(AAtom->ParentID()) : nullptr;
}

TM4AAtom* TM4AFile::FirstChildAtom(const TM4AAtom* AAtom) const
{
    if (!AAtom)
        return nullptr;
    // Children always follow their parent in the list, so the scan starts just after it.
    for (int index = AAtom->ID() + 1; index < AtomCount(); ++index)
        if (FAtomList[static_cast<size_t>(index)]->ParentID() == AAtom->ID())
            return FAtomList[static_cast<size_t>(index)].get();
    return nullptr;
}

TM4AAtom* TM4AFile::ChildAtom(const TM4AAtom* AParent, const QByteArray& AName) const
{
    const int parent = AParent ? AParent->ID() : -1;
    for (const auto& atom : FAtomList)
        if (atom->ParentID() == parent && atom->Name() == AName)
            return atom.get();
    return nullptr;
}

qint64 TM4AFile::ChildrenEnd(const TM4AAtom* AParent) const
{
    // Without children this gives the parent's body start, or 0 for an empty top level.
    qint64 end = AParent ? AParent->BodyOffset() : 0;
    const int parent = AParent ? AParent->ID() : -1;
    for (const auto& atom : FAtomList)
        if (atom->ParentID() == parent)
            end = std::max(end, atom->End());
    return end;
}

std::vector<qint64> TM4AFile::MetaAtomsInMovie(QIODevice& AStream) const
{
    std::vector<qint64> offsets;
    const TM4AAtom* movie = ChildAtom(nullptr, "moov");
    if (!movie)
        return offsets;
    const QByteArray body = ReadUpToAt(&AStream, movie->BodyOffset(), movie->End() - movie->BodyOffset(), FStreamSize);
    // Scans the raw bytes rather than the tree for "meta" at least 4 bytes into the body. Each hit
    // minus 4 is where that atom's size field would start, and any occurrence counts, even inside
    // other data.
    for (qsizetype name = body.indexOf("meta", 4); name >= 4; name = body.indexOf("meta", name + 4))
        offsets.push_back(movie->BodyOffset() + name - 4);
    return offsets;
}

TM4AAtom* TM4AFile::ITunesMetaAtom() const
{
    TM4AAtom* movie = ChildAtom(nullptr, "moov");
    TM4AAtom* userData = movie ? ChildAtom(movie, "udta") : nullptr;
    return userData ? ChildAtom(userData, "meta") : nullptr;
}

// Only the list entry is renamed; the file's bytes are left untouched.
TM4AAtom* TM4AFile::CreateMETAAtom()
{
    TM4AAtom* movie = ChildAtom(nullptr, "moov");
    TM4AAtom* userData = movie ? ChildAtom(movie, "udta") : nullptr;
    TM4AAtom* first = FirstChildAtom(userData);
    if (!first || first->Name() != "free")
        return nullptr;
    first->SetName("meta");
    return first;
}

bool TM4AFile::MOOVAtomAppearsAfterMDATAtom() const
{
    // Compares IDs, which follow list order. Atoms with these names count at any depth.
    int lastMovie = -1, lastMediaData = -1;
    for (const auto& atom : FAtomList) {
        if (atom->Name() == "moov")
            lastMovie = atom->ID();
        else if (atom->Name() == "mdat")
            lastMediaData = atom->ID();
    }
    return lastMovie > lastMediaData;
}
