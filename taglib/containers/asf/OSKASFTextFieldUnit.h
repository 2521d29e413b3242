#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

// A string attribute of a WMA file; the key is the attribute's name (UTF-8). It exists when its
// text is not empty. The attribute store reads and writes the file, so the field's own stream
// operations do nothing.
class TOSKASFTextField : public TOSKAbstractTextField
{
public:
    TOSKASFTextField(const QString& AName, const QString& AContent);

    void LoadFromStream(TOSKByteStream&, bool) override {}
    void SaveToStream(TOSKByteStream&) override {}
    QString ClassName() const override { return "TOSKASFTextField"; }

    QString Name() const { return QString::fromUtf8(FKey); }

private:
    quint32 FTagLength = 0;
    quint32 FFlags = 0;
};
