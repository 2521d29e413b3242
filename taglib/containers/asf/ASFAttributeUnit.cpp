/*
 * Translates ASF attribute values between the tag model and the bytes a header stores: type
 * numbers between the two numberings, text as terminated UTF-16LE, and numbers as little-endian
 * integers of the width each type needs.
 */
#include "taglib/containers/asf/ASFAttributeUnit.h"

#include <QtEndian>

namespace {

// Low byte first; bits beyond AByteCount bytes are dropped, so 0x12345 in two bytes gives 45 23.
QByteArray LittleEndian(quint64 AValue, int AByteCount)
{
    QByteArray bytes(AByteCount, '\0');
    for (int index = 0; index < AByteCount; ++index)
        bytes[index] = static_cast<char>((AValue >> (8 * index)) & 0xFF);
    return bytes;
}

// At most the first eight bytes count; fewer bytes give a smaller value and none give 0.
quint64 FromLittleEndian(const QByteArray& ABytes)
{
    quint64 value = 0;
    const int count = std::min<int>(ABytes.size(), 8);
    for (int index = 0; index < count; ++index)
        value |= static_cast<quint64>(static_cast<quint8>(ABytes[index])) << (8 * index);
    return value;
}

} // namespace

quint16 StoredType(int ADataType)
{
    switch (ADataType) {
    case adtString: return 0;
    case adtBinary: return 1;
    case adtBool: return 2;
    case adtDWord: return 3;
    // QWORD, WORD and GUID have the same numbers in both numberings and pass through unchanged.
    default: return static_cast<quint16>(ADataType);
    }
}

int TypeFromStored(quint16 AStoredType)
{
    switch (AStoredType) {
    case 0: return adtString;
    case 1: return adtBinary;
    case 2: return adtBool;
    case 3: return adtDWord;
    // Unknown stored numbers pass through as model types; ValueBytes and SetValueBytes then treat
    // them as raw bytes.
    default: return AStoredType;
    }
}

QByteArray ASFWideText(const QString& AText)
{
    QByteArray bytes;
    // Two bytes per UTF-16 unit plus the two-byte terminator: "AB" becomes 41 00 42 00 00 00.
    bytes.reserve((AText.size() + 1) * 2);
    for (const QChar character : AText) {
        bytes.append(static_cast<char>(character.unicode() & 0xFF));
        bytes.append(static_cast<char>(character.unicode() >> 8));
    }
    bytes.append(2, '\0');
    return bytes;
}

QString ASFTextFromWide(const QByteArray& ABytes)
{
    QString text;
    text.reserve(ABytes.size() / 2);
    for (qsizetype index = 0; index + 1 < ABytes.size(); index += 2) {
        const char16_t unit = static_cast<char16_t>(static_cast<quint8>(ABytes[index])
                                                    | (static_cast<quint8>(ABytes[index + 1]) << 8));
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

TASFAttribute TASFAttribute::String(const QString& AName, const QString& AText)
{
    TASFAttribute attribute;
    attribute.Name = AName;
    attribute.DataType = adtString;
    attribute.Text = AText;
    return attribute;
}

TASFAttribute TASFAttribute::Binary(const QString& AName, const QByteArray& ABytes)
{
    TASFAttribute attribute;
    attribute.Name = AName;
    attribute.DataType = adtBinary;
    attribute.Bytes = ABytes;
    return attribute;
}

QByteArray TASFAttribute::ValueBytes(bool AWideBool) const
{
    switch (DataType) {
    case adtString:
        return ASFWideText(Text);
    case adtDWord:
        return LittleEndian(Number, 4);
    case adtBool:
        // Any non-zero Number is written as 1.
        return LittleEndian(Number != 0 ? 1 : 0, AWideBool ? 4 : 2);
    case adtQWord:
        return LittleEndian(Number, 8);
    case adtWord:
        return LittleEndian(Number, 2);
    // Binary, GUID and unknown types keep their stored bytes as they are.
    default:
        return Bytes;
    }
}

void TASFAttribute::SetValueBytes(const QByteArray& ABytes)
{
    switch (DataType) {
    case adtString:
        Text = ASFTextFromWide(ABytes);
        break;
    case adtDWord:
    case adtBool:
    case adtQWord:
    case adtWord:
        // A BOOL keeps whatever number its bytes hold, not just 0 or 1.
        Number = FromLittleEndian(ABytes);
        break;
    default:
        Bytes = ABytes;
        break;
    }
}
