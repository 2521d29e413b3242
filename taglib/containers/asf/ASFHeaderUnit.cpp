/*
 * Reads an ASF header object into its child objects and attributes, and composes a replacement
 * header from a changed attribute list. Read keeps every child's raw bytes in FObjects (and those
 * of the Header Extension in FExtensionObjects), collects attributes from the four description
 * objects, and clears FIsSound on any inconsistency; Compose refuses to run without it. Compose
 * first lets AssignPlaces choose each attribute's object, then walks the old children in order,
 * putting new description objects where the old ones stood, copying the others byte for byte,
 * appending what was missing and patching the file size in File Properties.
 */
#include "taglib/containers/asf/ASFHeaderUnit.h"

#include "taglib/containers/asf/ASFFrameUnit.h"
#include "taglib/containers/asf/ASFGuidUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QIODevice>
#include <QSet>

#include <algorithm>

namespace {

// GUID of the ASF data object, which Read expects right after the header.
constexpr const char* DataObjectGuid = "75B22636-668E-11CF-A6D9-00AA0062CE6C";
// Largest value of the 16-bit counts and lengths used by the description records and the Content
// Description.
constexpr qint64 LargestShortValue = 0xFFFF;
// How much of the file Read takes as the header when its stated size is impossible (16 MiB).
constexpr qint64 DamagedHeaderReach = 16 * 1024 * 1024;
// The five fields of the Content Description, in their stored order.
const char* const ContentDescriptionNames[] = {"Title", "Author", "Copyright", "Description", "Rating"};

// Slot of a Content Description field by its exact, case-sensitive name; -1 for any other name,
// such as "title".
int ContentDescriptionIndex(const QString& AName)
{
    for (int index = 0; index < 5; ++index)
        if (AName == QLatin1String(ContentDescriptionNames[index]))
            return index;
    return -1;
}

void AppendLE(QByteArray& ABytes, quint64 AValue, int AByteCount)
{
    for (int index = 0; index < AByteCount; ++index)
        ABytes.append(static_cast<char>((AValue >> (8 * index)) & 0xFF));
}

// An object is its GUID, a 64-bit size counting the 24-byte frame, then the body: a 10-byte body
// gives size 34.
QByteArray ObjectBytes(const char* AGuid, const QByteArray& ABody)
{
    QByteArray bytes = ASFGuid::FromText(QString::fromLatin1(AGuid));
    AppendLE(bytes, static_cast<quint64>(ABody.size()) + TASFFrame::HeaderSize, 8);
    return bytes + ABody;
}

// Searches the raw bytes anywhere, so a description GUID inside other data also counts.
bool HoldsDescriptionGuid(const QByteArray& ABytes)
{
    for (const char* guid : {ASFGuid::ContentDescription, ASFGuid::ExtendedContentDescription, ASFGuid::Metadata,
                             ASFGuid::MetadataLibrary})
        if (ABytes.contains(ASFGuid::FromText(QString::fromLatin1(guid))))
            return true;
    return false;
}

// The Extended Content Description has no stream or language field and 16-bit name and value
// lengths; types beyond WORD (GUID) are not allowed in it.
bool FitsExtendedContentDescription(const TASFAttribute& AAttribute)
{
    return AAttribute.StreamNumber == 0 && AAttribute.LanguageIndex == 0 && AAttribute.DataType >= adtDWord
           && AAttribute.DataType <= adtWord && AAttribute.ValueBytes(true).size() <= LargestShortValue
           && ASFWideText(AAttribute.Name).size() <= LargestShortValue;
}

// ATaken holds the slots already given, so each of the five names gets one value here.
bool FitsContentDescription(const TASFAttribute& AAttribute, const QSet<int>& ATaken)
{
    const int index = ContentDescriptionIndex(AAttribute.Name);
    return index >= 0 && !ATaken.contains(index) && AAttribute.DataType == adtString && AAttribute.StreamNumber == 0
           && AAttribute.LanguageIndex == 0 && ASFWideText(AAttribute.Text).size() <= LargestShortValue;
}

// Every attribute gets the object it is written into. The first value of a name goes into a
// description object, every further value of that name into the Metadata Library, as other
// programs keep several artists or genres: each value is then read once by every reader.
void AssignPlaces(QList<TASFAttribute>& AAttributes)
{
    // taken holds the Content Description slots in use; described holds the lower-cased names
    // already placed in either description object.
    QSet<int> taken;
    QSet<QString> described;
    for (TASFAttribute& attribute : AAttributes) {
        TASFAttributePlace& place = attribute.Place;
        const QString name = attribute.Name.toLower();
        const bool inDescription = place == TASFAttributePlace::ContentDescription
                                   || place == TASFAttributePlace::ExtendedContentDescription;
        // A second value of a name already in a description object goes to the Metadata Library,
        // as with a second Author.
        if (inDescription && described.contains(name))
            place = TASFAttributePlace::MetadataLibrary;
        // A place the attribute no longer fits is dropped and chosen anew below.
        if (place == TASFAttributePlace::ContentDescription && !FitsContentDescription(attribute, taken))
            place = TASFAttributePlace::None;
        if (place == TASFAttributePlace::ExtendedContentDescription && !FitsExtendedContentDescription(attribute))
            place = TASFAttributePlace::None;
        if (place == TASFAttributePlace::Metadata && attribute.ValueBytes(false).size() > LargestShortValue)
            place = TASFAttributePlace::None;
        // Preference for a new or dropped place: the library for a repeated name, then the Content
        // Description, then the Extended one, and the library as the last resort. With two new
        // Author strings, the first takes slot 1 and the second goes to the library.
        if (place == TASFAttributePlace::None) {
            if (described.contains(name))
                place = TASFAttributePlace::MetadataLibrary;
            else if (FitsContentDescription(attribute, taken))
                place = TASFAttributePlace::ContentDescription;
            else if (FitsExtendedContentDescription(attribute))
                place = TASFAttributePlace::ExtendedContentDescription;
            else
                place = TASFAttributePlace::MetadataLibrary;
        }
        if (place == TASFAttributePlace::ContentDescription)
            taken.insert(ContentDescriptionIndex(attribute.Name));
        if (place == TASFAttributePlace::ContentDescription || place == TASFAttributePlace::ExtendedContentDescription)
            described.insert(name);
        // Every object stores the name length in 16 bits, so an over-long name throws whichever
        // place it got.
        if (ASFWideText(attribute.Name).size() > LargestShortValue)
            throw EOSKTagLibraryError(QString("The ASF attribute name %1... is too long").arg(attribute.Name.left(40)));
    }
}

// Keeps the list's order, which becomes the order of the records.
QList<TASFAttribute> AttributesIn(const QList<TASFAttribute>& AAttributes, TASFAttributePlace APlace)
{
    QList<TASFAttribute> chosen;
    for (const TASFAttribute& attribute : AAttributes)
        if (attribute.Place == APlace)
            chosen << attribute;
    return chosen;
}

void CheckCount(const QList<TASFAttribute>& AAttributes)
{
    if (AAttributes.size() > LargestShortValue)
        throw EOSKTagLibraryError(QString("An ASF object cannot hold %1 attributes").arg(AAttributes.size()));
}

// Five 16-bit lengths, then the five texts in slot order; an empty slot has length 0. AssignPlaces
// gives each name one slot, so no index is -1 and none is written twice.
QByteArray ContentDescriptionBody(const QList<TASFAttribute>& AAttributes)
{
    QByteArray texts[5];
    for (const TASFAttribute& attribute : AAttributes)
        if (!attribute.Text.isEmpty())
            texts[ContentDescriptionIndex(attribute.Name)] = ASFWideText(attribute.Text);
    QByteArray body;
    for (const QByteArray& text : texts)
        AppendLE(body, static_cast<quint64>(text.size()), 2);
    for (const QByteArray& text : texts)
        body += text;
    return body;
}

QByteArray ExtendedContentDescriptionBody(const QList<TASFAttribute>& AAttributes)
{
    CheckCount(AAttributes);
    QByteArray body;
    // Each record: name length, name, stored type, value length, value; lengths are 16-bit and a
    // BOOL takes 4 bytes.
    AppendLE(body, static_cast<quint64>(AAttributes.size()), 2);
    for (const TASFAttribute& attribute : AAttributes) {
        const QByteArray name = ASFWideText(attribute.Name);
        const QByteArray value = attribute.ValueBytes(true);
        AppendLE(body, static_cast<quint64>(name.size()), 2);
        body += name;
        AppendLE(body, StoredType(attribute.DataType), 2);
        AppendLE(body, static_cast<quint64>(value.size()), 2);
        body += value;
    }
    return body;
}

// The Metadata object's records start with a reserved word where the library's give the language.
QByteArray MetadataBody(const QList<TASFAttribute>& AAttributes, bool ALibrary)
{
    CheckCount(AAttributes);
    QByteArray body;
    AppendLE(body, static_cast<quint64>(AAttributes.size()), 2);
    for (const TASFAttribute& attribute : AAttributes) {
        const QByteArray name = ASFWideText(attribute.Name);
        // A BOOL takes 2 bytes here; the value length is 32-bit, so the library can hold values
        // larger than 65535 bytes.
        const QByteArray value = attribute.ValueBytes(false);
        AppendLE(body, ALibrary ? attribute.LanguageIndex : 0, 2);
        AppendLE(body, attribute.StreamNumber, 2);
        AppendLE(body, static_cast<quint64>(name.size()), 2);
        AppendLE(body, StoredType(attribute.DataType), 2);
        AppendLE(body, static_cast<quint64>(value.size()), 4);
        body += name + value;
    }
    return body;
}

} // namespace

void TASFHeader::Read(QIODevice& ADevice)
{
    *this = TASFHeader();
    // The reset above keeps nothing from an earlier read; if the device is not ASF, IsASF stays
    // false and nothing else is read.
    if (!ADevice.seek(0))
        return;
    TOSKByteStream start(ADevice.read(TASFHeaderFrame::HeaderSize));
    TASFHeaderFrame header;
    if (!header.Read(start) || header.IDGUID != QLatin1String(ASFGuid::Header))
        return;
    FIsASF = true;
    FReserved1 = header.Reserved1;
    FReserved2 = header.Reserved2;
    const qint64 deviceSize = ADevice.size();
    // LargestHeader caps the size read into memory; a size outside these bounds still lets
    // attributes be read but makes the file unwritable.
    const bool sizeFits = header.ObjectSize >= TASFHeaderFrame::HeaderSize
                          && header.ObjectSize <= static_cast<quint64>(deviceSize)
                          && header.ObjectSize <= static_cast<quint64>(LargestHeader);
    // A size that cannot be right: what a reader can still use lies in the first megabytes.
    FSize = sizeFits ? static_cast<qint64>(header.ObjectSize) : std::min<qint64>(deviceSize, DamagedHeaderReach);
    // The header is read again from its start, so FBytes holds it whole, frame included.
    ADevice.seek(0);
    FBytes = ADevice.read(FSize);
    TOSKByteStream body(FBytes);
    body.Seek(TASFHeaderFrame::HeaderSize);
    // A short read, or a size guessed for a damaged header, rules out a rewrite.
    FIsSound = sizeFits && FBytes.size() == FSize;
    FObjects = ReadObjects(body, header.HeaderObjects, false);
    // Bytes left after the declared number of children mean that the count and the size disagree.
    if (body.Remaining() != 0)
        FIsSound = false;
    // Attributes that only repeat a description value are dropped, so a value the file stores
    // twice is written once: with Title "X" in both the Content Description and the Extended one,
    // the second is dropped.
    const QList<TASFAttribute> read = FAttributes;
    FAttributes.clear();
    for (qsizetype index = 0; index < read.size(); ++index)
        if (!RepeatsDescription(read, index))
            FAttributes << read[index];
    // The description objects first, whatever their order in the file: a second value of a name
    // (the second artist) lives in the Metadata Library, which writers often put first.
    std::stable_sort(FAttributes.begin(), FAttributes.end(), [](const TASFAttribute& A, const TASFAttribute& B) {
        // stable_sort keeps the file order within each place; places sort as the enum lists them,
        // with the Content Description first and the Metadata Library last.
        return static_cast<int>(A.Place) < static_cast<int>(B.Place);
    });
    // The data object must follow: the rest of the file is copied behind a new header unchanged.
    if (FIsSound && ADevice.seek(FSize)) {
        // After the header must come the 24-byte frame of the data object.
        TOSKByteStream next(ADevice.read(TASFFrame::HeaderSize));
        TASFFrame data;
        FIsSound = data.Read(next) && data.IDGUID == QLatin1String(DataObjectGuid);
    } else {
        FIsSound = false;
    }
}

// ACount below zero reads until the stream ends, as inside the Header Extension. A frame that is
// short or claims more than remains stops the loop and clears FIsSound; the rest is then scanned
// for description GUIDs to set FDescriptionDamaged.
QList<TASFHeader::TObject> TASFHeader::ReadObjects(TOSKByteStream& AStream, qint64 ACount, bool AWithinExtension)
{
    QList<TObject> objects;
    for (qint64 index = 0; ACount < 0 ? !AStream.AtEnd() : index < ACount; ++index) {
        const qint64 start = AStream.Position();
        TASFFrame frame;
        if (!frame.Read(AStream) || frame.ObjectSize < TASFFrame::HeaderSize
            || frame.ObjectSize > static_cast<quint64>(AStream.Remaining() + TASFFrame::HeaderSize)) {
            FIsSound = false;
            AStream.Seek(start);
            if (HoldsDescriptionGuid(AStream.ReadBytes(AStream.Remaining())))
                FDescriptionDamaged = true;
            break;
        }
        AStream.Seek(start);
        // Each child keeps its full bytes, frame included, so Compose can copy it unchanged.
        const TObject object{frame.IDGUID, AStream.ReadBytes(static_cast<qint64>(frame.ObjectSize))};
        objects << object;
        TOSKByteStream body(object.Bytes);
        body.Seek(TASFFrame::HeaderSize);
        // Description objects are read only at the top level and Metadata objects only inside the
        // extension; elsewhere they are kept as bytes but not read.
        if (object.Guid == QLatin1String(ASFGuid::ContentDescription) && !AWithinExtension)
            ReadContentDescription(body);
        else if (object.Guid == QLatin1String(ASFGuid::ExtendedContentDescription) && !AWithinExtension)
            ReadExtendedContentDescription(body);
        else if (object.Guid == QLatin1String(ASFGuid::HeaderExtension) && !AWithinExtension)
            ReadExtension(object.Bytes);
        else if (object.Guid == QLatin1String(ASFGuid::Metadata) && AWithinExtension)
            ReadMetadata(body, TASFAttributePlace::Metadata);
        else if (object.Guid == QLatin1String(ASFGuid::MetadataLibrary) && AWithinExtension)
            ReadMetadata(body, TASFAttributePlace::MetadataLibrary);
    }
    return objects;
}

void TASFHeader::ReadExtension(const QByteArray& AObject)
{
    TOSKByteStream body(AObject);
    body.Seek(TASFFrame::HeaderSize);
    // 18 reserved bytes, a GUID and a 16-bit word, which ComposeExtension writes back.
    FExtensionReserved = body.ReadBytes(18);
    const qint64 dataSize = body.ReadU32LE();
    // A data size that disagrees with the rest still lets the objects be read but blocks a
    // rewrite; a read past the end stops here.
    if (!body.Ok() || dataSize != body.Remaining()) {
        FIsSound = false;
        if (!body.Ok())
            return;
    }
    TOSKByteStream data = body.TakeWindow(dataSize);
    FExtensionObjects = ReadObjects(data, -1, true);
}

void TASFHeader::ReadContentDescription(TOSKByteStream& ABody)
{
    // All five lengths come first, then the texts in the same order.
    int lengths[5];
    for (int& length : lengths)
        length = ABody.ReadU16LE();
    for (int index = 0; index < 5; ++index) {
        const QByteArray text = ABody.ReadBytes(lengths[index]);
        // A short text marks damage, but reading goes on, so the other fields are still offered.
        if (text.size() != lengths[index]) {
            FIsSound = false;
            FDescriptionDamaged = true;
        }
        TASFAttribute attribute = TASFAttribute::String(ContentDescriptionNames[index], ASFTextFromWide(text));
        attribute.Place = TASFAttributePlace::ContentDescription;
        // Empty fields give no attribute.
        if (!attribute.Text.isEmpty())
            FAttributes << attribute;
    }
    if (!ABody.Ok()) {
        FIsSound = false;
        FDescriptionDamaged = true;
    }
}

void TASFHeader::ReadExtendedContentDescription(TOSKByteStream& ABody)
{
    const int count = ABody.ReadU16LE();
    for (int index = 0; index < count; ++index) {
        TASFAttribute attribute;
        attribute.Place = TASFAttributePlace::ExtendedContentDescription;
        const int nameLength = ABody.ReadU16LE();
        attribute.Name = ASFTextFromWide(ABody.ReadBytes(nameLength));
        attribute.DataType = TypeFromStored(ABody.ReadU16LE());
        const int valueLength = ABody.ReadU16LE();
        const QByteArray value = ABody.ReadBytes(valueLength);
        // The first damaged record ends the object; the records before it are kept.
        if (!ABody.Ok() || value.size() != valueLength) {
            FIsSound = false;
            FDescriptionDamaged = true;
            return;
        }
        attribute.SetValueBytes(value);
        FAttributes << attribute;
    }
}

void TASFHeader::ReadMetadata(TOSKByteStream& ABody, TASFAttributePlace APlace)
{
    const int count = ABody.ReadU16LE();
    for (int index = 0; index < count; ++index) {
        TASFAttribute attribute;
        attribute.Place = APlace;
        const quint16 language = ABody.ReadU16LE();
        // In the Metadata object this word is reserved, so it is stored as 0.
        attribute.LanguageIndex = APlace == TASFAttributePlace::MetadataLibrary ? language : 0;
        attribute.StreamNumber = ABody.ReadU16LE();
        const int nameLength = ABody.ReadU16LE();
        attribute.DataType = TypeFromStored(ABody.ReadU16LE());
        // The name length comes before the type and value length, and the name after them, as the
        // record stores them.
        const qint64 valueLength = ABody.ReadU32LE();
        attribute.Name = ASFTextFromWide(ABody.ReadBytes(nameLength));
        const QByteArray value = ABody.ReadBytes(valueLength);
        if (!ABody.Ok() || value.size() != valueLength) {
            FIsSound = false;
            FDescriptionDamaged = true;
            return;
        }
        attribute.SetValueBytes(value);
        FAttributes << attribute;
    }
}

// True for a string with stream and language 0, outside the Content Description, that is the first
// of its name (case-insensitive) in its object and whose text equals a description value of that
// name: the Content Description's for an Extended Content Description value, either description's
// for a Metadata or library value. With Author "A" in the Content Description, a first library
// Author "A" repeats it, while a library Author "B" does not.
bool TASFHeader::RepeatsDescription(const QList<TASFAttribute>& AAttributes, qsizetype AIndex)
{
    const TASFAttribute& attribute = AAttributes[AIndex];
    auto sameName = [&attribute](const TASFAttribute& AOther) {
        return AOther.DataType == adtString && AOther.Name.compare(attribute.Name, Qt::CaseInsensitive) == 0;
    };
    if (attribute.Place == TASFAttributePlace::ContentDescription || attribute.DataType != adtString
        || attribute.StreamNumber != 0 || attribute.LanguageIndex != 0)
        return false;
    // Only the first value of the name in its object can repeat the description's.
    for (qsizetype index = 0; index < AIndex; ++index)
        if (AAttributes[index].Place == attribute.Place && sameName(AAttributes[index]))
            return false;
    const bool extended = attribute.Place == TASFAttributePlace::ExtendedContentDescription;
    for (const TASFAttribute& described : AAttributes)
        if ((described.Place == TASFAttributePlace::ContentDescription
             || (!extended && described.Place == TASFAttributePlace::ExtendedContentDescription))
            && sameName(described) && described.Text == attribute.Text)
            return true;
    return false;
}

// The first Metadata and Metadata Library objects are replaced in place with the new ones, later
// copies are dropped, and an object whose list is now empty disappears; other extension objects
// are copied byte for byte, and missing objects are appended.
QByteArray TASFHeader::ComposeExtension(const QList<TASFAttribute>& AAttributes) const
{
    const QList<TASFAttribute> metadata = AttributesIn(AAttributes, TASFAttributePlace::Metadata);
    const QList<TASFAttribute> library = AttributesIn(AAttributes, TASFAttributePlace::MetadataLibrary);
    QByteArray data;
    bool metadataWritten = false, libraryWritten = false;
    for (const TObject& object : FExtensionObjects) {
        if (object.Guid == QLatin1String(ASFGuid::Metadata)) {
            if (!metadataWritten && !metadata.isEmpty())
                data += ObjectBytes(ASFGuid::Metadata, MetadataBody(metadata, false));
            metadataWritten = true;
        } else if (object.Guid == QLatin1String(ASFGuid::MetadataLibrary)) {
            if (!libraryWritten && !library.isEmpty())
                data += ObjectBytes(ASFGuid::MetadataLibrary, MetadataBody(library, true));
            libraryWritten = true;
        } else {
            data += object.Bytes;
        }
    }
    if (!metadataWritten && !metadata.isEmpty())
        data += ObjectBytes(ASFGuid::Metadata, MetadataBody(metadata, false));
    if (!libraryWritten && !library.isEmpty())
        data += ObjectBytes(ASFGuid::MetadataLibrary, MetadataBody(library, true));
    QByteArray body = FExtensionReserved;
    // Without 18 reserved bytes from a read, the reserved GUID and the word 6 are written.
    if (body.size() != 18) {
        body = ASFGuid::FromText(QString::fromLatin1(ASFGuid::HeaderExtensionReserved));
        AppendLE(body, 6, 2);
    }
    // The data size is 32-bit and counts only the child objects.
    AppendLE(body, static_cast<quint64>(data.size()), 4);
    return ObjectBytes(ASFGuid::HeaderExtension, body + data);
}

// AAttributes is taken by value since AssignPlaces rewrites its places.
QByteArray TASFHeader::Compose(QList<TASFAttribute> AAttributes, qint64 ARestSize) const
{
    if (!FIsSound)
        throw EOSKTagLibraryError("The ASF header is damaged; the file is not written");
    AssignPlaces(AAttributes);
    const QList<TASFAttribute> content = AttributesIn(AAttributes, TASFAttributePlace::ContentDescription);
    const QList<TASFAttribute> extended = AttributesIn(AAttributes, TASFAttributePlace::ExtendedContentDescription);
    // A new Header Extension is added only for Metadata or library attributes; an existing one is
    // always recomposed.
    const bool needsExtension = !AttributesIn(AAttributes, TASFAttributePlace::Metadata).isEmpty()
                                || !AttributesIn(AAttributes, TASFAttributePlace::MetadataLibrary).isEmpty();
    QList<QByteArray> objects;
    bool contentWritten = false, extendedWritten = false, extensionWritten = false;
    int filePropertiesIndex = -1;
    for (const TObject& object : FObjects) {
        // As in the extension, only the first object of each kind is replaced and later ones are
        // dropped; an empty list drops the object.
        if (object.Guid == QLatin1String(ASFGuid::ContentDescription)) {
            if (!contentWritten && !content.isEmpty())
                objects << ObjectBytes(ASFGuid::ContentDescription, ContentDescriptionBody(content));
            contentWritten = true;
        } else if (object.Guid == QLatin1String(ASFGuid::ExtendedContentDescription)) {
            if (!extendedWritten && !extended.isEmpty())
                objects << ObjectBytes(ASFGuid::ExtendedContentDescription, ExtendedContentDescriptionBody(extended));
            extendedWritten = true;
        } else if (object.Guid == QLatin1String(ASFGuid::HeaderExtension) && !extensionWritten) {
            objects << ComposeExtension(AAttributes);
            extensionWritten = true;
        } else {
            if (object.Guid == QLatin1String(ASFGuid::FileProperties))
                filePropertiesIndex = objects.size();
            objects << object.Bytes;
        }
    }
    if (!contentWritten && !content.isEmpty())
        objects << ObjectBytes(ASFGuid::ContentDescription, ContentDescriptionBody(content));
    if (!extendedWritten && !extended.isEmpty())
        objects << ObjectBytes(ASFGuid::ExtendedContentDescription, ExtendedContentDescriptionBody(extended));
    if (!extensionWritten && needsExtension)
        objects << ComposeExtension(AAttributes);

    QByteArray children;
    qint64 filePropertiesOffset = -1;
    for (int index = 0; index < objects.size(); ++index) {
        // The offset counts the 30-byte header frame plus all children before File Properties.
        if (index == filePropertiesIndex)
            filePropertiesOffset = TASFHeaderFrame::HeaderSize + children.size();
        children += objects[index];
    }
    QByteArray header = ASFGuid::FromText(QString::fromLatin1(ASFGuid::Header));
    // The header's size is its 30-byte frame plus all children.
    AppendLE(header, static_cast<quint64>(children.size()) + TASFHeaderFrame::HeaderSize, 8);
    AppendLE(header, static_cast<quint64>(objects.size()), 4);
    header.append(static_cast<char>(FReserved1));
    header.append(static_cast<char>(FReserved2));
    header += children;
    // The file size of the file properties: after the object header and the 16-byte file ID.
    constexpr int fileSizeOffset = TASFFrame::HeaderSize + 16;
    // Skipped when File Properties is too short to hold the field. With a 5000-byte new header and
    // 1000000 bytes after it, 1005000 is written.
    if (filePropertiesOffset >= 0 && header.size() >= filePropertiesOffset + fileSizeOffset + 8) {
        QByteArray size;
        AppendLE(size, static_cast<quint64>(header.size() + ARestSize), 8);
        header.replace(filePropertiesOffset + fileSizeOffset, 8, size);
    }
    return header;
}
