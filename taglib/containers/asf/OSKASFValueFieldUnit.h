#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

// A number attribute of a WMA file (DWORD, WORD, QWORD or Boolean as 1 or 0); the key is the
// attribute's name (UTF-8). It exists when its number is 0 or more.
class TOSKASFValueField : public TOSKAbstractValueField
{
public:
    TOSKASFValueField(const QString& AName, int AValue);

    bool GetExists() const override { return FContent >= 0; }
    void LoadFromStream(TOSKByteStream&, bool) override {}
    void SaveToStream(TOSKByteStream&) override {}
    QString ClassName() const override { return "TOSKASFValueField"; }

    QString Name() const { return QString::fromUtf8(FKey); }

private:
    quint32 FTagLength = 0;
    quint32 FFlags = 0;
};
