#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

// A 16-bit number item (gnre, obsc, rtyp, qual, tmpo, rati); it exists when the number is above 0.
class TOSKM4AInt16Field : public TOSKAbstractValueField
{
public:
    explicit TOSKM4AInt16Field(const QByteArray& AKey, int AValue = 0);

    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    void SaveToStream(TOSKByteStream& AStream) override;
    int GetFrameSize() const override { return 26; }
    QString ClassName() const override { return "TOSKM4AInt16Field"; }

    QByteArray ItemBytes() const;
};
