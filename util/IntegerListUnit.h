#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

// Raised when a value lies outside the list's Min..Max range or an index outside the list.
class EOutOfRange : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

// An ordered list of 32-bit signed integers; optionally kept sorted, optionally free of
// duplicates, and optionally limited to a range of values.
class TIntegerList
{
public:
    int Add(int32_t AValue);
    void Insert(int AIndex, int32_t AValue);
    void Delete(int AIndex);
    void Exchange(int AIndex1, int AIndex2);
    void Move(int ACurIndex, int ANewIndex);
    void Clear();
    int IndexOf(int32_t AValue) const;
    void AddIntegers(const TIntegerList& AList);
    void Assign(const TIntegerList& AList);
    bool Equals(const TIntegerList& AList) const;
    QString CommaString() const;

    int32_t operator[](int AIndex) const;
    void Put(int AIndex, int32_t AValue);
    int Count() const { return static_cast<int>(FItems.size()); }

    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates AValue) { FDuplicates = AValue; }
    bool Sorted() const { return FSorted; }
    void SetSorted(bool AValue);
    int32_t Min() const { return FMin; }
    int32_t Max() const { return FMax; }
    // Sets the accepted range; Min = Max = 0 means no limit.
    void SetRange(int32_t AMin, int32_t AMax);

private:
    void CheckIndex(int AIndex) const;
    void CheckRange(int32_t AValue) const;
    void CheckNotSorted(const char* AOperation) const;
    // Position of the first item not less than AValue in a sorted list.
    int SortedPosition(int32_t AValue) const;
    void QuickSort(int ALow, int AHigh);

    std::vector<int32_t> FItems;
    TDuplicates FDuplicates = TDuplicates::dupAccept;
    bool FSorted = false;
    int32_t FMin = 0;
    int32_t FMax = 0;
};
