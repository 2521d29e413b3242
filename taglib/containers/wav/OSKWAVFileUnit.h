#pragma once

#include "taglib/containers/streams/OSKAbstractFileUnit.h"
#include "taglib/containers/wav/RIFFChunkListUnit.h"

#include <cstdint>

class TOSKWavTag;

// The first 16 bytes of the "fmt " chunk.
struct TWaveFmtHeader
{
    uint16_t CompressionCode = 0;
    uint16_t NumberOfChannels = 0;
    uint32_t SampleRate = 0;
    uint32_t AverageBytesPerSecond = 0;
    uint16_t BlockAlign = 0;
    uint16_t SignificantBytesperSample = 0; // the bits per sample
};

// A RIFF WAVE file: the stream properties of its format chunk, and where its INFO list and its
// ID3v2 chunk lie. SaveTag and DeleteTag rewrite it with a new INFO list or without one, keeping
// every other chunk in place.
class TOSKWAVFile : public TOSKAbstractFile
{
public:
    // Reads the chunk tree from the start of AStream (AOffset is not used: a WAV file has nothing
    // in front). Never raises.
    void LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset) override;

    // AFilename with AWAVTag as its INFO list: in place of the first INFO list, else appended.
    // Raises for files that are not RIFF WAVE, RF64 files, damaged chunk trees and write errors;
    // the original is then unchanged.
    void SaveTag(const QString& AFilename, TOSKWavTag& AWAVTag, bool AModifyTime);
    // AFilename without INFO lists (and without ID3v2 chunks when ADropID3Chunks). A file that is
    // not RIFF WAVE is left alone; otherwise as SaveTag.
    void DeleteTag(const QString& AFilename, bool AModifyTime, bool ADropID3Chunks = false);

    const TWaveFmtHeader& WaveFmtHeader() const { return FWaveFmtHeader; }
    uint32_t RIFFSize() const { return FRIFFSize; }
    bool Valid() const { return FValid; }
    bool IsRF64() const { return FChunkList.Form() == TRIFFChunkList::rfRF64; }
    // Position right after the "INFO" type of the INFO list, 0 when there is none; its LIST size.
    uint32_t LISTPosition() const { return FLISTPosition; }
    uint32_t LISTSize() const { return FLISTSize; }
    // The same position in full, for RF64 files whose INFO list lies beyond 4 GiB.
    qint64 InfoListPosition() const { return FInfoListPosition; }
    // The body of the first "id3 " chunk (an ID3v2 tag other programs write), -1 when none.
    qint64 ID3ChunkPosition() const;
    qint64 ID3ChunkSize() const;
    const TRIFFChunkList& ChunkList() const { return FChunkList; }

    static QString ProfileNameOf(uint16_t ACompressionCode);

protected:
    bool GetIsVBR() const override { return false; }
    QString GetFileType() const override { return QStringLiteral("WAV"); }

private:
    void ReadFormat(QIODevice& AStream, const TRIFFChunk& AChunk);
    void FillProperties();

    TWaveFmtHeader FWaveFmtHeader;
    uint32_t FRIFFSize = 0;
    bool FValid = false;
    uint32_t FLISTPosition = 0;
    uint32_t FLISTSize = 0;
    qint64 FInfoListPosition = 0;
    // The real length of the audio data (a streamed file's header does not tell it).
    qint64 FDataSize = -1;
    TRIFFChunkList FChunkList;
};
