/*
 * Declares the Monkey's Audio reader. Its loader fills the wide stream-property fields and its own
 * header fields. The accessors expose the version text, the compression level and name, and the
 * format flags split out of the header.
 */
#pragma once

#include "taglib/containers/streams/OSKWideStreamPropertiesFileUnit.h"

// Stream properties of Monkey's Audio: the old header (before version 3.98) or the descriptor
// and header of newer files.
class TOSKAudioFileMonkeyFile : public TOSKWideStreamPropertiesFile
{
public:
    void LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset) override;

    const QString& VersionStr() const { return FVersionStr; }
    // This is the raw level; the named levels are multiples of 1000.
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
    bool ReadOldHeader(QIODevice* AStream);
    bool ReadDescriptorAndHeader(QIODevice* AStream);
    void Finish();
};
