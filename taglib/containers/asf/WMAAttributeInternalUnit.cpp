/*
 * Converts "WM/Picture" attribute values to and from an owned attached-picture field, and fills an
 * owned user text field from a "WM/Text" value. PictureValue writes the layout that
 * SetPictureFromValue reads back in the same order.
 */
#include "taglib/containers/asf/WMAAttributeInternalUnit.h"

#include "taglib/containers/asf/ASFAttributeUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"

TWMAAttributeInternal::TWMAAttributeInternal()
    : FAPIC(std::make_unique<TOSKID3v2AttachedPictureField>()),
      FTXXX(std::make_unique<TOSKID3v2TXXXWXXXField>("TXXX", QString(), QString()))
{
}

QByteArray TWMAAttributeInternal::PictureValue(const TOSKID3v2AttachedPictureField& APicture)
{
    const QByteArrayView data = APicture.DataView();
    QByteArray value;
    value.append(static_cast<char>(APicture.PictureType()));
    const quint32 length = static_cast<quint32>(data.size());
    // The length goes out low byte first: 300 bytes of data give 2C 01 00 00.
    for (int index = 0; index < 4; ++index)
        value.append(static_cast<char>((length >> (8 * index)) & 0xFF));
    // "image/jpg", which some taggers write, is no MIME type that WMA players know.
    const QByteArray mime = APicture.MIMEType().compare("image/jpg", Qt::CaseInsensitive) == 0
                                ? QByteArray("image/jpeg")
                                : APicture.MIMEType();
    value += ASFWideText(QString::fromLatin1(mime));
    value += ASFWideText(APicture.Description());
    value.append(data.data(), data.size());
    return value;
}

void TWMAAttributeInternal::SetPictureFromValue(const QByteArray& AValue)
{
    TOSKByteStream stream(AValue);
    const quint8 type = stream.ReadU8();
    const qint64 length = stream.ReadU32LE();
    const QString mime = ASFTextFromWide(stream.ReadTerminatedWide());
    const QString description = ASFTextFromWide(stream.ReadTerminatedWide());
    const QByteArray data = stream.ReadBytes(length);
    // A value that ends early, or whose data is shorter than its stated length, leaves the picture
    // field as it was.
    if (!stream.Ok() || data.size() != length)
        return;
    FAPIC->SetPictureType(type);
    FAPIC->SetMIMEType(mime.toLatin1());
    FAPIC->SetDescription(description);
    FAPIC->SetData(data);
}

void TWMAAttributeInternal::SetTextFromValue(const QByteArray& AValue)
{
    TOSKByteStream stream(AValue);
    // The description is read before the content, matching the order of the stored value.
    FTXXX->SetDescription(ASFTextFromWide(stream.ReadTerminatedWide()));
    FTXXX->SetContent(ASFTextFromWide(stream.ReadTerminatedWide()));
}
