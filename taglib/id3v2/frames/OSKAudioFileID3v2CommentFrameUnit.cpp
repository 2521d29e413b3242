/*
 * Reads and writes comment frames. The reader copes with a missing language, big- and
 * little-endian UTF-16, UTF-8 and ANSI, and stray bytes. The writer always emits the encoding
 * byte, three language bytes, a terminated description and an unterminated content, choosing
 * UTF-16 when either text needs it. The Is* checks tell other programs' comments apart by their
 * descriptions.
 */
#include "taglib/id3v2/frames/OSKAudioFileID3v2CommentFrameUnit.h"

#include "taglib/id3v2/OSKAudioFileID3v2TextEncodingUnit.h"
#include "util/OSKXMLHelperUnit.h"

using Enc = TID3v2TextEncoding;

TOSKID3v2CommentField::TOSKID3v2CommentField(const QString& ADescription, const QString& AContent,
                                             const QByteArray& ALanguage)
    : TOSKID3v2BaseTagField(QByteArray("COMM")), FLanguage(ALanguage), FDescription(ADescription), FContent(AContent)
{
}

void TOSKID3v2CommentField::ReadBody(TOSKByteStream& ABody)
{
    // An empty frame reads nothing, so the fields keep their constructor values.
    if (FFrameSize <= 0)
        return;
    const int encoding = ABody.ReadByte();
    FTextEncoding = (encoding >= Enc::teANSI && encoding <= Enc::teUTF8) ? static_cast<quint8>(encoding)
                                                                         : Enc::teUnsupported;
    // Some writers leave the language out and put a single zero byte in its place.
    const bool hasLanguage = ABody.PeekByte() > 0;
    if (hasLanguage)
        FLanguage = Enc::ReadFixedAnsi(ABody, 3).toLatin1();
    else
        ABody.Skip(1);
    if (FTextEncoding == Enc::teUTF16) {
        ReadUTF16Body(ABody);
    } else if (FTextEncoding == Enc::teUTF16BE) {
        FDescription = Enc::ReadTerminatedUTF16BE(ABody);
        FContent = Enc::ReadFixedUTF16BE(ABody, ABody.Remaining());
    } else {
        ReadSingleByteBody(ABody, hasLanguage);
    }
    FContent = Enc::WithoutTerminators(FContent); // blanks and line breaks are the writer's
    FLanguage = FLanguage.trimmed();
}

void TOSKID3v2CommentField::ReadSingleByteBody(TOSKByteStream& ABody, bool AHasLanguage)
{
    const bool utf8 = FTextEncoding == Enc::teUTF8;
    const auto decode = [utf8](TOSKByteStream& AStream, qint64 ACount) {
        return utf8 ? Enc::ReadFixedUTF8(AStream, ACount) : Enc::ReadFixedAnsi(AStream, ACount);
    };
    FDescription = utf8 ? Enc::ReadTerminatedUTF8(ABody) : Enc::ReadTerminatedAnsi(ABody);
    // Without a language, the single text becomes the content and the rest of the body is skipped.
    if (!AHasLanguage) {
        FContent = FDescription;
        ABody.Seek(ABody.Size());
        return;
    }
    const qint64 contentLength = ABody.Remaining();
    // The content must fit in the frame minus the encoding byte and three language bytes. For a
    // 20-byte body, 12 remaining bytes pass, since 12 <= 16; otherwise the content stays empty.
    if (contentLength >= 1 && contentLength <= FFrameSize - 4)
        FContent = decode(ABody, contentLength);
    else
        ABody.Seek(ABody.Size());
}

void TOSKID3v2CommentField::ReadUTF16Body(TOSKByteStream& ABody)
{
    // Two zero bytes mean an empty description, and only its terminator is skipped.
    if (ABody.PeekBytes(2) != QByteArray(2, '\0')) {
        FDescription = Enc::ReadTerminatedUTF16(ABody);
        for (const QChar character : FDescription)
            if (character.unicode() >= 1 && character.unicode() <= 31) {
                FDescription.clear();
                break;
            }
    } else {
        ABody.Skip(2);
    }
    const qint64 contentLength = ABody.Remaining();
    FContent = Enc::ReadFixedUTF16(ABody, contentLength);
    // FTagSize defaults to 0, so unless SetTagSize was called this cut applies to every UTF-16
    // comment. The content is cut at its first character of 255 or above.
    if (contentLength >= FTagSize) {
        for (qsizetype i = 0; i < FContent.size(); ++i)
            if (FContent.at(i).unicode() >= 255) {
                FContent.truncate(i);
                break;
            }
    }
}

bool TOSKID3v2CommentField::IsMusicMatch() const
{
    return FDescription.contains("MusicMatch_");
}

bool TOSKID3v2CommentField::IsMediaMonkey() const
{
    return (FLanguage == "ENG" || FLanguage == "XXX") && FDescription.contains("Songs-DB_");
}

bool TOSKID3v2CommentField::IsCatalogNumber() const
{
    return FDescription == "Catalog Number";
}

QByteArray TOSKID3v2CommentField::WrittenLanguage() const
{
    // A blank language becomes "ENG", and "de" is written as "de" plus one zero byte.
    const QByteArray language = FLanguage.trimmed().isEmpty() ? QByteArray("ENG") : FLanguage.trimmed();
    return language.left(3).leftJustified(3, '\0');
}

void TOSKID3v2CommentField::UpdateFrameSize(TID3v2TagModes ATagModes)
{
    FFrameSize = static_cast<int>(BodyBytes(ATagModes).size());
}

QByteArray TOSKID3v2CommentField::BodyBytes(TID3v2TagModes ATagModes) const
{
    const quint8 encoding = WrittenEncoding(ATagModes, {FDescription, FContent});
    // The description is encoded with its terminator and the content without one.
    return QByteArray(1, static_cast<char>(encoding)) + WrittenLanguage() + Enc::Encode(FDescription, encoding, true)
        + Enc::Encode(FContent, encoding, false);
}

QString TOSKID3v2CommentField::ToString() const
{
    return QString("Key: %1, Language: %2, Description: %3, Content: %4, IsMediaMonkey: %5, IsMMJB: %6, "
                   "Class: %7, Exists: %8, IsNative: %9")
        .arg(QString::fromLatin1(FKey), QString::fromLatin1(FLanguage), FDescription, FContent,
             BooleanText(IsMediaMonkey()), BooleanText(IsMusicMatch()), ClassName(), BooleanText(GetExists()),
             BooleanText(IsNative()));
}

QString TOSKID3v2CommentField::ToXML() const
{
    if (!GetExists())
        return QString();
    // The description is upper-cased in the XML.
    return QString("  <TagField name=\"%1\" description=\"%2\" content=\"%3\"/>")
        .arg(QString::fromLatin1(FKey), TOSKXMLHelper::PrepareXMLString(FDescription.toUpper()),
             TOSKXMLHelper::PrepareXMLString(FContent));
}
