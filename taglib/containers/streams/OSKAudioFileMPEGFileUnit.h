#pragma once

#include "taglib/mpeg/MPEGAnalyserHelperClassUnit.h"
#include "taglib/containers/streams/OSKAbstractFileUnit.h"

// Stream properties of MPEG audio (Layers I-III): the first confirmed frame after the ID3v2 tag
// and any zero padding, its Xing or VBRI header, and an encoder name found near the end.
class TOSKAudioFileMPEGFile : public TOSKAbstractFile
{
public:
    void LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset) override;

    uint16_t FrameSize() const { return FFrame.Size; }
    const TMPEGFrameData& Frame() const { return FFrame; }
    const TMPEGVBRData& VBR() const { return FVBR; }

protected:
    bool GetIsVBR() const override { return FVBR.Found; }
    QString GetFileType() const override { return QStringLiteral("MPEG"); }

private:
    // Bytes already read at a stream position.
    struct TReadAhead
    {
        qint64 Position = 0;
        QByteArray Bytes;
    };

    TReadAhead SkipZeroPadding(QIODevice* AStream);
    void FindFrame(QIODevice* AStream, const TReadAhead& AReadAhead, qint64 AStreamSize);
    void FillProperties();
    int32_t FramesPresent(QIODevice* AStream, qint64 AStreamSize) const;
    void CountFramesOfCutFile(QIODevice* AStream, qint64 AStreamSize);

    int32_t FID3v2Size = 0;
    TMPEGFrameData FFrame;
    TMPEGVBRData FVBR;
    qint64 FFirstFramePosition = 0;
    QString FVendorID;
};
