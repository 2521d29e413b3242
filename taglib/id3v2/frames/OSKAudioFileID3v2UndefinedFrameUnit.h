/*
 * Declares the fallback field, which holds an unparsed frame body as a byte array and exists
 * exactly while that array is non-empty. SetData does not touch the stored frame size;
 * UpdateFrameSize recomputes it from the bytes.
 */
#pragma once

#include "taglib/id3v2/frames/OSKAudioFileID3v2BaseFrameUnit.h"

// Any other kept frame: its body as raw bytes, written back byte for byte.
class TOSKID3v2UndefinedField : public TOSKID3v2BaseTagField
{
public:
    using TOSKID3v2BaseTagField::TOSKID3v2BaseTagField;

    bool GetExists() const override { return !FData.isEmpty(); }
    void Clear() override { FData.clear(); }
    QString ToString() const override;
    QString ClassName() const override { return "TOSKID3v2UndefinedField"; }
    void UpdateFrameSize(TID3v2TagModes ATagModes) override;

    const QByteArray& Data() const { return FData; }
    void SetData(const QByteArray& AData) { FData = AData; }

protected:
    void ReadBody(TOSKByteStream& ABody) override;
    QByteArray BodyBytes(TID3v2TagModes ATagModes) const override;

private:
    QByteArray FData;
};
