#pragma once

#include "taglib/containers/streams/OSKWideStreamPropertiesFileUnit.h"

// Stream properties of WavPack 4 and later: the WAV header the encoder keeps in the metadata of
// the first block, and the block header for the sample count, channels and mode.
class TOSKAudioFileWavePackFile : public TOSKWideStreamPropertiesFile
{
public:
    void LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset) override;

    int32_t FormatTag() const { return FFormatTag; }

protected:
    bool GetIsVBR() const override { return true; }
    QString GetFileType() const override { return QStringLiteral("APE"); }
    void ResetOwnFields() override;

private:
    qint64 LocateWavHeader(QIODevice* AStream, int64_t AOffset) const;
    void WalkWavChunks(QIODevice* AStream, int64_t AOffset);
    bool ReadFormatChunk(QIODevice* AStream);
    void ReadBlockHeader(QIODevice* AStream, int64_t AOffset, uint32_t ADataSize);
    void Finish();

    int32_t FFormatTag = 0;
    uint32_t FAverageBytesPerSecond = 0;
};
