/*
 * Declares a flag field that always reports itself present, so it is saved even when false. Both
 * the written size and the layout come from ItemBytes.
 */
#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

// A flag item (cpil): one byte, 1 or 0. It always exists.
class TOSKM4ABooleanField : public TOSKAbstractTagField
{
public:
    explicit TOSKM4ABooleanField(const QByteArray& AKey, bool AValue = false);

    bool GetExists() const override { return true; }
    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    void SaveToStream(TOSKByteStream& AStream) override;
    int GetFrameSize() const override { return 25; }
    QString ToString() const override { return FValue ? "1" : "0"; }
    QString ToXML() const override { return ToString(); }
    QString ClassName() const override { return "TOSKM4ABooleanField"; }

    QByteArray ItemBytes() const;
    bool Value() const { return FValue; }

private:
    // Defaults to false, which is also what loading an item without data gives.
    bool FValue = false;
};
