/*
 * A vector of int32_t with three settings that are checked on each change. The Min..Max range is
 * checked by Add, Insert and Put, and the duplicates policy is used only by Add. The sorted flag
 * makes Add and IndexOf use binary search, and makes the position edits Insert, Exchange, Move and
 * Put throw std::logic_error. Turning sorting on sorts the items once with QuickSort; later Adds
 * keep the order by inserting at the lower_bound position. Delete, Clear and reading are allowed
 * in both modes.
 */
#include "util/IntegerListUnit.h"

#include <QStringList>

#include <algorithm>

int TIntegerList::Add(int32_t AValue)
{
    CheckRange(AValue);
    // Sorted: the lower_bound position, so the item there is the value if it is present. Unsorted:
    // the existing index, or -1.
    int index = FSorted ? SortedPosition(AValue) : IndexOf(AValue);
    const bool present = FSorted ? (index < Count() && FItems[index] == AValue) : index >= 0;
    if (present && FDuplicates == TDuplicates::dupIgnore)
        return index;
    if (present && FDuplicates == TDuplicates::dupError)
        throw std::invalid_argument("Integer list does not allow duplicates");
    if (!FSorted)
        index = Count();
    // In a sorted list a duplicate goes before its equal values. For example, Add(3) to {1,3,3,5}
    // inserts at index 1, and with dupIgnore it returns 1 unchanged.
    FItems.insert(FItems.begin() + index, AValue);
    return index;
}

void TIntegerList::Insert(int AIndex, int32_t AValue)
{
    CheckNotSorted("Insert");
    CheckRange(AValue);
    if (AIndex < 0 || AIndex > Count())
        throw EOutOfRange("List index out of bounds");
    FItems.insert(FItems.begin() + AIndex, AValue);
}

void TIntegerList::Delete(int AIndex)
{
    CheckIndex(AIndex);
    FItems.erase(FItems.begin() + AIndex);
}

void TIntegerList::Exchange(int AIndex1, int AIndex2)
{
    CheckNotSorted("Exchange");
    CheckIndex(AIndex1);
    CheckIndex(AIndex2);
    std::swap(FItems[AIndex1], FItems[AIndex2]);
}

void TIntegerList::Move(int ACurIndex, int ANewIndex)
{
    CheckNotSorted("Move");
    CheckIndex(ACurIndex);
    CheckIndex(ANewIndex);
    const int32_t value = FItems[ACurIndex];
    FItems.erase(FItems.begin() + ACurIndex);
    // Both indexes are checked against the count before the erase, and inserting at the end is
    // allowed. For example, Move(0,2) on {a,b,c} gives {b,c,a}.
    FItems.insert(FItems.begin() + ANewIndex, value);
}

void TIntegerList::Clear()
{
    FItems.clear();
}

int TIntegerList::IndexOf(int32_t AValue) const
{
    if (FSorted) {
        const int position = SortedPosition(AValue);
        return position < Count() && FItems[position] == AValue ? position : -1;
    }
    const auto found = std::find(FItems.begin(), FItems.end(), AValue);
    return found == FItems.end() ? -1 : static_cast<int>(found - FItems.begin());
}

void TIntegerList::AddIntegers(const TIntegerList& AList)
{
    // Goes through Add, so this list's range, duplicates and sorted settings apply; a throw midway
    // keeps the values already added.
    for (const int32_t value : AList.FItems)
        Add(value);
}

void TIntegerList::Assign(const TIntegerList& AList)
{
    *this = AList;
}

bool TIntegerList::Equals(const TIntegerList& AList) const
{
    // Compares only the values in order, not the settings.
    return FItems == AList.FItems;
}

QString TIntegerList::CommaString() const
{
    QStringList parts;
    for (const int32_t value : FItems)
        parts << QString::number(value);
    return parts.join(',');
}

int32_t TIntegerList::operator[](int AIndex) const
{
    CheckIndex(AIndex);
    return FItems[AIndex];
}

void TIntegerList::Put(int AIndex, int32_t AValue)
{
    CheckNotSorted("Put");
    CheckIndex(AIndex);
    CheckRange(AValue);
    FItems[AIndex] = AValue;
}

void TIntegerList::SetSorted(bool AValue)
{
    // Only turning sorting on reorders the items; turning it off keeps the current order.
    if (AValue && !FSorted && Count() > 1)
        QuickSort(0, Count() - 1);
    FSorted = AValue;
}

void TIntegerList::SetRange(int32_t AMin, int32_t AMax)
{
    FMin = AMin;
    FMax = AMax;
}

void TIntegerList::CheckIndex(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EOutOfRange("List index out of bounds");
}

void TIntegerList::CheckRange(int32_t AValue) const
{
    // When Min and Max are both 0, every value is accepted.
    const bool limited = FMin != 0 || FMax != 0;
    if (limited && (AValue < FMin || AValue > FMax))
        throw EOutOfRange(QString("Value %1 is out of range %2..%3").arg(AValue).arg(FMin).arg(FMax).toStdString());
}

void TIntegerList::CheckNotSorted(const char* AOperation) const
{
    if (FSorted)
        throw std::logic_error(std::string(AOperation) + " is not allowed on a sorted integer list");
}

int TIntegerList::SortedPosition(int32_t AValue) const
{
    return static_cast<int>(std::lower_bound(FItems.begin(), FItems.end(), AValue) - FItems.begin());
}

void TIntegerList::QuickSort(int ALow, int AHigh)
{
    // Hoare partition around the middle element.
    while (ALow < AHigh) {
        const int32_t pivot = FItems[ALow + (AHigh - ALow) / 2];
        int i = ALow;
        int j = AHigh;
        while (i <= j) {
            while (FItems[i] < pivot)
                ++i;
            while (FItems[j] > pivot)
                --j;
            if (i <= j)
                std::swap(FItems[i++], FItems[j--]);
        }
        // Recurse into the smaller half, loop over the larger one, to bound the stack depth.
        if (j - ALow < AHigh - i) {
            QuickSort(ALow, j);
            ALow = i;
        } else {
            QuickSort(i, AHigh);
            AHigh = j;
        }
    }
}
