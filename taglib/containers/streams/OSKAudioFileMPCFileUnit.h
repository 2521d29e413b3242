#pragma once

#include "taglib/containers/streams/OSKAbstractFileUnit.h"

// Stream properties of Musepack: the SV4-SV7 header, or the packets of an SV8 stream.
class TOSKAudioFileMPCFile : public TOSKAbstractFile
{
public:
    void LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset) override;
    // Bit rate from the audio size once the tags around the stream are known.
    void RecalcualteBitrate(uint32_t AID3v2Size, uint32_t AAPE2Size, uint32_t AID3v1Size);

    bool IsSV8() const { return FIsSV8; }
    bool Valid() const { return FValid; }
    uint8_t ProfileID() const { return FProfileID; }
    uint32_t FrameCount() const { return FFrameCount; } // SV8: the sample count
    const QString& Encoder() const { return FEncoder; }
    int32_t APStart() const { return FAPStart; }
    int32_t APEnd() const { return FAPEnd; }

protected:
    bool GetIsVBR() const override { return true; }
    QString GetFileType() const override { return QStringLiteral("MPC"); }

private:
    void ReadSV7Header(QIODevice* AStream, int64_t AOffset);
    void WalkSV8Packets(QIODevice* AStream);

    QString FIntFilename;
    bool FIsSV8 = false;
    bool FValid = false;
    uint8_t FProfileID = 0;
    uint32_t FFrameCount = 0;
    QString FEncoder;
    int32_t FAPStart = -1; // first audio packet
    int32_t FAPEnd = -1;   // first other packet after the audio packets
};
