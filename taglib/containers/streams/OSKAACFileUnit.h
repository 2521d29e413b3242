#pragma once

#include "taglib/containers/streams/OSKAbstractFileUnit.h"

class TOSKByteStream;

// Stream properties of raw AAC: an ADIF header, or up to 1000 ADTS frames averaged.
class TOSKAACFile : public TOSKAbstractFile
{
public:
    void LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset) override;

    uint8_t HeaderTypeID() const { return FHeaderTypeID; }       // 0 unknown, 1 ADIF, 2 ADTS
    uint8_t MPEGVersionID() const { return FMPEGVersionID; }     // 0 unknown, 1 MPEG-2, 2 MPEG-4
    uint8_t ProfileID() const { return FProfileID; }
    uint8_t BitRateTypeID() const { return FBitRateTypeID; }     // 0 unknown, 1 CBR, 2 VBR
    int32_t BitRateInBits() const { return FBitRate; }           // bit/s
    int32_t TotalFrames() const { return FTotalFrames; }

protected:
    bool GetIsVBR() const override { return FBitRateTypeID == BitRateTypeVBR; }
    QString GetFileType() const override { return QStringLiteral("AAC"); }

private:
    static constexpr uint8_t BitRateTypeVBR = 2;

    static qint64 FirstADTSFrameFrom(QIODevice* AStream, qint64 APosition);
    void ReadADIF(const TOSKByteStream& AHeader);
    void ReadADTS(QIODevice* AStream, int64_t AOffset);
    void Finish(QIODevice* AStream, qint64 AStreamStart);

    // The reader's own copies; they shadow the base fields of the same names and are copied
    // into them at the end of the read.
    int32_t FFileSize = 0;
    uint8_t FHeaderTypeID = 0;
    uint8_t FMPEGVersionID = 0;
    uint8_t FProfileID = 0;
    uint8_t FChannels = 0;
    int32_t FSampleRate = 0;
    int32_t FBitRate = 0; // bit/s
    uint8_t FBitRateTypeID = 0;
    int32_t FTotalFrames = 0;
};
