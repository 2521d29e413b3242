/*
 * Keeps an MP4 metadata item's body as raw bytes and writes it back, unparsed, under the same key.
 */
#include "taglib/containers/mp4/OSKM4AUnkownFieldUnit.h"

#include "taglib/containers/mp4/M4AAtomBytesUnit.h"

TOSKM4AUnkownField::TOSKM4AUnkownField(const QByteArray& AKey) : TOSKAbstractTagField(AKey, true)
{
}

void TOSKM4AUnkownField::LoadFromStream(TOSKByteStream& AStream, bool /*AUnsynchronization*/)
{
    // Takes everything left in AStream, so the stream must hold only this item's body.
    FBody = AStream.ReadBytes(AStream.Remaining());
    FExists = true;
}

QByteArray TOSKM4AUnkownField::ItemBytes() const
{
    return M4AAtomBytes(FKey, FBody);
}

void TOSKM4AUnkownField::SaveToStream(TOSKByteStream& AStream)
{
    AStream.Write(ItemBytes());
}
