/*
 * Reads a RIFF WAVE file's stream properties and tag positions from one walk of its chunk tree,
 * and rewrites the file when a tag is saved or deleted. LoadFromStream resets every field and has
 * TRIFFChunkList read the tree. It then takes the first fmt chunk, the first data chunk and the
 * first INFO list, and FillProperties turns the format header into the base class's properties.
 * The ID3 accessors ask the stored chunk list on each call, so they answer for the last load.
 * SaveTag and DeleteTag work on the file by name through TWAVFileRewriter and use none of the
 * loaded state.
 */
#include "taglib/containers/wav/OSKWAVFileUnit.h"

#include "taglib/containers/wav/OSKWavTagUnit.h"
#include "taglib/containers/wav/WAVFileRewriterUnit.h"
#include "taglib/model/DeviceReadUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"
#include "taglib/model/RoundingUnit.h"

#include <QIODevice>

namespace {

// The format code that makes ReadFormat take the real code from the sub-format at SubFormatOffset
// instead.
constexpr uint16_t ExtensibleFormat = 0xFFFE;
// In a WAVE_FORMAT_EXTENSIBLE format chunk the real format code opens the sub-format GUID.
constexpr qint64 SubFormatOffset = 24;

struct TProfileName
{
    uint16_t Code;
    const char* Name;
};

const TProfileName ProfileNames[] = {
    {1, "PCM/uncompressed"},      {2, "Microsoft ADPCM"}, {6, "ITU G.711 a-law"},   {7, "ITU G.711 mu-law"},
    {17, "IMA ADPCM"},            {20, "ITU G.723 ADPCM (Yamaha)"}, {49, "GSM 6.10"}, {64, "ITU G.721 ADPCM"},
    {80, "MPEG"},                 {65535, "Experimental"},
};

} // namespace

QString TOSKWAVFile::ProfileNameOf(uint16_t ACompressionCode)
{
    for (const TProfileName& entry : ProfileNames)
        if (entry.Code == ACompressionCode)
            return QString::fromLatin1(entry.Name);
    // Any code not in ProfileNames, including 0 when no fmt chunk was read.
    return "Unknown";
}

void TOSKWAVFile::LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset)
{
    TOSKAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
    // Every field is reset before the early returns, so a null stream or a non-WAVE file leaves
    // FValid false and no values from an earlier load.
    ClearProperties();
    FWaveFmtHeader = TWaveFmtHeader();
    FRIFFSize = 0;
    FValid = false;
    FLISTPosition = 0;
    FLISTSize = 0;
    FInfoListPosition = 0;
    // -1 means no data chunk was seen, which differs from a data chunk of size 0; FillProperties
    // then falls back to the RIFF size.
    FDataSize = -1;
    FChunkList = TRIFFChunkList();
    if (!AStream)
        return;
    FChunkList.Read(*AStream);
    FValid = FChunkList.IsWave();
    if (!FValid)
        return;
    // RIFFEnd counts from the file start, so subtracting the 8-byte RIFF header gives the value
    // the size field should hold. It is clamped because an RF64 form can exceed 32 bits.
    FRIFFSize = ClampedTo<uint32_t>(FChunkList.RIFFEnd() - 8);
    for (const TRIFFChunk& chunk : FChunkList.Chunks()) {
        // A SampleRate of 0 means no usable fmt chunk has been read yet, so the first one wins. A
        // first one with rate 0 can still be overwritten by a later one.
        if (chunk.HasId("fmt ") && FWaveFmtHeader.SampleRate == 0)
            ReadFormat(*AStream, chunk);
        else if (chunk.HasId("data") && FDataSize < 0)
            FDataSize = chunk.Size;
        // Several INFO lists are rare; the first is the one a rewrite keeps in place.
        else if (chunk.IsInfoList() && FInfoListPosition == 0) {
            // The 4 skips the "INFO" list type, so the position lands on the first sub-chunk.
            FInfoListPosition = chunk.BodyPosition() + 4;
            FLISTPosition = ClampedTo<uint32_t>(FInfoListPosition);
            // This LIST size still includes the 4-byte "INFO" type; TOSKWavTag::SetLISTSize
            // subtracts it again.
            FLISTSize = ClampedTo<uint32_t>(chunk.Size);
        }
    }
    FillProperties();
}

void TOSKWAVFile::ReadFormat(QIODevice& AStream, const TRIFFChunk& AChunk)
{
    // At most 40 bytes are read, which covers the 16-byte basic header and the 2-byte sub-format
    // code at offset 24.
    TOSKByteStream format(ReadUpToAt(&AStream, AChunk.BodyPosition(), std::min<qint64>(AChunk.Size, 40)));
    FWaveFmtHeader.CompressionCode = format.U16LEAt(0);
    FWaveFmtHeader.NumberOfChannels = format.U16LEAt(2);
    FWaveFmtHeader.SampleRate = format.U32LEAt(4);
    FWaveFmtHeader.AverageBytesPerSecond = format.U32LEAt(8);
    FWaveFmtHeader.BlockAlign = format.U16LEAt(12);
    FWaveFmtHeader.SignificantBytesperSample = format.U16LEAt(14);
    // Without at least 26 bytes, CompressionCode stays the extensible code.
    if (FWaveFmtHeader.CompressionCode == ExtensibleFormat && format.HasAt(SubFormatOffset, 2))
        FWaveFmtHeader.CompressionCode = format.U16LEAt(SubFormatOffset);
}

void TOSKWAVFile::FillProperties()
{
    const TWaveFmtHeader& format = FWaveFmtHeader;
    FVersion = "WAVE format";
    // Stored as count minus one: 2 channels give 1, 1 channel gives 0, and 0 channels also give 0
    // instead of wrapping.
    FChannels = format.NumberOfChannels > 0 ? ClampedTo<uint8_t>(format.NumberOfChannels - 1) : 0;
    FExists = true;
    FBitsPerSample = format.SignificantBytesperSample;
    FFileSize = FRIFFSize;
    // Bytes per second times 8 over 1000 gives kbit/s: 176400 B/s gives 1411.2, rounded to 1411.
    FBitrate = RoundToUnsigned(format.AverageBytesPerSecond * 8.0 / 1000.0);
    // The audio's length from the data chunk: the tags (an ID3v2 chunk with a cover may be large)
    // are no audio.
    const double audioBytes = FDataSize >= 0 ? static_cast<double>(FDataSize) : FRIFFSize;
    // Guards the division; with no byte rate, FDuration is not set here. Example: 1764000 data
    // bytes at 176400 B/s give 10 s.
    if (format.AverageBytesPerSecond > 0)
        FDuration = RoundToUnsigned(audioBytes / format.AverageBytesPerSecond);
    FSampleRate = format.SampleRate;
    FProfileName = ProfileNameOf(format.CompressionCode);
}

qint64 TOSKWAVFile::ID3ChunkPosition() const
{
    const QList<const TRIFFChunk*> chunks = FChunkList.ID3Chunks();
    // Only the first id3 chunk counts. -1 marks none, since 0 is a valid file position.
    return chunks.isEmpty() ? -1 : chunks.first()->BodyPosition();
}

qint64 TOSKWAVFile::ID3ChunkSize() const
{
    const QList<const TRIFFChunk*> chunks = FChunkList.ID3Chunks();
    return chunks.isEmpty() ? 0 : chunks.first()->Size;
}

void TOSKWAVFile::SaveTag(const QString& AFilename, TOSKWavTag& AWAVTag, bool AModifyTime)
{
    // The rewriter takes the file by name; nothing loaded into this object is used.
    TWAVFileRewriter rewriter(AFilename);
    rewriter.ReplaceInfoList(AWAVTag);
    rewriter.Write(AModifyTime);
}

void TOSKWAVFile::DeleteTag(const QString& AFilename, bool AModifyTime, bool ADropID3Chunks)
{
    TWAVFileRewriter rewriter(AFilename);
    // Returns without writing when the file is not WAVE or HasChunksToDrop reports nothing to
    // drop, so the file is left as it was.
    if (!rewriter.SourceIsWave() || !rewriter.HasChunksToDrop(true, ADropID3Chunks))
        return;
    rewriter.DropInfoLists();
    if (ADropID3Chunks)
        rewriter.DropID3Chunks();
    rewriter.Write(AModifyTime);
}
