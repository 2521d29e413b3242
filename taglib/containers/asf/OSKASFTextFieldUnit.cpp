/*
 * Keys the field by the name's UTF-8 bytes and stores the text.
 */
#include "taglib/containers/asf/OSKASFTextFieldUnit.h"

TOSKASFTextField::TOSKASFTextField(const QString& AName, const QString& AContent)
    : TOSKAbstractTextField(AName.toUtf8(), true)
{
    FContent = AContent;
}
