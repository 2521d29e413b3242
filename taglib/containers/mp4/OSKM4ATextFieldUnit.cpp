/*
 * Reads and writes an MP4 text item whose values are UTF-8 data atoms. LoadFromStream joins the
 * values it reads with zero characters into FContent. ItemBytes splits FContent at those
 * characters and writes one data atom per value; SaveToStream and GetFrameSize both go through it.
 */
#include "taglib/containers/mp4/OSKM4ATextFieldUnit.h"

#include "taglib/containers/mp4/M4AAtomBytesUnit.h"

namespace {

// Every text value is written as UTF-8 (type 1), which every reader takes as text.
constexpr quint32 TextType = 1;

} // namespace

TOSKM4ATextField::TOSKM4ATextField(const QByteArray& AKey, const QString& AValue) : TOSKAbstractTextField(AKey, true)
{
    FContent = AValue;
}

void TOSKM4ATextField::LoadFromStream(TOSKByteStream& AStream, bool /*AUnsynchronization*/)
{
    QStringList values;
    for (const TM4ADataValue& value : ReadM4ADataValues(AStream))
        values << QString::fromUtf8(value.Payload.View());
    FContent = values.join(QChar(0));
    FExists = true;
}

QByteArray TOSKM4ATextField::ItemBytes() const
{
    QByteArray body;
    // Empty parts are skipped, so "A\0\0B" writes two data atoms, and an empty FContent writes the
    // item with no data atom at all.
    for (const QString& value : FContent.split(QChar(0), Qt::SkipEmptyParts))
        body += M4ADataAtomBytes(TextType, value.toUtf8());
    return M4AAtomBytes(FKey, body);
}

void TOSKM4ATextField::SaveToStream(TOSKByteStream& AStream)
{
    AStream.Write(ItemBytes());
}

int TOSKM4ATextField::GetFrameSize() const
{
    return static_cast<int>(ItemBytes().size());
}
