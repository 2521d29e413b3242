/*
 * Keys the field by the name's UTF-8 bytes and stores the number.
 */
#include "taglib/containers/asf/OSKASFValueFieldUnit.h"

TOSKASFValueField::TOSKASFValueField(const QString& AName, int AValue) : TOSKAbstractValueField(AName.toUtf8(), true)
{
    FContent = AValue;
}
