/*
 * Keeps the attributes of a WMA file as owned entries in file order and moves them between the
 * file and callers. Reading fills the list from the ASF header, turns a DWORD "WM/TrackNumber"
 * into text, and decodes "WM/Picture" and "WM/Text" binaries. Edits find entries by name without
 * regard to case. ApplyChanges gives TASFFileWriter a callback that starts from the file's stored
 * attributes, removes what the list replaces, and appends the list's strings and pictures. After
 * every removal FFirstPicture and FFirstTXXX are found again, so they hold the first picture or
 * text entry, or -1.
 */
#include "taglib/containers/asf/BriselUnit.h"

#include "taglib/containers/asf/ASFFileWriterUnit.h"
#include "taglib/containers/asf/ASFHeaderUnit.h"

#include <QFile>
#include <QSet>
#include <QStringList>

namespace {

bool SameName(const QString& AFirst, const QString& ASecond)
{
    // "wm/picture" and "WM/Picture" count as one name here.
    return AFirst.compare(ASecond, Qt::CaseInsensitive) == 0;
}

void DeleteNamed(QList<TASFAttribute>& AAttributes, const QString& AName)
{
    // Removes every entry of that name, not only the first.
    AAttributes.removeIf([&AName](const TASFAttribute& AAttribute) { return SameName(AAttribute.Name, AName); });
}

// The removals that a write always makes: pictures are written again from the list, the old
// track attributes give way to the list's "WM/TrackNumber", and "K2/ReleaseYear" is written only
// when the list keeps it.
const char* const AlwaysRewritten[] = {"WM/Picture", "WM/Track", "WM/TrackNumber", "K2/ReleaseYear"};
// Numbers that the list drops when they are 0: the file loses them too.
const char* const RemovedWhenDropped[] = {"K2/Rating", "K2/Obscure", "K2/Quality", "K2/ReleaseType"};

} // namespace

bool TBrisel::ReadFile(const QString& AFilename)
{
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly)) {
        // The list is emptied on failure too, so a reused store shows nothing of the previous
        // file.
        FAttributeList.clear();
        FFirstPicture = FFirstTXXX = -1;
        return false;
    }
    return ReadFromDevice(file);
}

bool TBrisel::ReadFromDevice(QIODevice& ADevice)
{
    // Because the list is cleared first, a device that is not ASF leaves the store empty and
    // returns false.
    FAttributeList.clear();
    FFirstPicture = FFirstTXXX = -1;
    TASFHeader header;
    header.Read(ADevice);
    if (!header.IsASF())
        return false;
    for (const TASFAttribute& stored : header.Attributes()) {
        // The name is trimmed, so a stored name with spaces around it is matched without them. The
        // picture and text checks below compare with exact case; the track number check does not.
        TWMAAttributeInternal& attribute = Append(stored.Name.trimmed(), stored.DataType);
        attribute.StringContent = stored.Text;
        // Every content field is filled from the same stored value, whatever its type; readers
        // choose a field by DataType. For example, Number 0x100000005 gives IntegerContent 5 (low
        // 32 bits), QWordContent 4294967301 and BooleanContent true.
        attribute.BooleanContent = stored.Number != 0;
        attribute.IntegerContent = static_cast<qint64>(stored.Number & 0xFFFFFFFF);
        attribute.QWordContent = static_cast<qint64>(stored.Number);
        attribute.BinaryContent = stored.Bytes;
        const int index = AttributeCount() - 1;
        if (SameName(attribute.Name, "WM/TrackNumber") && stored.DataType == adtDWord) {
            // A DWORD track number of 7 becomes the string "7". The write removes "WM/TrackNumber"
            // and adds back only strings, so this keeps it in the file.
            attribute.DataType = adtString;
            attribute.StringContent = QString::number(stored.Number & 0xFFFFFFFF);
        } else if (attribute.Name == "WM/Picture" && stored.DataType == adtBinary) {
            attribute.SetPictureFromValue(stored.Bytes);
            if (FFirstPicture < 0)
                FFirstPicture = index;
        } else if (attribute.Name == "WM/Text" && stored.DataType == adtBinary) {
            attribute.SetTextFromValue(stored.Bytes);
            if (FFirstTXXX < 0)
                FFirstTXXX = index;
        }
    }
    return true;
}

void TBrisel::ApplyChanges(const QString& AFilename)
{
    // The callback gets the attributes stored in the file and returns the list to store in their
    // place.
    TASFFileWriter::ChangeAttributes(AFilename, [this](const QList<TASFAttribute>& AStored) {
        QList<TASFAttribute> attributes = AStored;
        // Pictures, the track attributes and the release year are always removed, so only what the
        // list adds brings them back.
        for (const char* name : AlwaysRewritten)
            DeleteNamed(attributes, name);
        // A number that the list still holds stays in the file as stored, because the loop below
        // writes only strings and pictures.
        for (const char* name : RemovedWhenDropped)
            if (!AttributeExists(name))
                DeleteNamed(attributes, name);
        // A name is cleared once, before the first of its values: several values of one name
        // ("Author" for each artist) all arrive.
        QSet<QString> cleared;
        for (const auto& attribute : FAttributeList) {
            if (attribute->DataType == adtString) {
                // The lowercase key matches SameName's case-insensitive compare. For example, list
                // entries Author "A" and Author "B" clear every stored Author once, then append
                // both.
                if (!cleared.contains(attribute->Name.toLower())) {
                    DeleteNamed(attributes, attribute->Name);
                    cleared.insert(attribute->Name.toLower());
                }
                // "WM/Track" is cleared but never written. An empty text leaves its name removed
                // from the file.
                if (!SameName(attribute->Name, "WM/Track") && !attribute->StringContent.isEmpty())
                    attributes << TASFAttribute::String(attribute->Name, attribute->StringContent);
            } else if (attribute->APIC().Exists()) {
                attributes << TASFAttribute::Binary("WM/Picture", TWMAAttributeInternal::PictureValue(attribute->APIC()));
            }
        }
        return attributes;
    });
}

void TBrisel::ClearAllTags(const QString& AFilename)
{
    TASFFileWriter::ChangeAttributes(AFilename, [](const QList<TASFAttribute>& AStored) {
        QList<TASFAttribute> kept;
        for (const TASFAttribute& attribute : AStored)
            if (attribute.StreamNumber != 0)
                kept << attribute;
        return kept;
    });
}

void TBrisel::ClearAPIC()
{
    std::erase_if(FAttributeList, [](const auto& AAttribute) { return AAttribute->Name == "WM/Picture"; });
    // Positions shift after the erase. For example, with [Title, Picture, Text], removing the
    // picture gives FFirstPicture -1 and FFirstTXXX 1.
    FFirstPicture = NextIndex(-1, true);
    FFirstTXXX = NextIndex(-1, false);
}

TWMAAttributeInternal* TBrisel::GetAttributeByName(const QString& AName) const
{
    // The first match in list order wins. The pointer stays valid only while the list keeps that
    // entry.
    for (const auto& attribute : FAttributeList)
        if (SameName(attribute->Name, AName))
            return attribute.get();
    return nullptr;
}

TWMAAttributeInternal& TBrisel::Append(const QString& AName, int ADataType)
{
    // The list holds pointers, so the returned reference stays valid when later appends grow the
    // vector.
    auto attribute = std::make_unique<TWMAAttributeInternal>();
    attribute->Name = AName;
    attribute->DataType = ADataType;
    FAttributeList.push_back(std::move(attribute));
    return *FAttributeList.back();
}

void TBrisel::AddStringAttribute(const QString& AName, const QString& AContent)
{
    // Only the first entry of the name changes; later entries of the same name keep their text.
    if (TWMAAttributeInternal* attribute = GetAttributeByName(AName)) {
        attribute->StringContent = AContent;
        return;
    }
    Append(AName, adtString).StringContent = AContent;
}

void TBrisel::UpdateItem(const QString& AName, const QString& AContent)
{
    // "A\0\0B" gives ["A","B"]: empty values are dropped.
    QStringList values = AContent.split(QChar(0));
    values.removeAll(QString());
    qsizetype next = 0;
    // The k-th entry of the name takes values[k]. Entries past the values are erased, except the
    // first, which stays with empty text when there are no values. With ["A","B"] and three
    // Authors, the first takes "A", the second "B", and the third is erased. With one Author, "B"
    // is appended at the end.
    std::erase_if(FAttributeList, [&](const std::unique_ptr<TWMAAttributeInternal>& AAttribute) {
        if (!SameName(AAttribute->Name, AName))
            return false;
        if (next > 0 && next >= values.size())
            return true;
        // An entry that held a number becomes a string entry.
        AAttribute->DataType = adtString;
        AAttribute->StringContent = next < values.size() ? values[next] : QString();
        ++next;
        return false;
    });
    for (; next < values.size(); ++next)
        Append(AName, adtString).StringContent = values[next];
    FFirstPicture = NextIndex(-1, true);
    FFirstTXXX = NextIndex(-1, false);
}

void TBrisel::RemoveAttribute(const QString& AName)
{
    std::erase_if(FAttributeList, [&AName](const auto& AAttribute) { return SameName(AAttribute->Name, AName); });
    FFirstPicture = NextIndex(-1, true);
    FFirstTXXX = NextIndex(-1, false);
}

void TBrisel::AddPictureFromAPIC(const TOSKID3v2AttachedPictureField& APIC)
{
    TWMAAttributeInternal& attribute = Append("WM/Picture", adtBinary);
    // The picture goes to the end of the list; FFirstPicture is set only when the list had no
    // picture.
    attribute.APIC().AssignFromAPIC(APIC);
    if (FFirstPicture < 0)
        FFirstPicture = AttributeCount() - 1;
}

int TBrisel::PictureCount() const
{
    int count = 0;
    // Counts entries whose picture exists, whatever their name.
    for (const auto& attribute : FAttributeList)
        if (attribute->APIC().Exists())
            ++count;
    return count;
}

int TBrisel::NextIndex(int AIndex, bool APicture) const
{
    // The search starts after AIndex, so -1 starts at 0.
    for (int index = AIndex + 1; index < AttributeCount(); ++index) {
        const TWMAAttributeInternal& attribute = Attribute(index);
        if (APicture ? attribute.APIC().Exists() : attribute.TXXX().Exists())
            return index;
    }
    return -1;
}
