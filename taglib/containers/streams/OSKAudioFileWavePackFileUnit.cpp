/*
 * Reads WavPack properties from the first block at the given offset. It locates the RIFF header
 * kept in that block's metadata and walks the chunks from there. The fmt chunk sets format,
 * channels, rate, bits and a first bit rate, and marks the file valid. A data chunk after it leads
 * to the wvpk block header, which gives the sample count, version, channels and, for hybrid
 * streams, a bit rate. Finish then publishes the values to the abstract file.
 */
#include "taglib/containers/streams/OSKAudioFileWavePackFileUnit.h"

#include "taglib/model/DeviceReadUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"
#include "taglib/model/RoundingUnit.h"

#include <QIODevice>

#include <algorithm>

namespace {

constexpr qint64 BlockHeaderSize = 32;
constexpr qint64 FirstMetadataOffset = 34; // block header and a short metadata header
// The low six bits of a metadata id give its kind, and bit 7 makes the size three bytes instead of
// one.
constexpr uint8_t MetadataIdMask = 0x3F;
constexpr uint8_t MetadataRiffHeader = 0x21;
constexpr uint8_t MetadataLarge = 0x80;
constexpr uint32_t FlagMono = 1u << 2;
constexpr uint32_t FlagHybrid = 1u << 3;

} // namespace

void TOSKAudioFileWavePackFile::ResetOwnFields()
{
    // This chains to the base, so the wide fields are cleared together with the two own fields.
    TOSKWideStreamPropertiesFile::ResetOwnFields();
    FFormatTag = 0;
    FAverageBytesPerSecond = 0;
}

void TOSKAudioFileWavePackFile::LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset)
{
    if (!StartLoad(AStream, AFilename, AOffset))
        return;
    WalkWavChunks(AStream, AOffset);
    TOSKAbstractFile::FExists = FValid;
    if (FValid)
        Finish();
}

// The WAV header is the RIFF-header metadata of the first block. Older encoders write it as the
// first metadata (34 bytes after the block start); newer ones may put other metadata (such as
// the source file's extension) before it, so the metadata list is walked to find it.
qint64 TOSKAudioFileWavePackFile::LocateWavHeader(QIODevice* AStream, int64_t AOffset) const
{
    const qint64 fallback = AOffset + FirstMetadataOffset;
    const TOSKByteStream blockHeader(ReadUpToAt(AStream, AOffset, BlockHeaderSize));
    if (!blockHeader.MatchesAt(0, "wvpk"))
        return fallback;
    // The size field leaves out the first eight bytes; at most 1 MiB of the block is read for the
    // walk.
    const qint64 blockLength = 8 + static_cast<qint64>(blockHeader.U32LEAt(4));
    TOSKByteStream block(ReadUpToAt(AStream, AOffset, std::min<qint64>(blockLength, 1 << 20)));
    block.Seek(BlockHeaderSize);
    while (block.Ok() && block.Remaining() >= 2) {
        const uint8_t id = block.ReadU8();
        qint64 words = block.ReadU8();
        if (id & MetadataLarge) {
            words |= static_cast<qint64>(block.ReadU8()) << 8;
            words |= static_cast<qint64>(block.ReadU8()) << 16;
        }
        // A first item with id 0x21 puts the data at 32 + 2 = 34, the same as the fallback. A
        // truncated read also falls back.
        if ((id & MetadataIdMask) == MetadataRiffHeader)
            return block.Ok() ? AOffset + block.Position() : fallback;
        // Sizes count 16-bit words; an odd-sized item still occupies whole words.
        block.Skip(words * 2);
    }
    return fallback;
}

void TOSKAudioFileWavePackFile::WalkWavChunks(QIODevice* AStream, int64_t AOffset)
{
    const qint64 riffStart = LocateWavHeader(AStream, AOffset);
    const TOSKByteStream riff(ReadUpToAt(AStream, riffStart, 12));
    if (!riff.MatchesAt(0, "RIFF") || !riff.MatchesAt(8, "WAVE"))
        return;

    const qint64 streamSize = AStream->size();
    bool formatSeen = false;
    while (AStream->pos() < streamSize) {
        TOSKByteStream chunk(ReadUpTo(AStream, 8));
        const QByteArray id = chunk.ReadBytes(4);
        const uint32_t size = chunk.ReadU32LE();
        if (!chunk.Ok() || size == 0)
            return;
        const qint64 dataStart = AStream->pos();
        if (id == "fmt " && size > 15) {
            if (!ReadFormatChunk(AStream))
                return;
            formatSeen = true;
        } else if (id == "data" && formatSeen) {
            ReadBlockHeader(AStream, AOffset, size);
            return;
        }
        // Every chunk, fmt included, is left by seeking to its declared end, which skips any fmt
        // bytes past the 16 that were read.
        if (!SeekWithin(AStream, dataStart + size))
            return;
    }
}

bool TOSKAudioFileWavePackFile::ReadFormatChunk(QIODevice* AStream)
{
    TOSKByteStream format(ReadUpTo(AStream, 16));
    if (format.Size() < 16)
        return false;
    FFormatTag = format.ReadU16LE();
    FChannels = format.ReadU16LE();
    FSampleRate = static_cast<int32_t>(format.ReadU32LE());
    FAverageBytesPerSecond = format.ReadU32LE();
    format.Skip(2); // block align
    FBits = format.ReadU16LE();
    FValid = true;
    // Dividing bytes per second by 125 gives kilobits per second, so 176,400 bytes/s gives 1411.2.
    FBitrate = FAverageBytesPerSecond / 125.0;
    return true;
}

// The stream's own block header gives the true sample count, the channels and the mode; without
// one the length of the stored data chunk is all there is.
void TOSKAudioFileWavePackFile::ReadBlockHeader(QIODevice* AStream, int64_t AOffset, uint32_t ADataSize)
{
    const qint64 afterChunkHeader = AStream->pos();
    TOSKByteStream header(ReadUpTo(AStream, BlockHeaderSize));
    // When the bytes after the data chunk header are not a block, the header is read at the block
    // start and the position is restored.
    if (!header.MatchesAt(0, "wvpk")) {
        header = TOSKByteStream(ReadUpToAt(AStream, AOffset, BlockHeaderSize));
        SeekWithin(AStream, afterChunkHeader);
    }
    if (header.MatchesAt(0, "wvpk") && header.Size() == BlockHeaderSize) {
        FValid = true;
        const uint32_t blockSize = header.U32LEAt(4);
        FVersion = header.U16LEAt(8);
        FTotalSamples = header.U32LEAt(12);
        const uint32_t flags = header.U32LEAt(24);
        // The mono flag overrides the fmt channel count; any other stream counts as two channels.
        FChannels = (flags & FlagMono) ? 1 : 2;
        if (FSampleRate > 0) {
            FDuration = static_cast<double>(FTotalSamples) / FSampleRate;
            // Only hybrid streams get a new bit rate, from the file size minus the block size over
            // the duration; 441,000 samples at 44,100 Hz make 10 s.
            if (FDuration > 0 && (flags & FlagHybrid))
                FBitrate = (static_cast<double>(FFileSize) - blockSize) * 8.0 / (FDuration * 1000.0);
        }
        return;
    }
    // A 1,764,000-byte chunk at 176,400 bytes/s gives 10 s, and no more bytes count than remain
    // after the chunk header.
    const qint64 bytesLeft = std::max<qint64>(AStream->size() - afterChunkHeader, 0);
    if (FAverageBytesPerSecond != 0)
        FDuration = static_cast<double>(std::min<qint64>(ADataSize, bytesLeft)) / FAverageBytesPerSecond;
}

void TOSKAudioFileWavePackFile::Finish()
{
    // The text version is always v. 4, and the block's version number becomes the profile name in
    // decimal.
    TOSKAbstractFile::FVersion = QString::asprintf("WavePack (v. %d)", 4);
    CopySharedValuesToBase();
    TOSKAbstractFile::FProfileName = QString::number(FVersion);
    TOSKAbstractFile::FBitrate = RoundToUnsigned(FBitrate);
}
