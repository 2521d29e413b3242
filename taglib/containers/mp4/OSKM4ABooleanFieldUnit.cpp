/*
 * Reads and writes a one-byte flag item. Loading takes the first data value's payload as a number,
 * and any nonzero value counts as true. Saving wraps a single 1 or 0 byte in a data atom inside an
 * atom named by the key.
 */
#include "taglib/containers/mp4/OSKM4ABooleanFieldUnit.h"

#include "taglib/containers/mp4/M4AAtomBytesUnit.h"

TOSKM4ABooleanField::TOSKM4ABooleanField(const QByteArray& AKey, bool AValue)
    : TOSKAbstractTagField(AKey, true), FValue(AValue)
{
}

void TOSKM4ABooleanField::LoadFromStream(TOSKByteStream& AStream, bool /*AUnsynchronization*/)
{
    const std::vector<TM4ADataValue> values = ReadM4ADataValues(AStream);
    // An item without data values loads as false.
    FValue = !values.empty() && M4APayloadNumber(values.front().Payload.View()) != 0;
    FExists = true;
}

QByteArray TOSKM4ABooleanField::ItemBytes() const
{
    return M4AAtomBytes(FKey, M4ADataAtomBytes(21, QByteArray(1, FValue ? '\1' : '\0')));
}

void TOSKM4ABooleanField::SaveToStream(TOSKByteStream& AStream)
{
    AStream.Write(ItemBytes());
}
