#pragma once

#include "taglib/id3v2/frames/OSKAudioFileID3v2BaseFrameUnit.h"

// The play counter (PCNT): four bytes, whatever size the frame claims.
class TOSKID3v2PCNTField : public TOSKID3v2BaseTagField
{
public:
    using TOSKID3v2BaseTagField::TOSKID3v2BaseTagField;
    explicit TOSKID3v2PCNTField(quint32 ACounter);

    bool GetExists() const override { return FCounter != 0; }
    void Clear() override { FCounter = 0; }
    // Reads exactly four bytes from the tag's stream.
    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    QString ToString() const override;
    QString ClassName() const override { return "TOSKID3v2PCNTField"; }
    void UpdateFrameSize(TID3v2TagModes ATagModes) override;

    quint32 Counter() const { return FCounter; }
    void SetCounter(quint32 ACounter) { FCounter = ACounter; }

protected:
    void ReadBody(TOSKByteStream& ABody) override;
    QByteArray BodyBytes(TID3v2TagModes ATagModes) const override;

private:
    quint32 FCounter = 0;
};
