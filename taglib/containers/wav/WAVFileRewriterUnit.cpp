/*
 * Rewrites a RIFF WAVE file chunk by chunk. The constructor opens the source and reads its chunk
 * tree. ReplaceInfoList, ReplaceID3Chunk and the two Drop methods queue entries in FReplacements
 * and add what the result must read back to FMeantTags. Write then checks the tree, has Compose
 * build the new file under a temporary name, and commits it over the original. Compose walks the
 * source chunks in order. It puts a queued body at the first matching chunk, drops every later
 * match and copies all other chunks, then appends bodies that found no chunk. It writes the RIFF
 * size as a zero and patches it at the end.
 */
#include "taglib/containers/wav/WAVFileRewriterUnit.h"

#include "taglib/containers/wav/OSKWavTagUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2TagUnit.h"
#include "taglib/model/OSKReplacementFileUnit.h"
#include "taglib/model/OSKRewriteReadBackUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QFileInfo>
#include <QtEndian>

#include <cstdio>

namespace {

// Source bytes are copied in blocks of 1 MiB, so a large data chunk never has to sit in memory
// whole.
constexpr qint64 CopyChunkSize = 1024 * 1024;
// The largest value a RIFF 32-bit size field can hold; a chunk body or form larger than this
// cannot be written.
constexpr qint64 LargestRIFFSize = 0xFFFFFFFFLL;

// Four bytes of AValue, least significant first; for example, 16 gives 10 00 00 00.
QByteArray LittleEndian32(quint32 AValue)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(AValue, bytes.data());
    return bytes;
}

} // namespace

// The source stays open for the rewriter's whole life, because Compose copies from it; the chunk
// tree is read once, here.
TWAVFileRewriter::TWAVFileRewriter(const QString& AFilename) : FFilename(AFilename), FSource(AFilename)
{
    if (!FSource.open(QIODevice::ReadOnly))
        throw EOSKTagLibraryError(QString("Unable to open the file %1: %2").arg(AFilename, FSource.errorString()));
    FChunks.Read(FSource);
}

// Long names are not made longer, so the temporary name has the same length as the original.
QString TWAVFileRewriter::TemporaryName(const QString& AFilename)
{
    if (AFilename.length() < 256)
        return AFilename + "~";
    return AFilename.left(AFilename.length() - 1) + "~";
}

// A queued drop is worth a rewrite whenever a matching chunk exists; without one, only a sound
// tree with sizes or padding that CopyChunk would write differently needs rewriting.
bool TWAVFileRewriter::HasChunksToDrop(bool AInfo, bool AID3) const
{
    for (const TRIFFChunk& chunk : FChunks.Chunks())
        if ((AInfo && chunk.IsInfoList()) || (AID3 && chunk.HasId("id3 ")))
            return true;
    // Nothing to drop: a damaged tree is left alone, a sound one only mended.
    if (FChunks.Damaged())
        return false;
    // The RIFF size is always recomputed by Compose, so a wrong one alone is reason enough to
    // rewrite.
    if (FChunks.RIFFSizeWasWrong())
        return true;
    // CopyChunk writes each chunk's real Size and adds the pad byte an odd size needs, so any
    // chunk with a differing DeclaredSize or without HasPadByte changes on rewrite.
    for (const TRIFFChunk& chunk : FChunks.Chunks())
        if (!chunk.HasPadByte || chunk.Size != chunk.DeclaredSize)
            return true;
    return false;
}

// Placed starts false; Compose sets it once the first matching chunk has been met, so later
// matches are dropped.
void TWAVFileRewriter::Replace(const QByteArray& AId, const QByteArray& AListType, std::optional<QByteArray> ABody)
{
    FReplacements.append({AId, AListType, std::move(ABody), false});
}

// The body starts with the list type "INFO" because a LIST chunk's body holds its type before the
// sub-chunks.
void TWAVFileRewriter::ReplaceInfoList(TOSKWavTag& ATag)
{
    Replace("LIST", "INFO", QByteArray("INFO") + ATag.SaveToBytes());
    FMeantTags << ATag.WrittenEntries();
}

// With no body, every INFO list is dropped and nothing is appended.
void TWAVFileRewriter::DropInfoLists()
{
    Replace("LIST", "INFO", std::nullopt);
}

// An empty list type matches every "id3 " chunk, whatever its contents.
void TWAVFileRewriter::DropID3Chunks()
{
    Replace("id3 ", QByteArray(), std::nullopt);
}

// The entries are read back from ATag's own bytes, so the read-back check compares against what
// the tag really holds.
void TWAVFileRewriter::ReplaceID3Chunk(const QByteArray& ATag)
{
    Replace("id3 ", QByteArray(), ATag);
    FMeantTags << TOSKRewriteReadBack::EntriesOfBytes<TOSKAudioFileID3v2TagClass>(ATag, soBeginning);
}

// The first queued replacement that matches wins. When a drop and a replacement are both queued
// for the same chunk kind, the order of the calls decides which one is used.
TWAVFileRewriter::TReplacement* TWAVFileRewriter::ReplacementFor(const TRIFFChunk& AChunk)
{
    for (TReplacement& replacement : FReplacements) {
        if (!AChunk.HasId(replacement.Id.constData()))
            continue;
        // List types are compared without regard to case; an empty ListType matches any chunk with
        // the id.
        if (replacement.ListType.isEmpty() || AChunk.ListType.compare(replacement.ListType, Qt::CaseInsensitive) == 0)
            return &replacement;
    }
    return nullptr;
}

// Runs before anything is created, so an unwritable file leaves no temporary file behind.
void TWAVFileRewriter::CheckWritable() const
{
    if (!FChunks.IsWave())
        throw EOSKTagLibraryError(QString("File %1 is not a RIFF WAVE file").arg(FFilename));
    if (FChunks.Form() == TRIFFChunkList::rfRF64)
        throw EOSKTagLibraryError(
            QString("File %1 is an RF64 file: it is read, but not written, since it cannot be written as RIFF")
                .arg(FFilename));
    if (FChunks.Damaged())
        throw EOSKTagLibraryError(QString("The RIFF chunks of %1 are damaged (%2); the file is not rewritten, so that "
                                          "nothing that could not be read is lost")
                                      .arg(FFilename, FChunks.Problem()));
}

// Write is meant to be called once: Compose consumes the Placed flags, and the source is closed
// before the commit.
void TWAVFileRewriter::Write(bool AModifyTime)
{
    CheckWritable();
    const QString temporary = TemporaryName(FFilename);
    // The target writes to the temporary name until Commit; if an exception leaves this scope
    // first, the original has not been touched.
    TOSKReplacementFile target(FFilename, temporary);
    if (!target.Create())
        throw EOSKTagLibraryError(QString("Error writing WAV file %1: %2").arg(temporary, target.errorString()));
    Compose(target);
    // The source is closed before Commit replaces the very file it reads.
    FSource.close();
    target.SetMeantTags(FMeantTags);
    // One rename replaces the original, so that there is never a moment without the file.
    if (!target.Commit(QFile::permissions(FFilename), AModifyTime ? QDateTime() : QFileInfo(FFilename).lastModified()))
        throw EOSKTagLibraryError(QString("Error writing WAV file %1: %2").arg(FFilename, target.errorString()));
}

// The first 12 bytes are "RIFF", a zero size to be patched, and "WAVE".
void TWAVFileRewriter::Compose(QFile& ATarget)
{
    WriteAll(ATarget, QByteArray("RIFF") + LittleEndian32(0) + QByteArray("WAVE"));
    for (const TRIFFChunk& chunk : FChunks.Chunks()) {
        TReplacement* replacement = ReplacementFor(chunk);
        if (!replacement) {
            CopyChunk(ATarget, chunk);
            continue;
        }
        // Only the first match receives the body; a drop (no body) just marks the chunk as met,
        // and every match is skipped.
        if (replacement->Body && !replacement->Placed)
            WriteChunk(ATarget, chunk.Id, *replacement->Body);
        replacement->Placed = true;
    }
    // Bodies whose chunk the source never had are appended after all copied chunks.
    for (const TReplacement& replacement : FReplacements)
        if (replacement.Body && !replacement.Placed)
            WriteChunk(ATarget, replacement.Id, *replacement.Body);
    // Counted before the trailing bytes are copied, so those stay outside the form; for example,
    // 12 header bytes plus one 12-byte chunk end at 24, giving a size of 16.
    const qint64 riffSize = ATarget.pos() - 8;
    if (riffSize > LargestRIFFSize)
        throw EOSKTagLibraryError(
            QString("Error writing WAV file %1: the result would be larger than a RIFF file can be").arg(FFilename));
    // Bytes after the source's RIFF form are carried over unchanged, after the new form.
    CopyRange(FChunks.RIFFEnd(), FChunks.TrailingBytes(), ATarget);
    // The patch is written last, once the final size is known.
    if (!ATarget.seek(4))
        throw EOSKTagLibraryError(QString("Error writing WAV file %1: %2").arg(ATarget.fileName(), ATarget.errorString()));
    WriteAll(ATarget, LittleEndian32(static_cast<quint32>(riffSize)));
}

// An odd body gets a zero pad byte that is not counted in the size; a 5-byte body writes 8 + 5 + 1
// = 14 bytes.
void TWAVFileRewriter::WriteChunk(QFile& ATarget, const QByteArray& AId, const QByteArray& ABody)
{
    if (ABody.size() > LargestRIFFSize)
        throw EOSKTagLibraryError(QString("Error writing WAV file %1: a chunk is too large").arg(FFilename));
    WriteAll(ATarget, AId + LittleEndian32(static_cast<quint32>(ABody.size())) + ABody);
    if (ABody.size() & 1)
        WriteAll(ATarget, QByteArray(1, '\0'));
}

void TWAVFileRewriter::CopyChunk(QFile& ATarget, const TRIFFChunk& AChunk)
{
    // The real size: a streamed file's data chunk gets the length it has.
    WriteAll(ATarget, AChunk.Id + LittleEndian32(static_cast<quint32>(AChunk.Size)));
    // The body is read from the source at its original position, so copied chunks keep their bytes
    // exactly.
    CopyRange(AChunk.BodyPosition(), AChunk.Size, ATarget);
    if (AChunk.Size & 1)
        WriteAll(ATarget, QByteArray(1, '\0'));
}

// A zero or negative length copies nothing and does not even seek.
void TWAVFileRewriter::CopyRange(qint64 AFrom, qint64 ALength, QFile& ATarget)
{
    if (ALength <= 0)
        return;
    if (!FSource.seek(AFrom))
        throw EOSKTagLibraryError(QString("Unable to read the file %1").arg(FFilename));
    for (qint64 left = ALength; left > 0;) {
        const QByteArray block = FSource.read(std::min(left, CopyChunkSize));
        // An empty read before ALength bytes arrive, at end of file or on error, raises rather
        // than writing a short chunk.
        if (block.isEmpty())
            throw EOSKTagLibraryError(QString("Unable to read the file %1").arg(FFilename));
        WriteAll(ATarget, block);
        left -= block.size();
    }
}

// A short write raises at once, so Compose never goes on after a partial chunk.
void TWAVFileRewriter::WriteAll(QFile& ATarget, const QByteArray& ABytes)
{
    if (ATarget.write(ABytes) != ABytes.size())
        throw EOSKTagLibraryError(QString("Error writing WAV file %1: %2").arg(ATarget.fileName(), ATarget.errorString()));
}
