#pragma once

#include "taglib/containers/streams/OSKAbstractFileUnit.h"

// Base of the stream readers that keep their own, wider copies of the values (Monkey's Audio and
// WavPack). The copies shadow the base fields of the same names; a reader fills them and copies
// them into the base at the end of a successful read.
class TOSKWideStreamPropertiesFile : public TOSKAbstractFile
{
public:
    // Bit rate from the audio size once the tags around the stream are known.
    void RecalcualteBitrate(uint32_t AID3v2Size, uint32_t AAPE2Size, uint32_t AID3v1Size);

    bool Valid() const { return FValid; }
    int32_t StreamVersion() const { return FVersion; }
    int32_t Bits() const { return FBits; }
    int64_t TotalSamples() const { return FTotalSamples; }
    double ExactDuration() const { return FDuration; }

protected:
    // The start every load shares: the base load, every value emptied (the base's and the own),
    // Exists false and the own file size taken from the stream. False when there is no stream.
    bool StartLoad(QIODevice* AStream, const QString& AFilename, int64_t AOffset);
    // The own values back to false, 0 and empty; a reader with values of its own adds them.
    virtual void ResetOwnFields();
    // Copies channels, bits per sample, file size, the rounded duration and the sample rate into
    // the base fields.
    void CopySharedValuesToBase();

    bool FValid = false;
    int32_t FVersion = 0; // the stream's version number (Monkey's Audio 3.99: 3990, WavPack 4.16: 0x410)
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
