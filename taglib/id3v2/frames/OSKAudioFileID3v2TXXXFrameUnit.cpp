/*
 * Reads and writes the user-defined text and URL frames, which share one field type. ReadBody
 * takes the leading encoding byte and hands the rest to one of three readers. Each reader records
 * the encoding, reads a terminated description and treats every remaining byte as the value.
 * BodyBytes picks the written encoding, and UpdateFrameSize stores the length of that same body.
 * GetExists decides whether the frame counts at all, and ToXML reshapes two special descriptions.
 */
#include "taglib/id3v2/frames/OSKAudioFileID3v2TXXXFrameUnit.h"

#include "taglib/id3v2/OSKAudioFileID3v2TextEncodingUnit.h"
#include "util/OSKXMLHelperUnit.h"

using Enc = TID3v2TextEncoding;

namespace {

// Our rating (1 to 5 stars) shown on the 0 to 255 scale.
int StarsToScale(const QString& AStars)
{
    // The star count is the index into this table: "3" gives 153, and any text that is not an
    // integer from 1 to 5 gives 0.
    static const int scale[] = {0, 51, 102, 153, 204, 255};
    bool ok = false;
    const int stars = AStars.toInt(&ok);
    return ok && stars >= 1 && stars <= 5 ? scale[stars] : 0;
}

} // namespace

TOSKID3v2TXXXWXXXField::TOSKID3v2TXXXWXXXField(const QByteArray& AKey, const QString& ADescription,
                                               const QString& AContent)
    : TOSKID3v2BaseTagField(AKey), FDescription(ADescription), FContent(AContent)
{
}

void TOSKID3v2TXXXWXXXField::ReadBody(TOSKByteStream& ABody)
{
    // A zero or negative size returns before the encoding byte is read, so the description and the
    // content keep whatever values they had.
    if (FFrameSize <= 0)
        return;
    const int encoding = ABody.ReadByte();
    // Any encoding byte other than the two UTF-16 values and UTF-8, including unknown values, is
    // read as single-byte ANSI.
    if (encoding == Enc::teUTF16)
        ReadUTF16Body(ABody);
    else if (encoding == Enc::teUTF16BE)
        ReadUTF16BEBody(ABody);
    else
        ReadSingleByteBody(ABody, encoding == Enc::teUTF8 ? Enc::teUTF8 : Enc::teANSI);
}

void TOSKID3v2TXXXWXXXField::ReadSingleByteBody(TOSKByteStream& ABody, quint8 AEncoding)
{
    FTextEncoding = AEncoding;
    // A frame of one byte holds only the encoding byte, so there is no description or value to
    // read.
    if (FFrameSize < 2)
        return;
    FDescription = AEncoding == Enc::teUTF8 ? Enc::ReadTerminatedUTF8(ABody) : Enc::ReadTerminatedAnsi(ABody);
    const qint64 contentLength = ABody.Remaining();
    if (contentLength <= 0)
        return;
    const QString content = AEncoding == Enc::teUTF8 ? Enc::ReadFixedUTF8(ABody, contentLength)
                                                     : Enc::ReadFixedAnsi(ABody, contentLength);
    FContent = Enc::CleanValues(content);
}

void TOSKID3v2TXXXWXXXField::ReadUTF16Body(TOSKByteStream& ABody)
{
    FTextEncoding = Enc::teUTF16;
    // Bodies of four bytes or fewer are skipped: the stream moves to its end, so nothing is read
    // as text.
    if (FFrameSize <= 4) {
        ABody.Seek(ABody.Size());
        return;
    }
    // A leading 0xFF byte is taken as a byte-order mark. Without one, the description is read as
    // ANSI even though the frame declares UTF-16.
    FDescription = ABody.PeekByte() == 0xFF ? Enc::ReadTerminatedUTF16(ABody) : Enc::ReadTerminatedAnsi(ABody);
    const qint64 contentLength = ABody.Remaining();
    // The value is judged by its own first byte, independently of how the description was read.
    if (ABody.PeekByte() == 0xFF)
        FContent = Enc::ReadFixedUTF16(ABody, contentLength);
    else
        FContent = Enc::ReadFixedAnsi(ABody, contentLength);
    // Writers may end the value with a terminator; it is no part of the text.
    FContent = Enc::CleanValues(FContent);
}

void TOSKID3v2TXXXWXXXField::ReadUTF16BEBody(TOSKByteStream& ABody)
{
    FTextEncoding = Enc::teUTF16BE;
    FDescription = Enc::ReadTerminatedUTF16BE(ABody);
    FContent = Enc::CleanValues(Enc::ReadFixedUTF16BE(ABody, ABody.Remaining()));
}

bool TOSKID3v2TXXXWXXXField::GetExists() const
{
    // A URL frame exists whenever it has a link; the description rules below apply only to TXXX.
    if (FKey == "WXXX")
        return !FContent.isEmpty();
    if (FDescription.isEmpty() || FDescription == "#Telvane2 AlbumID")
        return false;
    if ((FDescription == "#Telvane Rating" || FDescription == "#Telvane2 ReleaseType") && FContent == "0")
        return false;
    return !FContent.isEmpty();
}

void TOSKID3v2TXXXWXXXField::UpdateFrameSize(TID3v2TagModes ATagModes)
{
    // The size comes from encoding the whole body, so it always matches what BodyBytes produces
    // for the same modes.
    FFrameSize = static_cast<int>(BodyBytes(ATagModes).size());
}

QByteArray TOSKID3v2TXXXWXXXField::BodyBytes(TID3v2TagModes ATagModes) const
{
    // A link is ISO-8859-1 whatever the description needs.
    const bool link = FKey == "WXXX";
    // For a link, only the description takes part in choosing the encoding, because the link
    // itself is always written as ANSI.
    const quint8 encoding = WrittenEncoding(ATagModes, {FDescription, link ? QString() : FContent});
    // The body is the encoding byte, then the description with its terminator, then the value
    // without one.
    return QByteArray(1, static_cast<char>(encoding)) + Enc::Encode(FDescription, encoding, true)
        + (link ? Enc::Encode(FContent, Enc::teANSI, false) : Enc::Encode(FContent, encoding, false));
}

QString TOSKID3v2TXXXWXXXField::ToString() const
{
    return QString("Key: %1, Description: %2, Content: %3, Class: %4, Exists: %5")
        .arg(QString::fromLatin1(FKey), FDescription, FContent, ClassName(), BooleanText(GetExists()));
}

QString TOSKID3v2TXXXWXXXField::ToXML() const
{
    if (!GetExists())
        return QString();
    const QString name = QString::fromLatin1(FKey);
    // The mix content is inserted unescaped as element content once its XML declaration is
    // removed; only the description is escaped.
    if (FDescription == "#Telvane2 MixTag") {
        QString mix = FContent;
        mix.remove("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
        return QString("  <TagField name=\"%1\" description=\"%2\">%3</TagField>")
            .arg(name, TOSKXMLHelper::PrepareXMLString(FDescription.toUpper()), mix);
    }
    QString description = FDescription.toUpper();
    QString content = FContent;
    // The star rating is exported under the other rating description on the 0 to 255 scale; for
    // example, content "4" becomes "204".
    if (FDescription == "#Telvane2 Rating") {
        description = "#TELVANE RATING";
        content = QString::number(StarsToScale(FContent));
    }
    return QString("  <TagField name=\"%1\" description=\"%2\" content=\"%3\"/>")
        .arg(name, TOSKXMLHelper::PrepareXMLString(description), TOSKXMLHelper::PrepareXMLString(content));
}
