#include "taglib/model/OSKAnsiCodePageUnit.h"

#include <array>

namespace {

// Code points of the bytes 0x80 to 0x9F; the other bytes stand for the code point of the same
// number. The five bytes the code page leaves unassigned map to the C1 control of that number,
// as Windows itself converts them.
constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int CharToByte(char16_t ACode)
{
    if (ACode < 0x80 || (ACode >= 0xA0 && ACode <= 0xFF))
        return ACode;
    for (int i = 0; i < static_cast<int>(HighControlRange.size()); ++i)
        if (HighControlRange[i] == ACode)
            return 0x80 + i;
    return -1;
}

} // namespace

QChar TOSKAnsiCodePage::ByteToChar(quint8 AByte)
{
    if (AByte >= 0x80 && AByte <= 0x9F)
        return QChar(HighControlRange[AByte - 0x80]);
    return QChar(static_cast<char16_t>(AByte));
}

QString TOSKAnsiCodePage::ToUnicode(const QByteArray& ABytes)
{
    QString text;
    text.reserve(ABytes.size());
    for (const char byte : ABytes)
        text += ByteToChar(static_cast<quint8>(byte));
    return text;
}

QByteArray TOSKAnsiCodePage::FromUnicode(const QString& AText)
{
    QByteArray bytes;
    bytes.reserve(AText.size());
    for (const QChar character : AText) {
        const int byte = CharToByte(character.unicode());
        bytes += static_cast<char>(byte < 0 ? '?' : byte);
    }
    return bytes;
}
