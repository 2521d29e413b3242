#pragma once

#include "taglib/id3v2/frames/OSKAudioFileID3v2BaseFrameUnit.h"

// Unsynchronised lyrics (USLT): language, description and the lyrics, lines ending in CR LF.
class TOSKID3v2USLTField : public TOSKID3v2BaseTagField
{
public:
    using TOSKID3v2BaseTagField::TOSKID3v2BaseTagField;
    TOSKID3v2USLTField(const QString& ADescription, const QString& AContent, const QString& ALanguage = "ENG");

    bool GetExists() const override { return !FContent.isEmpty(); }
    void Clear() override { FContent.clear(); }
    QString ToString() const override;
    QString ToXML() const override;
    QString ClassName() const override { return "TOSKID3v2USLTField"; }
    // Gives an empty language "ENG" and lyrics without description a description of our own.
    void UpdateFrameSize(TID3v2TagModes ATagModes) override;

    const QString& Language() const { return FLanguage; }
    void SetLanguage(const QString& ALanguage) { FLanguage = ALanguage; }
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& ADescription) { FDescription = ADescription; }
    const QString& Content() const { return FContent; }
    void SetContent(const QString& AContent) { FContent = AContent; }

protected:
    void ReadBody(TOSKByteStream& ABody) override;
    QByteArray BodyBytes(TID3v2TagModes ATagModes) const override;

private:
    quint8 FTextEncoding = 0;
    QString FLanguage;
    QString FDescription;
    QString FContent;
};
