#pragma once

#include "taglib/id3v2/frames/OSKAudioFileID3v2BaseFrameUnit.h"

// A text frame (TIT2, TPE1, TCON, ... ; see IsTextFrameID).
class TOSKID3v2TextField : public TOSKID3v2BaseTagField
{
public:
    using TOSKID3v2BaseTagField::TOSKID3v2BaseTagField;
    TOSKID3v2TextField(const QByteArray& AKey, const QString& AContent);

    // TBPM exists when its text is an integer greater than 0, every other frame when it has text.
    bool GetExists() const override;
    void Clear() override { FContent.clear(); }
    QString ToString() const override;
    QString ToXML() const override;
    QString ClassName() const override { return "TOSKID3v2TextField"; }
    void UpdateFrameSize(TID3v2TagModes ATagModes) override;
    // A TDRC written as version 2.3 becomes TYER and a TBPM written with tmSavePCDJBPM gets "00"
    // appended, in memory too.
    void SaveToStream(TOSKByteStream& AStream, TID3v2TagModes ATagModes) override;
    using TOSKID3v2BaseTagField::SaveToStream;

    const QString& Content() const { return FContent; }
    void SetContent(const QString& AContent) { FContent = AContent; }
    quint8 TextEncoding() const { return FTextEncoding; }

    // The 48 IDs read as text frames.
    static bool IsTextFrameID(const QByteArray& AKey);

protected:
    void ReadBody(TOSKByteStream& ABody) override;
    QByteArray BodyBytes(TID3v2TagModes ATagModes) const override;

private:
    QString ReadEncodedText(TOSKByteStream& ABody);
    // Text that a damaged writer stored as unsynchronised UTF-16 inside an 8-bit frame.
    static bool LooksLikeMisreadUTF16(const QString& AText);
    void NormaliseBPM();

    QString FContent;
    quint8 FTextEncoding = 0;
};

// Genre text as people read it: "(17)(Fun)" gives "Rock, Fun" (the genre list's names for
// numbers); text that does not begin with "(" is kept.
QString TranslateGenre(const QString& AGenre);
// Media text is shown as it is.
QString TranslateMedia(const QString& AMedia);
