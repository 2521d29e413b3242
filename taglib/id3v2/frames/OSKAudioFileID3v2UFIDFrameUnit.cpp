/*
 * Reads and writes the unique file identifier frame: a terminated ANSI owner followed by an
 * identifier that takes the rest of the body. BodyBytes writes the owner through the shared
 * encoder and the identifier through the ANSI code page, and UpdateFrameSize measures that body.
 */
#include "taglib/id3v2/frames/OSKAudioFileID3v2UFIDFrameUnit.h"

#include "taglib/model/OSKAnsiCodePageUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2TextEncodingUnit.h"

using Enc = TID3v2TextEncoding;

TOSKID3v2UFIDField::TOSKID3v2UFIDField(const QString& AOwnerID, const QString& AContent)
    : TOSKID3v2BaseTagField(QByteArray("UFID")), FOwnerID(AOwnerID), FContent(AContent)
{
}

void TOSKID3v2UFIDField::ReadBody(TOSKByteStream& ABody)
{
    FOwnerID = Enc::ReadTerminatedAnsi(ABody);
    // Everything after the owner's terminator is the identifier, read as ANSI whatever its bytes
    // are.
    FContent = Enc::ReadFixedAnsi(ABody, ABody.Remaining());
}

void TOSKID3v2UFIDField::UpdateFrameSize(TID3v2TagModes ATagModes)
{
    FFrameSize = static_cast<int>(BodyBytes(ATagModes).size());
}

QByteArray TOSKID3v2UFIDField::BodyBytes(TID3v2TagModes) const
{
    return Enc::Encode(FOwnerID, Enc::teANSI, true) + TOSKAnsiCodePage::FromUnicode(FContent);
}

QString TOSKID3v2UFIDField::ToString() const
{
    return QString("Key: %1, Description: %2, Content: %3, Class: %4, Exists: %5")
        .arg(QString::fromLatin1(FKey), FOwnerID, FContent, ClassName(), BooleanText(GetExists()));
}
