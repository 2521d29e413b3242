/*
 * Gives the wide-stream readers their common steps. StartLoad begins a read by emptying the base
 * and own values and then taking the file size. A reader fills the own fields,
 * CopySharedValuesToBase narrows them into the base fields, and RecalcualteBitrate sets the bit
 * rate once the tag sizes are known.
 */
#include "taglib/containers/streams/OSKWideStreamPropertiesFileUnit.h"

#include "taglib/model/RoundingUnit.h"

#include <algorithm>

bool TOSKWideStreamPropertiesFile::StartLoad(QIODevice* AStream, const QString& AFilename, int64_t AOffset)
{
    TOSKAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
    ClearProperties();
    // This runs after the base load so the own values start empty. It also zeroes FFileSize, which
    // is why the size is read only afterwards.
    ResetOwnFields();
    TOSKAbstractFile::FExists = false;
    if (!AStream)
        return false;
    FFileSize = StreamSize32(AStream);
    return true;
}

void TOSKWideStreamPropertiesFile::ResetOwnFields()
{
    FValid = false;
    FVersion = 0;
    FVersionStr.clear();
    FChannels = 0;
    FSampleRate = 0;
    FBits = 0;
    FPeakLevel = 0;
    FPeakLevelRatio = 0.0;
    FTotalSamples = 0;
    FBitrate = 0.0;
    FDuration = 0.0;
    FCompressionMode = 0;
    FCompressionModeStr.clear();
    FFormatFlags = 0;
    FHasPeakLevel = false;
    FHasSeekElements = false;
    FWavNotStored = false;
    FFileSize = 0;
}

void TOSKWideStreamPropertiesFile::CopySharedValuesToBase()
{
    TOSKAbstractFile::FChannels = static_cast<uint8_t>(FChannels);
    // A negative count would wrap to a huge unsigned value, so it is clamped to 0 first.
    TOSKAbstractFile::FBitsPerSample = static_cast<uint32_t>(std::max(FBits, 0));
    TOSKAbstractFile::FFileSize = FFileSize;
    TOSKAbstractFile::FDuration = RoundToUnsigned(FDuration);
    TOSKAbstractFile::FSampleRate = static_cast<uint32_t>(std::max(FSampleRate, 0));
}

void TOSKWideStreamPropertiesFile::RecalcualteBitrate(uint32_t AID3v2Size, uint32_t AAPE2Size, uint32_t AID3v1Size)
{
    if (FDuration > 0) {
        const double audioSize = static_cast<double>(FFileSize) - AID3v2Size - AAPE2Size - AID3v1Size;
        // Example: 1,000,000 bytes with 10,000 bytes of tags and 9.9 s give 990,000 * 8 / 9.9 /
        // 1000 = 800 kbit/s. With no duration, the previous FBitrate is kept.
        FBitrate = audioSize * 8.0 / FDuration / 1000.0;
    }
    TOSKAbstractFile::FBitrate = RoundToUnsigned(FBitrate);
}
