/*
 * Holds the behaviour shared by every tag format: fields with a key and a notion of being present,
 * an ordered field list that owns some fields and only points at others, an index-based iterator
 * over that list, and key lookup on the tag. Text fields are present when their text is not empty,
 * number fields when the number is above zero. Key matching compares the Latin-1 key without
 * regard to case, and lookups return the first match.
 */
#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

#include "util/OSKXMLHelperUnit.h"

#include <algorithm>

QString BooleanText(bool AValue)
{
    // True is written as "-1", false as "0".
    return AValue ? "-1" : "0";
}

qint64 ResolveSeekPosition(const QIODevice& AStream, qint64 AOffset, TOSKSeekOrigin ASeekOrigin)
{
    qint64 base = 0;
    if (ASeekOrigin == soCurrent)
        base = AStream.pos();
    else if (ASeekOrigin == soEnd)
        base = AStream.size();
    // Any origin other than soCurrent and soEnd counts from 0. The result is kept within the
    // stream; for example soEnd with offset -128 on a 1000-byte stream gives 872, and offset -2000
    // gives 0.
    return std::clamp<qint64>(base + AOffset, 0, AStream.size());
}

// --- TOSKAbstractTagField

TOSKAbstractTagField::TOSKAbstractTagField(const QByteArray& AKey, bool AExists)
    : FKey(AKey), FExists(AExists)
{
}

bool TOSKAbstractTagField::GetExists() const
{
    return FExists;
}

void TOSKAbstractTagField::Clear()
{
}

int TOSKAbstractTagField::GetFrameSize() const
{
    return 0;
}

bool TOSKAbstractTagField::HasKey(const QString& AKey) const
{
    return QString::fromLatin1(FKey).compare(AKey, Qt::CaseInsensitive) == 0;
}

// --- TOSKAbstractTextField

bool TOSKAbstractTextField::GetExists() const
{
    return !FContent.isEmpty();
}

QString TOSKAbstractTextField::ToString() const
{
    return QString("Key: %1, Content: %2, Class: %3, Exists: %4")
        .arg(QString::fromLatin1(FKey), FContent, ClassName(), BooleanText(GetExists()));
}

QString TOSKAbstractTextField::ToXML() const
{
    if (!GetExists())
        return QString();
    return QString("  <TagField name=\"%1\" content=\"%2\"/>")
        .arg(QString::fromLatin1(FKey).toUpper(), TOSKXMLHelper::PrepareXMLString(FContent));
}

void TOSKAbstractTextField::SetValue(const QString& AValue)
{
    FContent = AValue;
}

// --- TOSKAbstractValueField

bool TOSKAbstractValueField::GetExists() const
{
    // Zero and negative values count as absent, so SetValueAsString with text that is not a number
    // makes the field absent.
    return FContent > 0;
}

QString TOSKAbstractValueField::ToString() const
{
    return QString("Key: %1, Content: %2, Class: %3, Exists: %4")
        .arg(QString::fromLatin1(FKey))
        .arg(FContent)
        .arg(ClassName(), BooleanText(GetExists()));
}

QString TOSKAbstractValueField::ToXML() const
{
    if (!GetExists())
        return QString();
    return QString("  <TagField name=\"%1\" content=\"%2\"/>").arg(QString::fromLatin1(FKey).toUpper()).arg(FContent);
}

void TOSKAbstractValueField::SetValueAsString(const QString& AValue)
{
    bool ok = false;
    const int value = AValue.toInt(&ok);
    // A value that is not a number is stored as -1.
    FContent = ok ? value : -1;
}

// --- TOSKTagFieldList

TOSKAbstractTagField* TOSKTagFieldList::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    // Out-of-range indexes, including the -1 of a failed lookup, give nullptr.
    return FEntries[AIndex].Field;
}

TOSKAbstractTagField* TOSKTagFieldList::Add(std::unique_ptr<TOSKAbstractTagField> AField)
{
    TOSKAbstractTagField* field = AField.get();
    // Each entry keeps the plain pointer for lookup and, for owned fields, the unique_ptr that
    // destroys the field with the entry.
    FEntries.push_back(TEntry{field, std::move(AField)});
    return field;
}

void TOSKTagFieldList::AddReference(TOSKAbstractTagField* AField)
{
    // The list does not own such a field; deleting or clearing the entry leaves it alive.
    FEntries.push_back(TEntry{AField, nullptr});
}

void TOSKTagFieldList::Delete(int AIndex)
{
    if (AIndex >= 0 && AIndex < Count())
        FEntries.erase(FEntries.begin() + AIndex);
}

std::unique_ptr<TOSKAbstractTagField> TOSKTagFieldList::Extract(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    // A reference entry has no owner, so it is removed and nullptr is returned.
    std::unique_ptr<TOSKAbstractTagField> field = std::move(FEntries[AIndex].Owned);
    FEntries.erase(FEntries.begin() + AIndex);
    return field;
}

int TOSKTagFieldList::IndexOf(const TOSKAbstractTagField* AField) const
{
    for (int i = 0; i < Count(); ++i)
        if (FEntries[i].Field == AField)
            return i;
    return -1;
}

void TOSKTagFieldList::Move(int AFrom, int ATo)
{
    if (AFrom < 0 || AFrom >= Count() || ATo < 0 || ATo >= Count() || AFrom == ATo)
        return;
    // ATo is applied after the entry is taken out. Example: moving index 0 to 2 in [a, b, c] gives
    // [b, c, a].
    TEntry entry = std::move(FEntries[AFrom]);
    FEntries.erase(FEntries.begin() + AFrom);
    FEntries.insert(FEntries.begin() + ATo, std::move(entry));
}

void TOSKTagFieldList::Clear()
{
    FEntries.clear();
}

// --- TAbstractTagIterator

TAbstractTagIterator::TAbstractTagIterator(const TOSKTagFieldList* AList) : FSourceList(AList)
{
}

bool TAbstractTagIterator::HasNextItem() const
{
    // The index points at the last item returned, so the next one exists when one more still fits.
    return FCollectionIterator + 1 < Count();
}

TOSKAbstractTagField* TAbstractTagIterator::GetNextItem()
{
    ++FCollectionIterator;
    // The index is advanced before reading; past the end the list gives nullptr.
    return FSourceList->Items(FCollectionIterator);
}

TOSKAbstractTagField* TAbstractTagIterator::GetIteratorItemByKey(const QString& AKey) const
{
    for (int i = 0; i < Count(); ++i)
        if (FSourceList->Items(i)->HasKey(AKey))
            return FSourceList->Items(i);
    return nullptr;
}

TOSKAbstractTagField* TAbstractTagIterator::GetItem(int AIndex) const
{
    return FSourceList->Items(AIndex);
}

// --- TOSKAbstractTagClass

int TOSKAbstractTagClass::IndexOfKey(const QString& AKey) const
{
    for (int i = 0; i < FTagList.Count(); ++i)
        if (FTagList.Items(i)->HasKey(AKey))
            return i;
    return -1;
}

TOSKAbstractTagField* TOSKAbstractTagClass::ItemByKey(const QString& AKey) const
{
    // A key without a field gives index -1, which Items turns into nullptr.
    return FTagList.Items(IndexOfKey(AKey));
}
