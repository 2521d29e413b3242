/*
 * Builds the ASF/WMA tag from a TBrisel. The constructor connects a WMA iterator over FTagList to
 * the property getter. LoadFromAttributes clears everything, then turns each attribute, in list
 * order, into a field chosen by data type. Text and numbers go into FTagList. "WM/Picture" and
 * "WM/Text" binaries go to the iterator's picture and text lists; other types are skipped.
 */
#include "taglib/containers/asf/OSKAudioFileASFTagUnit.h"

#include "taglib/containers/asf/BriselUnit.h"
#include "taglib/containers/asf/OSKASFTextFieldUnit.h"
#include "taglib/containers/asf/OSKASFValueFieldUnit.h"
#include "taglib/containers/asf/OSKAudioFileWMAPropertyGetterUnit.h"

#include <limits>

namespace {

int ClampedInt(qint64 AValue)
{
    // Values outside int range are pinned to its ends; for example, 5000000000 gives 2147483647
    // rather than wrapping.
    return static_cast<int>(std::clamp<qint64>(AValue, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

TOSKAudioFileASFTag::TOSKAudioFileASFTag()
{
    FName = "ASF/WMA";
    auto iterator = std::make_unique<TWMATagIterator>(&FTagList);
    // The raw pointer is taken before ownership moves. The iterator object itself does not move,
    // so the getter's pointer stays valid.
    auto getter = std::make_unique<TOSKAudioFileWMAPropertyGetter>(iterator.get());
    SetTagIterator(std::move(iterator));
    SetPropertyGetter(std::move(getter));
}

void TOSKAudioFileASFTag::Clear()
{
    FTagList.Clear();
    WMAIterator()->ClearAll();
    FIsProtected = false;
    FExists = false;
}

void TOSKAudioFileASFTag::LoadFromStream(QIODevice& AStream, const QString&, qint64, TOSKSeekOrigin)
{
    TBrisel attributes;
    // The result is ignored: a stream that is not ASF leaves the store empty, so the tag ends with
    // FExists false.
    attributes.ReadFromDevice(AStream);
    LoadFromAttributes(attributes);
}

void TOSKAudioFileASFTag::LoadFromAttributes(const TBrisel& AAttributes)
{
    Clear();
    FExists = AAttributes.AnyTags();
    TWMATagIterator* iterator = WMAIterator();
    for (int index = 0; index < AAttributes.AttributeCount(); ++index) {
        const TWMAAttributeInternal& attribute = AAttributes.Attribute(index);
        // Case 1 becomes a text field. Case 2 is a picture or text only by name. Case 3 is a
        // Boolean as 1 or 0. Cases 0 and 5 use IntegerContent, and 4 uses QWordContent.
        switch (attribute.DataType) {
        case 1:
            FTagList.Add(std::make_unique<TOSKASFTextField>(attribute.Name, attribute.StringContent));
            break;
        case 2:
            if (attribute.Name.compare("WM/Picture", Qt::CaseInsensitive) == 0) {
                auto picture = std::make_unique<TOSKID3v2AttachedPictureField>();
                picture->AssignFromAPIC(attribute.APIC());
                iterator->AddAPICFrame(std::move(picture));
            } else if (attribute.Name.compare("WM/Text", Qt::CaseInsensitive) == 0) {
                iterator->AddTXXXFrame(std::make_unique<TOSKID3v2TXXXWXXXField>(
                    "TXXX", attribute.TXXX().Description(), attribute.TXXX().Content()));
            }
            break;
        case 3:
            FTagList.Add(std::make_unique<TOSKASFValueField>(attribute.Name, attribute.BooleanContent ? 1 : 0));
            if (attribute.Name.compare("Is_Protected", Qt::CaseInsensitive) == 0)
                FIsProtected = attribute.BooleanContent;
            break;
        case 0:
        case 5:
            // IntegerContent holds the low 32 bits as a non-negative number, so 4000000000 clamps
            // to 2147483647.
            FTagList.Add(std::make_unique<TOSKASFValueField>(attribute.Name, ClampedInt(attribute.IntegerContent)));
            break;
        case 4:
            FTagList.Add(std::make_unique<TOSKASFValueField>(attribute.Name, ClampedInt(attribute.QWordContent)));
            break;
        default:
            break;
        }
    }
}
