/*
 * Returns a field's text by ID, or an empty string when no field has that ID or the field is not a
 * text field.
 */
#include "taglib/lyrics3/OSKAudioFileLyrics3v2PropertyGetterUnit.h"

QString TOSKAudioFileLyrics3v2PropertyGetter::Text(const char* AID) const
{
    const auto* field = dynamic_cast<const TOSKAbstractTextField*>(FIterator->GetIteratorItemByKey(AID));
    return field ? field->Content() : QString();
}
