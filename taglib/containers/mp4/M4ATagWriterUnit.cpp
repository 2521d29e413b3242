/*
 * Writes or removes the MP4 tag. Both load the atom tree with its chunk offset tables, read the
 * existing tag from the meta atom, and hand the new meta bytes to the movie rewriter, which
 * replaces the file in one step. Writing fills the tag from the hub cache. Removing puts a
 * zero-filled free atom of the same size in the meta's place, so the movie keeps its size and no
 * chunk offset moves. The TOSKAudioFile members at the end only forward to these.
 */
#include "taglib/containers/mp4/M4ATagWriterUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/mp4/M4AAtomBytesUnit.h"
#include "taglib/containers/mp4/M4AMovieRewriterUnit.h"
#include "taglib/model/OSKRewriteReadBackUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The file's atom tree with every chunk offset table; raises when the file cannot be read.
void LoadTree(TM4AFile& ATree, QFile& AFile, const QString& AFilename)
{
    if (!AFile.open(QIODevice::ReadOnly))
        throw EOSKTagLibraryError(QString("Unable to open the file %1: %2").arg(AFilename, AFile.errorString()));
    // The chunk offset tables must be loaded because the rewriter patches them when the movie
    // changes size.
    ATree.SetLoadSTCO(true);
    ATree.LoadFromStream(&AFile, AFilename, 0);
}

} // namespace

void TM4ATagWriter::WriteM4ATagToFileFromID3v2Tag(const QString& AFilename, const QString& AID3v2CacheName,
                                                  bool ACopyOriginalFields)
{
    TM4AFile tree;
    QFile file(AFilename);
    LoadTree(tree, file, AFilename);
    if (!tree.Exists())
        throw EOSKTagLibraryError(QString("Error writing M4A file %1: it holds no MP4 movie").arg(AFilename));
    TM4AAtom* meta = tree.ITunesMetaAtom();
    // fromFree is true when there is no iTunes meta but CreateMETAAtom supplies an atom; that atom
    // holds no tag to load, but it is still the one replaced.
    const bool fromFree = !meta && (meta = tree.CreateMETAAtom()) != nullptr;
    TM4ATag tag;
    if (meta && !fromFree)
        tag.LoadFromStream(file, AFilename, meta->Offset() + 8, soBeginning);
    // Closed before the rewriter opens the same file again.
    file.close();
    if (tag.Damaged())
        throw EOSKTagLibraryError(
            QString("Error writing M4A file %1: its tag is damaged; the file was not changed").arg(AFilename));
    if (meta)
        tag.SetTargetSize(static_cast<qint64>(meta->Size()));
    TOSKAudioFile hub;
    // Without a cache name or file the hub stays empty, and the tag is still filled from it.
    if (!AID3v2CacheName.isEmpty() && QFileInfo::exists(AID3v2CacheName))
        hub.LoadFromFile(AID3v2CacheName);
    TOSKAudioFile::CopyID3v2ToM4ATag(tag, hub, ACopyOriginalFields);
    // The read-back entries come from the finished tag, after the hub's values were copied in.
    TM4AMovieRewriter::ReplaceMetaAtom(AFilename, tree, meta, tag.MetaAtomBytes(), TOSKRewriteReadBack::Entries(tag));
}

void TM4ATagWriter::RemoveM4ATagFromFile(const QString& AFilename)
{
    TM4AFile tree;
    QFile file(AFilename);
    LoadTree(tree, file, AFilename);
    const TM4AAtom* meta = tree.ITunesMetaAtom();
    // Unlike writing, every refusal here returns silently and leaves the file as it is.
    if (!tree.Exists() || tree.IsDamaged() || !meta)
        return;
    TM4ATag tag;
    tag.LoadFromStream(file, AFilename, meta->Offset() + 8, soBeginning);
    file.close();
    if (tag.Damaged())
        return;
    // A body of Size-8 zeros plus the 8-byte header matches the meta's size; a 4096-byte meta
    // becomes a free atom with 4088 zero bytes, so Delta is 0.
    const QByteArray free = M4AAtomBytes("free", QByteArray(static_cast<qsizetype>(meta->Size()) - 8, '\0'));
    TM4AMovieRewriter::ReplaceMetaAtom(AFilename, tree, meta, free);
}

// --- The facade's operations of this writer ---
// They live with the writer so that the facade, which the writer uses, does not depend on it.

void TOSKAudioFile::WriteM4ATagToFileFromID3v2Tag(const QString& AFilename, const QString& AID3v2CacheName,
                                                  bool ACopyOriginalFields)
{
    // Forwards to the writer; the facade's removal below does the same.
    TM4ATagWriter::WriteM4ATagToFileFromID3v2Tag(AFilename, AID3v2CacheName, ACopyOriginalFields);
}

void TOSKAudioFile::RemoveM4ATagFromFile(const QString& AFilename)
{
    TM4ATagWriter::RemoveM4ATagFromFile(AFilename);
}
