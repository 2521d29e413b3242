#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

// A text item (©nam, ©ART, aART, labl, ...): its "data" atoms hold UTF-8 text. Several data
// atoms are several values, kept separated by a zero character as the hub keeps them.
class TOSKM4ATextField : public TOSKAbstractTextField
{
public:
    explicit TOSKM4ATextField(const QByteArray& AKey, const QString& AValue = QString());

    // AStream is the item's body.
    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    // The whole item: its header and one data atom a value.
    void SaveToStream(TOSKByteStream& AStream) override;
    int GetFrameSize() const override;
    QString ClassName() const override { return "TOSKM4ATextField"; }

    QByteArray ItemBytes() const;
    // The item's size as it was read (0 for an item made by code).
    qint64 ReadSize() const { return FReadSize; }
    void SetReadSize(qint64 ASize) { FReadSize = ASize; }

private:
    qint64 FReadSize = 0;
};
