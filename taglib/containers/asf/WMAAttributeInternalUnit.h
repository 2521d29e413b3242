#pragma once

#include "taglib/id3v2/frames/OSKAudioFileID3v2AttachedPictureFrameUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2TXXXFrameUnit.h"

#include <QString>

#include <memory>

// One WMA attribute as the tag model sees it. A "WM/Picture" attribute carries its picture as an
// attached-picture field and a "WM/Text" attribute its description and text as a user text field;
// both fields are always present and empty for other attributes.
class TWMAAttributeInternal
{
public:
    TWMAAttributeInternal();

    // The ASF attribute type: 0 DWORD, 1 string, 2 binary, 3 Boolean, 4 QWORD, 5 WORD, 6 GUID.
    int DataType = 1;
    QString Name;
    QString StringContent;
    bool BooleanContent = false;
    qint64 IntegerContent = 0;
    // Held in 64 bits: play times and sizes of QWORD attributes pass 32 bits.
    qint64 QWordContent = 0;
    // The value bytes of a binary or GUID attribute that is neither picture nor text.
    QByteArray BinaryContent;

    TOSKID3v2AttachedPictureField& APIC() const { return *FAPIC; }
    TOSKID3v2TXXXWXXXField& TXXX() const { return *FTXXX; }

    // The stored value of a "WM/Picture": type, data length, MIME type, description, data.
    static QByteArray PictureValue(const TOSKID3v2AttachedPictureField& APicture);
    // The picture of such a value (an empty field when the value is damaged).
    void SetPictureFromValue(const QByteArray& AValue);
    // A "WM/Text" value: description and text, each a zero-terminated UTF-16 text.
    void SetTextFromValue(const QByteArray& AValue);

private:
    std::unique_ptr<TOSKID3v2AttachedPictureField> FAPIC;
    std::unique_ptr<TOSKID3v2TXXXWXXXField> FTXXX;
};
