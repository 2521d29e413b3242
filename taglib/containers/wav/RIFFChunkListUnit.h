#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// One chunk of a RIFF WAVE file as it lies in the file: its 8-byte header, then its body, then a
// pad byte when the body's size is odd.
struct TRIFFChunk
{
    QByteArray Id;
    qint64 HeaderPosition = 0;
    // The size the header declares, and the body's real length (they differ for the data chunk
    // of a streamed file, whose header was never filled in, and for an RF64 data chunk).
    quint32 DeclaredSize = 0;
    qint64 Size = 0;
    // The list type of a LIST chunk ("INFO", "adtl"), else empty.
    QByteArray ListType;
    // The pad byte after an odd body is present (some writers leave it out).
    bool HasPadByte = true;

    qint64 BodyPosition() const { return HeaderPosition + 8; }
    qint64 End() const { return BodyPosition() + Size + ((Size & 1) && HasPadByte ? 1 : 0); }
    // Compared case-insensitively, as other programs write "fmt " and "id3 " in either case.
    bool HasId(const char* AId) const;
    bool IsInfoList() const;
};

// The chunk tree of a RIFF WAVE (or RF64/BW64) file, walked once by Read. Damaged files are read
// as far as they make sense: the walk never looks outside the file, and a tree it could not follow
// to its end is marked Damaged so that nobody rewrites it (a rewrite would lose what was not
// understood).
class TRIFFChunkList
{
public:
    enum TForm { rfNone, rfRIFF, rfRF64 };

    // Walks the file from AStream's start. Never raises.
    void Read(QIODevice& AStream);

    TForm Form() const { return FForm; }
    bool IsWave() const { return FForm != rfNone; }
    // The RIFF size field as the file holds it.
    quint32 DeclaredRIFFSize() const { return FDeclaredRIFFSize; }
    // Where the RIFF form really ends: the declared end, or the file's end when the declared size
    // was 0, reached past the file, or did not cover the chunks (a streamed file or a writer that
    // forgot to update it).
    qint64 RIFFEnd() const { return FRIFFEnd; }
    bool RIFFSizeWasWrong() const { return FRIFFSizeWasWrong; }
    // Bytes after the RIFF form (an ID3v1 tag or junk other programs appended); kept on rewrites.
    qint64 TrailingBytes() const { return FFileSize - FRIFFEnd; }
    qint64 FileSize() const { return FFileSize; }
    bool Damaged() const { return !FProblem.isEmpty(); }
    // Why the tree is damaged, for the error a refused rewrite raises.
    const QString& Problem() const { return FProblem; }

    const QList<TRIFFChunk>& Chunks() const { return FChunks; }
    // The first chunk with that id (case-insensitive), or nullptr.
    const TRIFFChunk* Find(const char* AId) const;
    // Chunks that hold an ID3v2 tag ("id3 " and "ID3 "), in file order.
    QList<const TRIFFChunk*> ID3Chunks() const;

private:
    void ReadRF64Sizes(QIODevice& AStream);
    // Walks chunk headers from APosition while they lie before ALimit; returns where it stopped.
    qint64 Walk(QIODevice& AStream, qint64 APosition, qint64 ALimit, bool AExtendLimit);
    // A streamed file's data chunk runs to the end of the file whatever its header says.
    qint64 RealBodySize(const QByteArray& AId, quint32 ADeclared, qint64 ABodyPosition) const;
    bool PadByteMissing(QIODevice& AStream, const TRIFFChunk& AChunk) const;

    TForm FForm = rfNone;
    quint32 FDeclaredRIFFSize = 0;
    qint64 FRIFFEnd = 0;
    qint64 FFileSize = 0;
    bool FRIFFSizeWasWrong = false;
    // RF64: the sizes of the "ds64" chunk stand in for the 32-bit fields set to 0xFFFFFFFF.
    qint64 FRF64RIFFSize = -1;
    qint64 FRF64DataSize = -1;
    QString FProblem;
    QList<TRIFFChunk> FChunks;
};
