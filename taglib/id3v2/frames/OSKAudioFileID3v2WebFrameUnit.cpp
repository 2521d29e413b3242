/*
 * Handles the fixed URL frames, whose body is the address alone with no encoding byte. ReadBody
 * reads the bytes as they are and BodyBytes writes them back unchanged. The text and XML forms
 * convert the address through the ANSI code page.
 */
#include "taglib/id3v2/frames/OSKAudioFileID3v2WebFrameUnit.h"

#include "taglib/model/OSKAnsiCodePageUnit.h"
#include "util/OSKXMLHelperUnit.h"

bool TOSKID3v2WebField::IsWebFrameID(const QByteArray& AKey)
{
    return AKey == "WCOM" || AKey == "WCOP" || AKey == "WOAF" || AKey == "WOAR" || AKey == "WOAS"
        || AKey == "WORS" || AKey == "WPAY" || AKey == "WPUB";
}

void TOSKID3v2WebField::ReadBody(TOSKByteStream& ABody)
{
    // The read length comes from the declared frame size, not from the bytes remaining in the
    // stream.
    FURL = ABody.ReadBytes(FFrameSize);
}

void TOSKID3v2WebField::UpdateFrameSize(TID3v2TagModes)
{
    FFrameSize = static_cast<int>(FURL.size());
}

QByteArray TOSKID3v2WebField::BodyBytes(TID3v2TagModes) const
{
    return FURL;
}

QString TOSKID3v2WebField::ToString() const
{
    return QString("Key: %1, Content: %2, Class: %3, Exists: %4")
        .arg(QString::fromLatin1(FKey), TOSKAnsiCodePage::ToUnicode(FURL), ClassName(), BooleanText(GetExists()));
}

QString TOSKID3v2WebField::ToXML() const
{
    if (!GetExists())
        return QString();
    return QString("  <TagField name=\"%1\" content=\"%2\"/>")
        .arg(QString::fromLatin1(FKey), TOSKXMLHelper::PrepareXMLString(TOSKAnsiCodePage::ToUnicode(FURL)));
}
