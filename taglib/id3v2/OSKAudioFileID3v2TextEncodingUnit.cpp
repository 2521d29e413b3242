/*
 * Decodes and encodes the text of ID3v2 frame bodies. Each reader takes bytes from a
 * TOSKByteStream, either a fixed count or up to a zero terminator, and turns them into a QString:
 * ANSI through TOSKAnsiCodePage, UTF-8 through Qt, and UTF-16 through DecodeUTF16, with the byte
 * order either set by a byte-order mark or fixed as big-endian. The terminated readers trim
 * trailing blanks and controls after decoding. Encode is the writing side, and CleanValues tidies
 * a zero-separated value list after decoding.
 */
#include "taglib/id3v2/OSKAudioFileID3v2TextEncodingUnit.h"

#include "taglib/model/OSKAnsiCodePageUnit.h"

#include <QStringList>

#include <algorithm>

namespace {

bool IsBlankOrControl(QChar ACharacter)
{
    // Every code unit up to and including the space counts, so tabs, line breaks and zero
    // characters are all trimmed.
    return ACharacter.unicode() <= 0x20;
}

QString DecodeUTF16(const QByteArray& AUnits, bool ABigEndian)
{
    QString text;
    text.reserve(AUnits.size() / 2);
    // A final odd byte is dropped: 5 bytes give two characters.
    for (qsizetype i = 0; i + 1 < AUnits.size(); i += 2) {
        const quint8 first = static_cast<quint8>(AUnits.at(i));
        const quint8 second = static_cast<quint8>(AUnits.at(i + 1));
        text += QChar(static_cast<char16_t>(ABigEndian ? (first << 8) | second : (second << 8) | first));
    }
    return text;
}

} // namespace

QString TID3v2TextEncoding::ReadFixedAnsi(TOSKByteStream& AStream, qint64 ACount)
{
    return TOSKAnsiCodePage::ToUnicode(AStream.ReadBytes(ACount));
}

QString TID3v2TextEncoding::ReadTerminatedAnsi(TOSKByteStream& AStream)
{
    return TrimRight(TOSKAnsiCodePage::ToUnicode(AStream.ReadTerminated()));
}

QString TID3v2TextEncoding::ReadTerminatedUTF8(TOSKByteStream& AStream)
{
    return TrimRight(QString::fromUtf8(AStream.ReadTerminated()));
}

QString TID3v2TextEncoding::ReadTerminatedUTF16(TOSKByteStream& AStream)
{
    const QByteArray bom = AStream.ReadBytes(2);
    // Any other pair, including FF FE or no mark at all, is read as little-endian; the two bytes
    // are consumed either way.
    const bool bigEndian = bom == "\xFE\xFF";
    return TrimRight(DecodeUTF16(AStream.ReadTerminatedWide(), bigEndian));
}

QString TID3v2TextEncoding::ReadFixedUTF16(TOSKByteStream& AStream, qint64 ACount)
{
    if (ACount < 2)
        return QString();
    const QByteArray bom = AStream.ReadBytes(2);
    // Rounds down to whole units: ACount 7 reads 2 + 4 bytes, which gives two characters.
    const QByteArray units = AStream.ReadBytes((ACount - 2) / 2 * 2);
    if (bom == "\xFF\xFE")
        return DecodeUTF16(units, false);
    if (bom == "\xFE\xFF")
        return WithoutTerminators(DecodeUTF16(units, true));
    // An unrecognised first pair still consumes the remaining bytes, so the stream ends up past
    // the field.
    return QString();
}

QString TID3v2TextEncoding::ReadTerminatedUTF16BE(TOSKByteStream& AStream)
{
    return TrimRight(DecodeUTF16(AStream.ReadTerminatedWide(), true));
}

QString TID3v2TextEncoding::ReadFixedUTF16BE(TOSKByteStream& AStream, qint64 ACount)
{
    // A negative count reads nothing, and an odd count leaves its last byte unread.
    return DecodeUTF16(AStream.ReadBytes(std::max<qint64>(ACount, 0) / 2 * 2), true);
}

bool TID3v2TextEncoding::NeedsUnicode(const QString& AText)
{
    for (const QChar character : AText)
        if (character.unicode() >= 0x80 && (character.unicode() <= 0x9F || character.unicode() > 0xFF))
            return true;
    return false;
}

QString TID3v2TextEncoding::ReadFixedUTF8(TOSKByteStream& AStream, qint64 ACount)
{
    return QString::fromUtf8(AStream.ReadBytes(ACount));
}

QByteArray TID3v2TextEncoding::Encode(const QString& AText, quint8 AEncoding, bool ATerminated)
{
    QByteArray bytes;
    if (AEncoding == teUTF16) {
        bytes = "\xFF\xFE";
        for (const QChar character : AText) {
            bytes += static_cast<char>(character.unicode() & 0xFF);
            bytes += static_cast<char>(character.unicode() >> 8);
            // A zero character separates values, so the next value starts with a fresh FF FE; the
            // terminator added below gets no mark.
            if (character.isNull())
                bytes += "\xFF\xFE";
        }
        if (ATerminated)
            bytes += QByteArray(2, '\0');
        return bytes;
    }
    bytes = AEncoding == teUTF8 ? AText.toUtf8() : TOSKAnsiCodePage::FromUnicode(AText);
    if (ATerminated)
        bytes += '\0';
    return bytes;
}

QString TID3v2TextEncoding::CleanValues(const QString& AText)
{
    QStringList values;
    for (QString value : AText.split(QChar(0))) {
        // A leading U+FFFE means the value was decoded in the wrong byte order, so each unit is
        // byte-swapped, which turns the mark into U+FEFF for the next step to remove.
        if (value.startsWith(QChar(0xFFFE))) {
            for (QChar& character : value)
                character = QChar(static_cast<char16_t>((character.unicode() << 8) | (character.unicode() >> 8)));
        }
        if (value.startsWith(QChar(0xFEFF)))
            value.remove(0, 1);
        // Empty values come from repeated or trailing zeros: "a\0\0b\0" becomes "a\0b".
        if (!value.isEmpty())
            values << value;
    }
    return values.join(QChar(0));
}

QString TID3v2TextEncoding::TrimRight(const QString& AText)
{
    qsizetype end = AText.size();
    while (end > 0 && IsBlankOrControl(AText.at(end - 1)))
        --end;
    return AText.left(end);
}

QString TID3v2TextEncoding::WithoutTerminators(const QString& AText)
{
    qsizetype end = AText.size();
    while (end > 0 && AText.at(end - 1).isNull())
        --end;
    return AText.left(end);
}

QString TID3v2TextEncoding::TrimBlanksAndControls(const QString& AText)
{
    qsizetype start = 0;
    while (start < AText.size() && IsBlankOrControl(AText.at(start)))
        ++start;
    return TrimRight(AText.mid(start));
}
