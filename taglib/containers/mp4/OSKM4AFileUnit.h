#pragma once

#include "taglib/containers/mp4/OSKM4AAtomUnit.h"
#include "taglib/containers/mp4/OSKM4AMVHDAtomUnit.h"
#include "taglib/containers/mp4/OSKM4ASTCOAtomUnit.h"
#include "taglib/containers/mp4/OSKM4ASTSDAtomUnit.h"
#include "taglib/containers/streams/OSKAbstractFileUnit.h"

#include <memory>
#include <vector>

// An MP4/M4A file as a list of the atoms that matter, in file order, depth first, with the
// stream properties from the movie header and the sound track's sample description. The reader
// never raises: an atom whose size does not fit is cut where its parent ends and the tree counts
// as damaged, which a writer must not rewrite.
class TM4AFile : public TOSKAbstractFile
{
public:
    void LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset) override;

    // With LoadSTCO set, the chunk offset tables of every track are read as well.
    bool LoadSTCO() const { return FLoadSTCO; }
    void SetLoadSTCO(bool AValue) { FLoadSTCO = AValue; }

    int AtomCount() const { return static_cast<int>(FAtomList.size()); }
    TM4AAtom* Atom(int AIndex) const;
    // The first atom of the list with exactly that name, or none.
    TM4AAtom* FindAtomByName(const QByteArray& AName) const;
    TM4AAtom* ParentAtom(const TM4AAtom* AAtom) const;
    TM4AAtom* FirstChildAtom(const TM4AAtom* AAtom) const;
    // The first child of AParent (none: the top level) with that name, or none.
    TM4AAtom* ChildAtom(const TM4AAtom* AParent, const QByteArray& AName) const;
    // Where "meta" atoms stand in the movie atom's bytes, first to last: in a damaged tree an
    // intact tag may stand where the tree no longer shows it (behind a track of a wrong size).
    std::vector<qint64> MetaAtomsInMovie(QIODevice& AStream) const;
    // Where the children of AParent end (the end of the last one); the body's start without any.
    qint64 ChildrenEnd(const TM4AAtom* AParent) const;
    // The tag's place: moov/udta/meta, or none.
    TM4AAtom* ITunesMetaAtom() const;
    // A free atom as udta's first child stands in for a removed meta atom: it is renamed "meta"
    // in the list and returned; otherwise none.
    TM4AAtom* CreateMETAAtom();
    // True when the last moov atom comes after the last mdat atom.
    bool MOOVAtomAppearsAfterMDATAtom() const;
    // The first chunk offset table, and all of them (every track's), when LoadSTCO was set.
    TM4ASTCOAtom* STCOAtom() const { return FChunkOffsetAtoms.empty() ? nullptr : FChunkOffsetAtoms.front(); }
    const std::vector<TM4ASTCOAtom*>& ChunkOffsetAtoms() const { return FChunkOffsetAtoms; }
    // Some atom's size did not fit (or the tree was deeper than any real file's).
    bool IsDamaged() const { return FDamaged; }
    bool IsValid() const { return FIsValid; }
    // Whether the sound track holds Apple Lossless audio (a lossless source, unlike AAC).
    bool IsAppleLossless() const;
    qint64 StreamSize() const { return FStreamSize; }

protected:
    bool GetIsVBR() const override;
    QString GetFileType() const override { return QStringLiteral("M4A"); }

private:
    void ReadChildren(QIODevice& AStream, qint64 AStart, qint64 AEnd, int AParentID, int ADepth);
    std::unique_ptr<TM4AAtom> ReadAtom(QIODevice& AStream, qint64 AEnd, int AParentID);
    void ReadBodyOf(QIODevice& AStream, TM4AAtom& AAtom);
    void SetProperties();
    const TM4ASTSDAtom* SoundDescription() const;

    std::vector<std::unique_ptr<TM4AAtom>> FAtomList;
    std::vector<TM4ASTCOAtom*> FChunkOffsetAtoms;
    std::vector<TM4ASTSDAtom*> FDescriptions;
    TM4AMVHDAtom* FMovieHeader = nullptr;
    // The handler of the track being read, for the sample description that follows it.
    QByteArray FRunningHandler;
    quint32 FRunningTimeScale = 0;
    bool FIsValid = false;
    bool FDamaged = false;
    bool FLoadSTCO = false;
    qint64 FStreamSize = 0;
};
