#pragma once

#include "taglib/containers/OSKAbstractFileUnit.h"

// Stream properties of WavPack 4 and later: the WAV header the encoder keeps in the metadata of
// the first block, and the block header for the sample count, channels and mode.
class TOSKAudioFileWavePackFile : public TOSKAbstractFile
{
public:
    void LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset) override;
    // Bit rate from the audio size once the tags around the stream are known.
    void RecalcualteBitrate(uint32_t AID3v2Size, uint32_t AAPE2Size, uint32_t AID3v1Size);

    bool Valid() const { return FValid; }
    int32_t StreamVersion() const { return FVersion; }
    int32_t Bits() const { return FBits; }
    int64_t TotalSamples() const { return FTotalSamples; }
    double ExactDuration() const { return FDuration; }
    int32_t FormatTag() const { return FFormatTag; }

protected:
    bool GetIsVBR() const override { return true; }
    QString GetFileType() const override { return QStringLiteral("APE"); }

private:
    void ResetOwnFields();
    qint64 LocateWavHeader(QIODevice* AStream, int64_t AOffset) const;
    void WalkWavChunks(QIODevice* AStream, int64_t AOffset);
    bool ReadFormatChunk(QIODevice* AStream);
    void ReadBlockHeader(QIODevice* AStream, int64_t AOffset, uint32_t ADataSize);
    void Finish();

    // The reader's own, wider copies of the values; they shadow the base fields of the same
    // names and are copied into them at the end of a successful read.
    bool FValid = false;
    int32_t FVersion = 0; // the block header's version (0x410 for 4.16)
    QString FVersionStr;
    int32_t FChannels = 0;
    int32_t FSampleRate = 0;
    int32_t FBits = 0;
    uint32_t FPeakLevel = 0;
    double FPeakLevelRatio = 0.0;
    int64_t FTotalSamples = 0;
    double FBitrate = 0.0;
    double FDuration = 0.0; // seconds
    int32_t FCompressionMode = 0;
    QString FCompressionModeStr;
    int32_t FFormatFlags = 0;
    bool FHasPeakLevel = false;
    bool FHasSeekElements = false;
    bool FWavNotStored = false;
    uint32_t FFileSize = 0;
    int32_t FFormatTag = 0;
    uint32_t FAverageBytesPerSecond = 0;
};
