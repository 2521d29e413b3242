#pragma once

#include "taglib/containers/OSKAbstractFileUnit.h"

// Stream properties of Monkey's Audio: the old header (before version 3.98) or the descriptor
// and header of newer files.
class TOSKAudioFileMonkeyFile : public TOSKAbstractFile
{
public:
    void LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset) override;
    // Bit rate from the audio size once the tags around the stream are known.
    void RecalcualteBitrate(uint32_t AID3v2Size, uint32_t AAPE2Size, uint32_t AID3v1Size);

    bool Valid() const { return FValid; }
    int32_t StreamVersion() const { return FVersion; }
    const QString& VersionStr() const { return FVersionStr; }
    int32_t Bits() const { return FBits; }
    int64_t TotalSamples() const { return FTotalSamples; }
    double ExactDuration() const { return FDuration; }
    int32_t CompressionMode() const { return FCompressionMode; }
    const QString& CompressionModeStr() const { return FCompressionModeStr; }
    int32_t FormatFlags() const { return FFormatFlags; }
    bool HasPeakLevel() const { return FHasPeakLevel; }
    uint32_t PeakLevel() const { return FPeakLevel; }
    bool HasSeekElements() const { return FHasSeekElements; }
    bool WavNotStored() const { return FWavNotStored; }

protected:
    bool GetIsVBR() const override { return true; }
    QString GetFileType() const override { return QStringLiteral("APE"); }

private:
    void ResetOwnFields();
    bool ReadOldHeader(QIODevice* AStream);
    bool ReadDescriptorAndHeader(QIODevice* AStream);
    void Finish();

    // The reader's own, wider copies of the values; they shadow the base fields of the same
    // names and are copied into them at the end of a successful read.
    bool FValid = false;
    int32_t FVersion = 0; // the stream's version number (3990 for 3.99)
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
};
