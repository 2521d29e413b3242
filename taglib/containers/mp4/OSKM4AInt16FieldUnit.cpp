/*
 * Reads and writes a 16-bit number item. Loading keeps the low 16 bits of the first data value's
 * number, or 0 without one, and scales a rati of 1 to 5 up. Saving writes 2 big-endian bytes in a
 * data atom whose type depends on the key being tmpo.
 */
#include "taglib/containers/mp4/OSKM4AInt16FieldUnit.h"

#include "taglib/containers/mp4/M4AAtomBytesUnit.h"
#include "taglib/model/OSKAudioFileHelperUnit.h"

#include <QtEndian>

TOSKM4AInt16Field::TOSKM4AInt16Field(const QByteArray& AKey, int AValue) : TOSKAbstractValueField(AKey, true)
{
    FContent = AValue;
}

void TOSKM4AInt16Field::LoadFromStream(TOSKByteStream& AStream, bool /*AUnsynchronization*/)
{
    const std::vector<TM4ADataValue> values = ReadM4ADataValues(AStream);
    FContent = values.empty() ? 0 : static_cast<int>(M4APayloadNumber(values.front().Payload.View()) & 0xFFFF);
    // Ratings of one to five stars are kept on the 0-255 scale.
    if (FKey == "rati" && FContent >= 1 && FContent <= 5)
        FContent = TOSKAudioFileHelper::UpsizeSmallRating(FContent);
    FExists = true;
}

QByteArray TOSKM4AInt16Field::ItemBytes() const
{
    QByteArray value(2, '\0');
    // A value above 65535 keeps only its low 16 bits, so 70000 is written as 4464.
    qToBigEndian(static_cast<quint16>(FContent), value.data());
    return M4AAtomBytes(FKey, M4ADataAtomBytes(FKey == "tmpo" ? 21 : 0, value));
}

void TOSKM4AInt16Field::SaveToStream(TOSKByteStream& AStream)
{
    AStream.Write(ItemBytes());
}
