/*
 * Declares the unique file identifier field, which holds an owner string and an identifier;
 * existence depends only on the identifier. Clear empties only the identifier, so the owner
 * survives and the field then reports itself absent. The two-string constructor fixes the key to
 * UFID.
 */
#pragma once

#include "taglib/id3v2/frames/OSKAudioFileID3v2BaseFrameUnit.h"

// A unique file identifier (UFID): the owner and the identifier.
class TOSKID3v2UFIDField : public TOSKID3v2BaseTagField
{
public:
    using TOSKID3v2BaseTagField::TOSKID3v2BaseTagField;
    TOSKID3v2UFIDField(const QString& AOwnerID, const QString& AContent);

    bool GetExists() const override { return !FContent.isEmpty(); }
    void Clear() override { FContent.clear(); }
    QString ToString() const override;
    QString ClassName() const override { return "TOSKID3v2UFIDField"; }
    void UpdateFrameSize(TID3v2TagModes ATagModes) override;

    const QString& OwnerID() const { return FOwnerID; }
    void SetOwnerID(const QString& AOwnerID) { FOwnerID = AOwnerID; }
    const QString& Content() const { return FContent; }
    void SetContent(const QString& AContent) { FContent = AContent; }

protected:
    void ReadBody(TOSKByteStream& ABody) override;
    QByteArray BodyBytes(TID3v2TagModes ATagModes) const override;

private:
    QString FOwnerID;
    QString FContent;
};
