#pragma once

#include "taglib/id3v2/frames/OSKAudioFileID3v2BaseFrameUnit.h"

// A comment frame (COMM): language, description and text. Comments of other programs are told
// apart by their descriptions; the others are the file's native comments.
class TOSKID3v2CommentField : public TOSKID3v2BaseTagField
{
public:
    using TOSKID3v2BaseTagField::TOSKID3v2BaseTagField;
    TOSKID3v2CommentField(const QString& ADescription, const QString& AContent, const QByteArray& ALanguage = "ENG");

    bool GetExists() const override { return !FContent.isEmpty(); }
    void Clear() override { FContent.clear(); }
    QString ToString() const override;
    QString ToXML() const override;
    QString ClassName() const override { return "TOSKID3v2CommentField"; }
    void UpdateFrameSize(TID3v2TagModes ATagModes) override;

    bool IsMusicMatch() const;
    bool IsMediaMonkey() const;
    bool IsCatalogNumber() const;
    bool IsNative() const { return !IsMusicMatch() && !IsMediaMonkey() && !IsCatalogNumber(); }

    const QByteArray& Language() const { return FLanguage; }
    void SetLanguage(const QByteArray& ALanguage) { FLanguage = ALanguage; }
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& ADescription) { FDescription = ADescription; }
    const QString& Content() const { return FContent; }
    void SetContent(const QString& AContent) { FContent = AContent; }
    quint8 TextEncoding() const { return FTextEncoding; }
    // The tag's size on disc, which the reader sets before the frame reads its body.
    void SetTagSize(int ATagSize) { FTagSize = ATagSize; }

protected:
    void ReadBody(TOSKByteStream& ABody) override;
    QByteArray BodyBytes(TID3v2TagModes ATagModes) const override;

private:
    void ReadSingleByteBody(TOSKByteStream& ABody, bool AHasLanguage);
    void ReadUTF16Body(TOSKByteStream& ABody);
    QByteArray WrittenLanguage() const;

    quint8 FTextEncoding = 0;
    QByteArray FLanguage;
    QString FDescription;
    QString FContent;
    int FTagSize = 0;
};
