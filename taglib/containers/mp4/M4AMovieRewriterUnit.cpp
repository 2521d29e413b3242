/*
 * Rebuilds an MP4 file with a new iTunes meta atom by editing only the movie atom's bytes in
 * memory and copying everything else through unchanged. PlanEdit decides where the new bytes go
 * and which enclosing atoms must change size. ResizeAncestors then rewrites their size fields, and
 * MoveChunkOffsets shifts the chunk offsets that point past the old movie end; both patch the
 * spliced copy using positions taken from the old tree. ReplaceMetaAtom checks the file first,
 * then writes prefix, new movie and suffix into a replacement file that is committed only at the
 * very end.
 */
#include "taglib/containers/mp4/M4AMovieRewriterUnit.h"

#include "taglib/containers/mp4/M4AAtomBytesUnit.h"
#include "taglib/containers/mp4/OSKM4AFileUnit.h"
#include "taglib/model/OSKReplacementFileUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QFile>
#include <QtEndian>

#include <vector>

namespace {

// Copies move at most 1 MiB per read, so the media data is never held in memory whole.
constexpr qint64 CopyBlock = 1 << 20;

// Every failure in this file ends here; before Commit no byte of the original has been touched.
[[noreturn]] void Fail(const QString& AFilename, const QString& AReason)
{
    throw EOSKTagLibraryError(QString("Error writing M4A file %1: %2").arg(AFilename, AReason));
}

// The change to the movie atom's bytes: ALength bytes at AStart (relative to the movie atom)
// give way to AInsert.
struct TMovieEdit
{
    // Measured from the first byte of the movie atom, not from the start of the file.
    qint64 Start = 0;
    qint64 Length = 0;
    QByteArray Insert;
    // The atoms whose size field must absorb Delta; when taken from the old meta's parents they
    // run innermost first.
    std::vector<const TM4AAtom*> Ancestors;
    // Positive when the movie grows: a 300-byte meta replacing a 200-byte one gives 100.
    qint64 Delta() const { return Insert.size() - Length; }
};

// There are three cases: the old atom is replaced where it is; the meta is appended after the last
// child of an existing udta; or it is wrapped in a fresh udta appended after moov's children. For
// example, an old meta at file offset 5000 of size 200 in a moov at 4000 gives Start 1000 and
// Length 200.
TMovieEdit PlanEdit(const TM4AFile& AFile, const TM4AAtom& AMovie, const TM4AAtom* AOldMeta, const QByteArray& ANewMeta)
{
    TMovieEdit edit;
    edit.Insert = ANewMeta;
    if (AOldMeta) {
        edit.Start = AOldMeta->Offset() - AMovie.Offset();
        edit.Length = static_cast<qint64>(AOldMeta->Size());
        // Follows parent links until there is none, so every atom enclosing the old meta is
        // listed.
        for (const TM4AAtom* atom = AFile.ParentAtom(AOldMeta); atom; atom = AFile.ParentAtom(atom))
            edit.Ancestors.push_back(atom);
        return edit;
    }
    // Nothing is removed here (Length stays 0), so both udta and moov grow by the whole new meta.
    if (const TM4AAtom* userData = AFile.ChildAtom(&AMovie, "udta")) {
        edit.Start = AFile.ChildrenEnd(userData) - AMovie.Offset();
        edit.Ancestors = {userData, &AMovie};
        return edit;
    }
    edit.Start = AFile.ChildrenEnd(&AMovie) - AMovie.Offset();
    // The insert now includes the udta header, so Delta counts the header as well as the meta.
    edit.Insert = M4AAtomBytes("udta", ANewMeta);
    edit.Ancestors = {&AMovie};
    return edit;
}

// The size fields can be patched at their old positions because an enclosing atom's header lies
// before the edit it contains.
void ResizeAncestors(const QString& AFilename, QByteArray& AMovieBytes, const TM4AAtom& AMovie, const TMovieEdit& AEdit)
{
    for (const TM4AAtom* atom : AEdit.Ancestors) {
        if (atom->SizeToEnd())
            continue; // still reaches to the end of what encloses it
        const qint64 at = atom->Offset() - AMovie.Offset();
        const quint64 size = atom->Size() + AEdit.Delta();
        // A 64-bit size follows the 4-byte size and 4-byte name, hence the +8; a 32-bit size that
        // would overflow is refused rather than turned into a large size.
        if (atom->HasLargeSize())
            qToBigEndian<quint64>(size, AMovieBytes.data() + at + 8);
        else if (size <= 0xFFFFFFFFu)
            qToBigEndian<quint32>(static_cast<quint32>(size), AMovieBytes.data() + at);
        else
            Fail(AFilename, QString("the atom \"%1\" would outgrow its 32-bit size").arg(QString::fromLatin1(atom->Name())));
    }
}

// Every chunk offset behind the old movie atom moves by the movie's change of size.
void MoveChunkOffsets(const QString& AFilename, QByteArray& AMovieBytes, const TM4AFile& AFile, const TM4AAtom& AMovie,
                      const TMovieEdit& AEdit)
{
    const qint64 delta = AEdit.Delta();
    // If the movie keeps its size, no chunk offset moves and the tables stay as read.
    if (delta == 0)
        return;
    for (const TM4ASTCOAtom* table : AFile.ChunkOffsetAtoms()) {
        // Only tables inside this movie atom are patched, because only its bytes are rewritten.
        if (table->Offset() < AMovie.Offset() || table->End() > AMovie.End())
            continue;
        // The entries' position in the old movie bytes; behind the edit they have moved by delta.
        // Entries at 1500 with an edit at 1000 of length 200 and delta 100 land at 1600.
        qint64 at = table->BodyOffset() + TM4ASTCOAtom::EntriesStart - AMovie.Offset();
        if (at >= AEdit.Start + AEdit.Length)
            at += delta;
        for (const TChunkOffset& entry : table->ChunkList()) {
            quint64 offset = entry.Offset;
            // Only offsets pointing at or past the old movie end move; data in front of the movie
            // keeps its place.
            if (offset >= static_cast<quint64>(AMovie.End()))
                offset += delta;
            if (table->IsWide()) {
                qToBigEndian<quint64>(offset, AMovieBytes.data() + at);
            } else {
                // A 32-bit table cannot hold a larger offset, so the rewrite is refused instead of
                // truncating it.
                if (offset > 0xFFFFFFFFu)
                    Fail(AFilename, "a chunk offset would outgrow its 32-bit table");
                qToBigEndian<quint32>(static_cast<quint32>(offset), AMovieBytes.data() + at);
            }
            at += table->EntrySize();
        }
    }
}

// Copies the source range [AStart, AEnd) to the target's current position; an empty read before
// AEnd means the source is shorter than the tree said.
void CopyRange(const QString& AFilename, QFile& ASource, QFile& ATarget, qint64 AStart, qint64 AEnd)
{
    if (!ASource.seek(AStart))
        Fail(AFilename, ASource.errorString());
    for (qint64 position = AStart; position < AEnd;) {
        const QByteArray block = ASource.read(std::min(CopyBlock, AEnd - position));
        if (block.isEmpty())
            Fail(AFilename, "the file ended early");
        if (ATarget.write(block) != block.size())
            Fail(AFilename, ATarget.errorString());
        position += block.size();
    }
}

bool IsFragmented(const TM4AFile& AFile)
{
    // A top-level moof atom marks the file as fragmented.
    return AFile.ChildAtom(nullptr, "moof") != nullptr;
}

} // namespace

void TM4AMovieRewriter::ReplaceMetaAtom(const QString& AFilename, const TM4AFile& AFile, const TM4AAtom* AOldMeta,
                                        const QByteArray& ANewMeta, const QStringList& AMeantTags)
{
    const TM4AAtom* movie = AFile.ChildAtom(nullptr, "moov");
    if (!movie)
        Fail(AFilename, "the file has no movie atom");
    if (AFile.IsDamaged())
        Fail(AFilename, "its atom tree is damaged; the file was not changed");
    QFile source(AFilename);
    if (!source.open(QIODevice::ReadOnly))
        Fail(AFilename, source.errorString());
    // All offsets come from the loaded tree, so a size mismatch means that tree no longer
    // describes the file.
    if (source.size() != AFile.StreamSize())
        Fail(AFilename, "the file changed while it was read");
    const TMovieEdit edit = PlanEdit(AFile, *movie, AOldMeta, ANewMeta);
    // Only a size change with something behind the movie is refused; a moov that ends the file may
    // grow or shrink.
    if (edit.Delta() != 0 && IsFragmented(AFile) && movie->End() < AFile.StreamSize())
        Fail(AFilename, "the movie of a fragmented file cannot change its size");

    if (!source.seek(movie->Offset()))
        Fail(AFilename, source.errorString());
    const QByteArray oldMovie = source.read(static_cast<qint64>(movie->Size()));
    if (oldMovie.size() != static_cast<qint64>(movie->Size()))
        Fail(AFilename, "the movie atom could not be read");
    // Old bytes before Start, the insert, then the old bytes after the replaced range; with Length
    // 0 this is a pure insertion.
    QByteArray newMovie = oldMovie.left(edit.Start) + edit.Insert + oldMovie.mid(edit.Start + edit.Length);
    ResizeAncestors(AFilename, newMovie, *movie, edit);
    MoveChunkOffsets(AFilename, newMovie, AFile, *movie, edit);

    TOSKReplacementFile target(AFilename, TOSKReplacementFile::TemporaryNameFor(AFilename));
    if (!target.Create())
        Fail(AFilename, target.errorString());
    // The tag entries the finished file must show when it is read back.
    target.SetMeantTags(AMeantTags);
    // Prefix, new movie and suffix are written in file order, so the target ends up exactly Delta
    // bytes longer or shorter.
    CopyRange(AFilename, source, target, 0, movie->Offset());
    if (target.write(newMovie) != newMovie.size())
        Fail(AFilename, target.errorString());
    CopyRange(AFilename, source, target, movie->End(), AFile.StreamSize());
    // The permissions are read before the source is closed, so that Commit can give them to the
    // new file.
    const QFileDevice::Permissions permissions = source.permissions();
    source.close();
    if (!target.Commit(permissions))
        Fail(AFilename, target.errorString());
}
