#pragma once

#include "taglib/containers/wav/RIFFChunkListUnit.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TOSKWavTag;

// Rewrites a RIFF WAVE file with some of its chunks replaced or dropped: the chunks are named
// first (ReplaceInfoList, DropID3Chunks, ...), then Write composes the whole new file under a
// temporary name and replaces the original with one rename. Every other chunk is copied in place
// with its pad byte; the RIFF size, and a streamed file's data size, are written as they really
// are; bytes after the RIFF form are kept. On any error the original is left byte for byte.
class TWAVFileRewriter
{
public:
    explicit TWAVFileRewriter(const QString& AFilename);

    bool SourceIsWave() const { return FChunks.IsWave(); }
    // The file holds an INFO list (AInfo) or an ID3v2 chunk (AID3) to drop, or has sizes to mend.
    // A fresh result without either need not be copied just to stay the same.
    bool HasChunksToDrop(bool AInfo, bool AID3) const;

    // The INFO list of ATag's fields: in place of the first INFO list, the others dropped;
    // appended at the end when the file has none.
    void ReplaceInfoList(TOSKWavTag& ATag);
    void DropInfoLists();
    // Every "id3 " chunk.
    void DropID3Chunks();
    // An ID3v2 tag as the "id3 " chunk: in place of the first one, the others dropped; appended
    // at the end when the file has none.
    void ReplaceID3Chunk(const QByteArray& ATag);

    // Raises (with the original unchanged) for files that are not RIFF WAVE, RF64 files, which are
    // never written as RIFF, damaged chunk trees, any read or write error, and a new file that
    // does not read back with the tags given to it.
    void Write(bool AModifyTime);

    // The name + "~", or for names of 256 characters or more the name with its last character
    // replaced by "~".
    static QString TemporaryName(const QString& AFilename);

private:
    struct TReplacement
    {
        QByteArray Id;
        QByteArray ListType;
        // The new body (with the list type for a list); none drops every such chunk.
        std::optional<QByteArray> Body;
        bool Placed = false;
    };

    void Replace(const QByteArray& AId, const QByteArray& AListType, std::optional<QByteArray> ABody);
    TReplacement* ReplacementFor(const TRIFFChunk& AChunk);
    void CheckWritable() const;
    void Compose(QFile& ATarget);
    void WriteChunk(QFile& ATarget, const QByteArray& AId, const QByteArray& ABody);
    void CopyChunk(QFile& ATarget, const TRIFFChunk& AChunk);
    void CopyRange(qint64 AFrom, qint64 ALength, QFile& ATarget);
    void WriteAll(QFile& ATarget, const QByteArray& ABytes);

    QString FFilename;
    QFile FSource;
    TRIFFChunkList FChunks;
    QList<TReplacement> FReplacements;
    // What the new file must hold when it is read back (TOSKRewriteReadBack).
    QStringList FMeantTags;
};
