/*
 * Declares the raw-bytes item class; its existence, size and text are all derived from the stored
 * body.
 */
#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

// Any other item: its body is kept as read and written back unchanged.
class TOSKM4AUnkownField : public TOSKAbstractTagField
{
public:
    explicit TOSKM4AUnkownField(const QByteArray& AKey);

    // An item read with an empty body counts as absent.
    bool GetExists() const override { return !FBody.isEmpty(); }
    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    void SaveToStream(TOSKByteStream& AStream) override;
    // The body plus the 8-byte MP4 atom header (32-bit size and four-character key).
    int GetFrameSize() const override { return static_cast<int>(FBody.size() + 8); }
    QString ToString() const override { return QString("%1 bytes").arg(FBody.size()); }
    QString ToXML() const override { return ToString(); }
    QString ClassName() const override { return "TOSKM4AUnkownField"; }

    QByteArray ItemBytes() const;

private:
    QByteArray FBody;
};
