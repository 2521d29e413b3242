/*
 * Loads and builds the free-form "----" item: a mean atom for the namespace, a name atom for the
 * description and one data atom per value. On load, several data values are joined with NUL
 * characters into FContent. On save, FContent is split on NUL again, so each value gets its own
 * data atom.
 */
#include "taglib/containers/mp4/OSKM4ACustomFieldUnit.h"

#include "taglib/containers/mp4/M4AAtomBytesUnit.h"

namespace {

// The body is four zero bytes followed by the UTF-8 text, matching the 4 bytes LoadFromStream
// skips for mean and name.
QByteArray NameAtom(const QByteArray& AName, const QString& AText)
{
    return M4AAtomBytes(AName, QByteArray(4, '\0') + AText.toUtf8());
}

} // namespace

TOSKM4ACustomField::TOSKM4ACustomField(const QString& ADescription, const QString& AValue, const QString& ANamespace)
    : TOSKAbstractTextField("----", true), FNamespace(ANamespace), FDescription(ADescription)
{
    FContent = AValue;
}

void TOSKM4ACustomField::LoadFromStream(TOSKByteStream& AStream, bool /*AUnsynchronization*/)
{
    QStringList values;
    for (const TM4AChildAtom& child : ReadM4AChildAtoms(AStream)) {
        const QByteArrayView body = child.Body.View();
        // A child too short for its 4-byte prefix is skipped. A data child needs 8 bytes before
        // its text.
        if (body.size() < 4)
            continue;
        if (child.Name == "mean")
            FNamespace = QString::fromUtf8(body.sliced(4));
        else if (child.Name == "name")
            FDescription = QString::fromUtf8(body.sliced(4));
        else if (child.Name == "data" && body.size() >= 8)
            values << QString::fromUtf8(body.sliced(8));
    }
    FContent = values.join(QChar(0));
    FExists = true;
}

QByteArray TOSKM4ACustomField::ItemBytes() const
{
    QByteArray body = NameAtom("mean", FNamespace) + NameAtom("name", FDescription);
    // SkipEmptyParts drops empty values. An empty content therefore writes no data atom at all,
    // and empty values read earlier are lost on save.
    for (const QString& value : FContent.split(QChar(0), Qt::SkipEmptyParts))
        body += M4ADataAtomBytes(1, value.toUtf8());
    return M4AAtomBytes(FKey, body);
}

void TOSKM4ACustomField::SaveToStream(TOSKByteStream& AStream)
{
    AStream.Write(ItemBytes());
}
