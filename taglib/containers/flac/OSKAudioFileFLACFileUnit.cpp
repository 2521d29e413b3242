#include "taglib/containers/flac/OSKAudioFileFLACFileUnit.h"

#include "taglib/model/OSKByteStreamUnit.h"
#include "taglib/model/RoundingUnit.h"
#include "taglib/model/OSKReplacementFileUnit.h"
#include "taglib/model/OSKRewriteReadBackUnit.h"

#include "taglib/id3v2/OSKAudioFileID3v2TagUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"
#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentTagUnit.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <cstdio>
#include <vector>

namespace {

enum TFLACBlockType : quint8 { btStreamInfo = 0, btPadding = 1, btVorbisComment = 4, btCueSheet = 5, btPicture = 6 };

constexpr qint64 MagicAndStreamInfoSize = 42; // "fLaC", the STREAMINFO header and its 34-byte body
constexpr qint64 StreamInfoBodySize = 34;        // the fields; a block may declare more
constexpr qint64 BlockHeaderSize = 4;
constexpr quint8 LastBlockFlag = 0x80;
constexpr int NewPaddingSize = 2040;
constexpr qint64 CopyChunkSize = 1024 * 1024;

struct TBlockHeader
{
    quint8 Type = 0;
    bool Last = false;
    qint64 BodyPosition = 0;
    qint64 Length = 0;
};

constexpr quint8 LastKnownBlockType = 6;
constexpr qint64 ResyncWindow = 16 * 1024 * 1024;
constexpr qint64 CommentOverrunWindow = 64 * 1024; // how far a comment list is followed past its block

bool IsFrameSync(const QByteArray& ABytes, qint64 AAt)
{
    return AAt + 2 <= ABytes.size() && static_cast<quint8>(ABytes[AAt]) == 0xFF
           && (static_cast<quint8>(ABytes[AAt + 1]) & 0xFE) == 0xF8;
}

TBlockHeader BlockHeaderAt(const QByteArray& ABytes, qint64 AAt, qint64 ABase)
{
    TBlockHeader block;
    block.Type = static_cast<quint8>(ABytes[AAt]) & 0x7F;
    block.Last = (static_cast<quint8>(ABytes[AAt]) & LastBlockFlag) != 0;
    block.BodyPosition = ABase + AAt + BlockHeaderSize;
    block.Length = (static_cast<quint8>(ABytes[AAt + 1]) << 16) | (static_cast<quint8>(ABytes[AAt + 2]) << 8)
                   | static_cast<quint8>(ABytes[AAt + 3]);
    return block;
}

// True when the block headers from AAt on chain up to a last block that the audio's frame sync
// follows (or when the audio begins at AAt).
bool ChainReachesAudio(const QByteArray& ABytes, qint64 AAt)
{
    qint64 position = AAt;
    while (position + BlockHeaderSize <= ABytes.size()) {
        if (IsFrameSync(ABytes, position))
            return true;
        const TBlockHeader block = BlockHeaderAt(ABytes, position, 0);
        if (block.Type == btStreamInfo || block.Type > LastKnownBlockType)
            return false;
        position = block.BodyPosition + block.Length;
        if (block.Last)
            return IsFrameSync(ABytes, position);
    }
    return false;
}

// Where the chain goes on after a block whose declared length is wrong: the first place after
// ABrokenAt where a valid chain of block headers or the audio begins; -1 when there is none.
qint64 ResynchronisedPosition(QIODevice& AStream, qint64 ABrokenAt, qint64 AEnd)
{
    if (!AStream.seek(ABrokenAt))
        return -1;
    const QByteArray window = AStream.read(std::min(AEnd - ABrokenAt, ResyncWindow));
    for (qint64 candidate = 1; candidate + 2 <= window.size(); ++candidate)
        if (ChainReachesAudio(window, candidate))
            return ABrokenAt + candidate;
    return -1;
}

// Where the comment list of the Vorbis comment block ABlock ends, parsed from its body and at
// most CommentOverrunWindow bytes beyond its declared end; -1 when it does not parse there.
qint64 CommentListEnd(QIODevice& AStream, const TBlockHeader& ABlock, qint64 AEnd)
{
    if (!AStream.seek(ABlock.BodyPosition))
        return -1;
    const TOSKByteStream list(AStream.read(std::min(AEnd - ABlock.BodyPosition, ABlock.Length + CommentOverrunWindow)));
    qint64 position = 0;
    const auto skipString = [&list, &position]() {
        if (!list.HasAt(position, 4))
            return false;
        position += 4 + static_cast<qint64>(list.U32LEAt(position));
        return position <= list.Size();
    };
    if (!skipString() || !list.HasAt(position, 4))
        return -1;
    const quint32 count = list.U32LEAt(position);
    position += 4;
    for (quint32 index = 0; index < count; ++index)
        if (!skipString())
            return -1;
    return ABlock.BodyPosition + position;
}

// An old libFLAC counted some comment blocks short of their content. Such a block runs to the end
// of its comment list when a valid chain of block headers or the audio begins exactly there.
bool ExtendedToCommentListEnd(QIODevice& AStream, TBlockHeader& ABlock, qint64 AEnd)
{
    const qint64 listEnd = CommentListEnd(AStream, ABlock, AEnd);
    if (listEnd <= ABlock.BodyPosition + ABlock.Length || !AStream.seek(listEnd))
        return false;
    if (!ChainReachesAudio(AStream.read(std::min(AEnd - listEnd, ResyncWindow)), 0))
        return false;
    ABlock.Length = listEnd - ABlock.BodyPosition;
    return true;
}

// The chain of metadata blocks from the header at AFirstHeader to the one flagged last. A block
// whose declared length does not lead to a valid next header (some writers count a comment block
// short) is extended to where a valid chain or the audio begins again; AResynchronised then
// tells so. False when no such place is found (a damaged or cut file); AAfterChain is then where
// the walk stopped.
bool ReadBlockChain(QIODevice& AStream, qint64 AFirstHeader, qint64 AEnd, std::vector<TBlockHeader>& ABlocks,
                    qint64& AAfterChain, bool* AResynchronised = nullptr)
{
    qint64 position = AFirstHeader;
    for (;;) {
        AAfterChain = position;
        if (position + BlockHeaderSize > AEnd || !AStream.seek(position))
            return false;
        const QByteArray header = AStream.read(BlockHeaderSize);
        if (header.size() != BlockHeaderSize)
            return false;
        TBlockHeader block = BlockHeaderAt(header, 0, position);
        if (block.Type == btVorbisComment && !ABlocks.empty() && ExtendedToCommentListEnd(AStream, block, AEnd)
            && AResynchronised)
            *AResynchronised = true;
        const bool plausible = (ABlocks.empty() || (block.Type != btStreamInfo && block.Type <= LastKnownBlockType))
                               && block.BodyPosition + block.Length <= AEnd;
        if (!plausible) {
            const qint64 resumed = ABlocks.empty() ? -1 : ResynchronisedPosition(AStream, position, AEnd);
            if (resumed < 0)
                return false;
            ABlocks.back().Length = resumed - ABlocks.back().BodyPosition;
            if (AResynchronised)
                *AResynchronised = true;
            if (!AStream.seek(resumed) || !IsFrameSync(AStream.peek(2), 0)) {
                position = resumed;
                continue;
            }
            AAfterChain = resumed;
            return true;
        }
        ABlocks.push_back(block);
        position = block.BodyPosition + block.Length;
        if (block.Last) {
            AAfterChain = position;
            return true;
        }
    }
}

QByteArray BlockHeaderBytes(quint8 AType, bool ALast, qint64 ALength)
{
    QByteArray header(4, '\0');
    header[0] = static_cast<char>(AType | (ALast ? LastBlockFlag : 0));
    header[1] = static_cast<char>((ALength >> 16) & 0xFF);
    header[2] = static_cast<char>((ALength >> 8) & 0xFF);
    header[3] = static_cast<char>(ALength & 0xFF);
    return header;
}

// One metadata block as it will be written.
struct TNewBlock
{
    quint8 Type = 0;
    QByteArray Body;
};

QByteArray ReadExactly(QIODevice& AStream, qint64 APosition, qint64 ALength, const QString& AFilename)
{
    if (!AStream.seek(APosition))
        throw EOSKTagLibraryError(QString("Unable to read the file %1").arg(AFilename));
    const QByteArray bytes = AStream.read(ALength);
    if (bytes.size() != ALength)
        throw EOSKTagLibraryError(QString("Unable to read the file %1").arg(AFilename));
    return bytes;
}

// The vendor of the file's first comment block, or "".
QByteArray VendorOfFile(QIODevice& ASource, const std::vector<TBlockHeader>& ABlocks, const QString& AFilename)
{
    for (const TBlockHeader& block : ABlocks) {
        if (block.Type != btVorbisComment || block.Length < 4)
            continue;
        TOSKByteStream body(ReadExactly(ASource, block.BodyPosition, block.Length, AFilename));
        const quint32 length = body.ReadLittleEndian32();
        return length <= body.Remaining() ? body.ReadBytes(length) : QByteArray();
    }
    return QByteArray();
}

// The metadata that follows STREAMINFO in the rewritten file, in order.
std::vector<TNewBlock> NewMetadataBlocks(QIODevice& ASource, const std::vector<TBlockHeader>& AOldBlocks,
                                         TOSKAudioFileVorbisCommentTag& ATag, bool AOriginalHasPadding,
                                         bool AOriginalHasUnknownBlocks, const QString& AFilename)
{
    std::vector<TNewBlock> blocks;
    const QByteArray comments = ATag.SaveToBytes();
    if (comments.size() > TOSKAudioFileFLACFile::LargestBlockBody)
        throw EOSKTagLibraryError(
            QString("The Vorbis comments for %1 need %2 bytes; a FLAC metadata block holds at most %3")
                .arg(AFilename)
                .arg(comments.size())
                .arg(TOSKAudioFileFLACFile::LargestBlockBody));
    blocks.push_back({btVorbisComment, comments});

    TVorbisCommentTagIterator* iterator = ATag.VorbisIterator();
    for (int index = 0; index < iterator->APICCount(); ++index) {
        TFLACPicture* picture = iterator->APICFrame(index);
        if (picture->GetFrameSize() > TOSKAudioFileFLACFile::LargestBlockBody)
            throw EOSKTagLibraryError(
                QString("Picture %1 for %2 needs %3 bytes; a FLAC metadata block holds at most %4")
                    .arg(index + 1)
                    .arg(AFilename)
                    .arg(picture->GetFrameSize())
                    .arg(TOSKAudioFileFLACFile::LargestBlockBody));
        TOSKByteStream block;
        picture->SaveToStream(block);
        blocks.push_back({btPicture, block.Data().mid(BlockHeaderSize)});
    }

    if (AOriginalHasPadding || ATag.HasPictures())
        blocks.push_back({btPadding, QByteArray(NewPaddingSize, '\0')});

    if (AOriginalHasUnknownBlocks)
        for (const TBlockHeader& old : AOldBlocks)
            if (old.Type != btStreamInfo && old.Type != btPadding && old.Type != btVorbisComment
                && old.Type != btPicture)
                blocks.push_back({old.Type, ReadExactly(ASource, old.BodyPosition, old.Length, AFilename)});
    return blocks;
}

void WriteAll(QFile& AFile, const QByteArray& ABytes)
{
    if (AFile.write(ABytes) != ABytes.size())
        throw EOSKTagLibraryError(QString("Error writing FLAC file %1: %2").arg(AFile.fileName(), AFile.errorString()));
}

void CopyRange(QIODevice& ASource, qint64 AFrom, qint64 ATo, QFile& ATarget, const QString& AFilename)
{
    if (!ASource.seek(AFrom))
        throw EOSKTagLibraryError(QString("Unable to read the file %1").arg(AFilename));
    for (qint64 left = ATo - AFrom; left > 0;) {
        const QByteArray chunk = ASource.read(std::min(left, CopyChunkSize));
        if (chunk.isEmpty())
            throw EOSKTagLibraryError(QString("Unable to read the file %1").arg(AFilename));
        WriteAll(ATarget, chunk);
        left -= chunk.size();
    }
}

} // namespace

// --- Reading

void TOSKAudioFileFLACFile::LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset)
{
    TOSKAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
    ClearProperties();
    FNumberOfUnknownBlocks = 0;
    FHasUnknownBlocks = false;
    FRawDataStart = 0;
    FPictureOffsets.clear();
    FVorbisCommentsOffset = -1;
    FVorbisCommentsLength = 0;
    FPaddingOffset = -1;
    FSamples = 0;
    FHeaderFound = false;
    if (!AStream || AOffset < 0 || !AStream->seek(AOffset))
        return;
    const QByteArray header = AStream->read(MagicAndStreamInfoSize);
    FFileSize = StreamSize32(AStream);
    FHeaderFound = header.startsWith("fLaC");
    if (!FHeaderFound || header.size() < MagicAndStreamInfoSize)
        return;
    ReadStreamInfo(header);
    WalkBlocks(AStream, AOffset + 4);
}

void TOSKAudioFileFLACFile::ReadStreamInfo(const QByteArray& AHeader)
{
    auto byte = [&AHeader](int AIndex) { return static_cast<uint64_t>(static_cast<quint8>(AHeader[AIndex])); };
    FSampleRate = static_cast<uint32_t>((byte(18) << 12) | (byte(19) << 4) | (byte(20) >> 4));
    FChannels = static_cast<uint8_t>(((byte(20) >> 1) & 0x07) + 1);
    FBitsPerSample = static_cast<uint32_t>((((byte(20) & 0x01) << 4) | (byte(21) >> 4)) + 1);
    FSamples = static_cast<int64_t>(((byte(21) & 0x0F) << 32) | (byte(22) << 24) | (byte(23) << 16) | (byte(24) << 8)
                                    | byte(25));
    FProfileName = "FLAC";
    FVersion = "FLAC";
    FDuration = FSampleRate == 0 ? 0 : static_cast<uint32_t>(FSamples / FSampleRate);
    FBitrate = FDuration == 0 ? 0 : static_cast<uint32_t>(static_cast<uint64_t>(FFileSize) * 8 / FDuration / 1000);
}

void TOSKAudioFileFLACFile::WalkBlocks(QIODevice* AStream, qint64 AFirstHeader)
{
    std::vector<TBlockHeader> blocks;
    qint64 afterChain = 0;
    FChainResynchronised = false;
    const bool complete =
        ReadBlockChain(*AStream, AFirstHeader, AStream->size(), blocks, afterChain, &FChainResynchronised);
    for (size_t index = 1; index < blocks.size(); ++index) {
        const TBlockHeader& block = blocks[index];
        switch (block.Type) {
        case btPicture:
            FPictureOffsets.append(block.BodyPosition);
            break;
        case btVorbisComment:
            // A file with several comment blocks is read as other players read it: the first counts.
            if (FVorbisCommentsOffset < 0) {
                FVorbisCommentsOffset = block.BodyPosition;
                FVorbisCommentsLength = block.Length;
            }
            break;
        case btPadding:
            FPaddingOffset = block.BodyPosition;
            break;
        case btCueSheet:
            // Read for the album's tracks; on a rewrite it is kept like any other block.
            if (FCueSheetBlock.isEmpty() && AStream->seek(block.BodyPosition))
                FCueSheetBlock = AStream->read(block.Length);
            FHasUnknownBlocks = true;
            ++FNumberOfUnknownBlocks;
            break;
        default:
            FHasUnknownBlocks = true;
            ++FNumberOfUnknownBlocks;
            break;
        }
    }
    FRawDataStart = static_cast<uint32_t>(afterChain);
    FExists = complete;
    // The audio's average: the frames after the metadata (pictures are no audio) over the exact
    // length, not the whole file over whole seconds.
    const double seconds = FSampleRate == 0 ? 0.0 : static_cast<double>(FSamples) / FSampleRate;
    if (seconds > 0 && afterChain > 0 && afterChain < static_cast<qint64>(FFileSize))
        FBitrate = RoundToUnsigned((static_cast<double>(FFileSize) - afterChain) * 8.0 / seconds / 1000.0);
}

// --- Rewriting

QString TOSKAudioFileFLACFile::TemporaryName(const QString& AFilename)
{
    if (AFilename.length() < 256)
        return AFilename + "~";
    return AFilename.left(AFilename.length() - 1) + "~";
}

void TOSKAudioFileFLACFile::SaveTag(const QString& AFilename, TOSKAudioFileVorbisCommentTag* AVorbisTag,
                                   bool AHasID3v1, bool AOriginalHasPadding, bool AOriginalHasUnknownBlocks,
                                   uint32_t AOriginalRawDataStart, int ANumberOfUnknownBlocks, bool AModifyTime)
{
    // The chain is walked afresh below; the unknown blocks and the audio are taken from where
    // that walk finds them, which for an unchanged file is where the load found them.
    Q_UNUSED(AOriginalRawDataStart);
    Q_UNUSED(ANumberOfUnknownBlocks);
    if (!AVorbisTag)
        throw EOSKTagLibraryError(QString("File %1 does not contain a valid FLAC meta-block").arg(AFilename));
    AVorbisTag->SetIsFLAC(true);

    QFile source(AFilename);
    if (!source.open(QIODevice::ReadOnly))
        throw EOSKTagLibraryError(QString("Unable to open the file %1: %2").arg(AFilename, source.errorString()));
    int id3v2Size = 0;
    if (!TOSKAudioFileID3v2TagClass::ID3v2TagExists(source, id3v2Size))
        id3v2Size = 0;
    qint64 sourceEnd = source.size();
    if (AHasID3v1 && sourceEnd >= 128 && source.seek(sourceEnd - 128) && source.read(3) == "TAG")
        sourceEnd -= 128;

    if (!source.seek(id3v2Size))
        throw EOSKTagLibraryError(QString("File %1 does not contain a valid FLAC header").arg(AFilename));
    const QByteArray magic = source.read(MagicAndStreamInfoSize);
    if (magic.size() < MagicAndStreamInfoSize || !magic.startsWith("fLaC"))
        throw EOSKTagLibraryError(QString("File %1 does not contain a valid FLAC header").arg(AFilename));
    std::vector<TBlockHeader> oldBlocks;
    qint64 rawDataStart = 0;
    bool resynchronised = false;
    if (!ReadBlockChain(source, id3v2Size + 4, sourceEnd, oldBlocks, rawDataStart, &resynchronised)
        || oldBlocks.empty() || oldBlocks.front().Type != btStreamInfo
        || oldBlocks.front().Length < StreamInfoBodySize)
        throw EOSKTagLibraryError(QString("File %1 does not contain a valid FLAC meta-block").arg(AFilename));
    if (resynchronised)
        throw EOSKTagLibraryError(
            QString("The FLAC metadata blocks of %1 are damaged (a block's length is wrong); the file is not "
                    "rewritten, so that no block that could not be read is lost")
                .arg(AFilename));

    const QByteArray vendor = VendorOfFile(source, oldBlocks, AFilename);
    if (!vendor.isEmpty())
        AVorbisTag->SetVendorName(vendor);
    const std::vector<TNewBlock> blocks = NewMetadataBlocks(source, oldBlocks, *AVorbisTag, AOriginalHasPadding,
                                                            AOriginalHasUnknownBlocks, AFilename);

    const QString temporary = TemporaryName(AFilename);
    TOSKReplacementFile target(AFilename, temporary);
    if (!target.Create())
        throw EOSKTagLibraryError(QString("Error writing FLAC file %1: %2").arg(temporary, target.errorString()));
    target.SetMeantTags(TOSKRewriteReadBack::Entries(*AVorbisTag));
    // STREAMINFO is copied as long as its header says (a longer block is valid FLAC), and it is no
    // longer the last block: blocks always follow it now.
    const TBlockHeader& streamInfo = oldBlocks.front();
    WriteAll(target, QByteArray("fLaC"));
    WriteAll(target, BlockHeaderBytes(btStreamInfo, false, streamInfo.Length));
    WriteAll(target, ReadExactly(source, streamInfo.BodyPosition, streamInfo.Length, AFilename));
    for (size_t index = 0; index < blocks.size(); ++index) {
        const bool last = index + 1 == blocks.size();
        WriteAll(target, BlockHeaderBytes(blocks[index].Type, last, blocks[index].Body.size()));
        WriteAll(target, blocks[index].Body);
    }
    CopyRange(source, rawDataStart, sourceEnd, target, AFilename);
    source.close();
    // One rename replaces the original, so that there is never a moment without the file.
    if (!target.Commit(QFile::permissions(AFilename), AModifyTime ? QDateTime() : QFileInfo(AFilename).lastModified()))
        throw EOSKTagLibraryError(QString("Error writing FLAC file %1: %2").arg(AFilename, target.errorString()));
}
