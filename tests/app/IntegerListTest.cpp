/*
 * Checks TIntegerList as an unsorted list that keeps insertion order, as a sorted list with
 * duplicate rules, and with range limits, copying and comparison. Bad indexes and values throw.
 */
#include "util/IntegerListUnit.h"

#include <gtest/gtest.h>

namespace {

TEST(IntegerList, UnsortedListKeepsOrder)
{
    TIntegerList list;
    EXPECT_EQ(list.Add(5), 0);
    EXPECT_EQ(list.Add(-3), 1);
    list.Insert(0, 9);
    EXPECT_EQ(list.CommaString(), "9,5,-3");
    // Exchange(0, 2) turns "9,5,-3" into "-3,5,9", then Move(0, 2) carries -3 to the end, giving
    // "5,9,-3".
    list.Exchange(0, 2);
    list.Move(0, 2);
    EXPECT_EQ(list.CommaString(), "5,9,-3");
    EXPECT_EQ(list.IndexOf(9), 1);
    EXPECT_EQ(list.IndexOf(42), -1);
    list.Delete(1);
    EXPECT_EQ(list.CommaString(), "5,-3");
    EXPECT_THROW(list.Delete(2), EOutOfRange);
    EXPECT_THROW(list[-1], EOutOfRange);
}

TEST(IntegerList, SortedListAndDuplicates)
{
    TIntegerList list;
    for (int value : {7, 3, 9, 3, 1, 8, 2, 6, 5, 4, 0})
        list.Add(value);
    list.SetSorted(true);
    EXPECT_EQ(list.CommaString(), "0,1,2,3,3,4,5,6,7,8,9");
    // Once sorted, Add returns the position it inserts at: -1 goes to 0, pushing 9 to index 11 of
    // twelve.
    EXPECT_EQ(list.Add(-1), 0);
    EXPECT_EQ(list.IndexOf(9), 11);
    list.SetDuplicates(TDuplicates::dupIgnore);
    const int before = list.Count();
    // Under dupIgnore, adding a present value returns its existing index and leaves Count
    // unchanged.
    EXPECT_EQ(list.Add(5), list.IndexOf(5));
    EXPECT_EQ(list.Count(), before);
    list.SetDuplicates(TDuplicates::dupError);
    EXPECT_THROW(list.Add(5), std::invalid_argument);
    // Insert at a chosen place is refused on a sorted list.
    EXPECT_THROW(list.Insert(0, 1), std::logic_error);
}

TEST(IntegerList, RangeAssignAndEquals)
{
    TIntegerList list;
    // Both bounds are inclusive: 0 and 11 are rejected, 10 is accepted.
    list.SetRange(1, 10);
    EXPECT_THROW(list.Add(0), EOutOfRange);
    EXPECT_THROW(list.Add(11), EOutOfRange);
    list.Add(10);
    TIntegerList copy;
    copy.Assign(list);
    EXPECT_TRUE(copy.Equals(list));
    // AddIntegers appends without sorting or merging, so the copy holds 10 twice and no longer
    // equals the original.
    copy.AddIntegers(list);
    EXPECT_EQ(copy.CommaString(), "10,10");
    EXPECT_FALSE(copy.Equals(list));
}

} // namespace
