#pragma once

#include "taglib/id3v2/frames/OSKAudioFileID3v2BaseFrameUnit.h"

// A user-defined text (TXXX) or URL (WXXX) frame: a description and a value.
class TOSKID3v2TXXXWXXXField : public TOSKID3v2BaseTagField
{
public:
    using TOSKID3v2BaseTagField::TOSKID3v2BaseTagField;
    TOSKID3v2TXXXWXXXField(const QByteArray& AKey, const QString& ADescription, const QString& AContent);

    // A TXXX without description, the rating or release type "0" and "#Telvane2 AlbumID" are
    // never written; otherwise the frame exists when it has content.
    bool GetExists() const override;
    void Clear() override { FContent.clear(); }
    QString ToString() const override;
    QString ToXML() const override;
    QString ClassName() const override { return "TOSKID3v2TXXXWXXXField"; }
    void UpdateFrameSize(TID3v2TagModes ATagModes) override;

    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& ADescription) { FDescription = ADescription; }
    const QString& Content() const { return FContent; }
    void SetContent(const QString& AContent) { FContent = AContent; }
    quint8 TextEncoding() const { return FTextEncoding; }

protected:
    void ReadBody(TOSKByteStream& ABody) override;
    QByteArray BodyBytes(TID3v2TagModes ATagModes) const override;

private:
    void ReadSingleByteBody(TOSKByteStream& ABody, quint8 AEncoding);
    void ReadUTF16Body(TOSKByteStream& ABody);
    void ReadUTF16BEBody(TOSKByteStream& ABody);

    QString FDescription;
    QString FContent;
    quint8 FTextEncoding = 0;
};
