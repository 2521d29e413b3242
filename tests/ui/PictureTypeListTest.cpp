/*
 * Checks the two-way lookup between picture type numbers and names, how unknown input falls back,
 * and the shape of the full list text.
 */
#include "ui/PictureTypeListUnit.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(PictureTypeList, NamesAndNumbersGoBothWaysAndUnknownsAreOtherOrMinusOne)
{
    struct TCase { int Type; const char* Name; };
    const TCase cases[] = {{0, "Other"}, {3, "Cover (front)"}, {6, "Media (e.g. lable side of CD)"},
                           {17, "A bright coloured fish"}, {20, "Publisher/Studio logotype"}};
    for (const TCase& entry : cases) {
        EXPECT_EQ(TPictureTypeList::Name(entry.Type), entry.Name);
        EXPECT_EQ(TPictureTypeList::Number(entry.Name), entry.Type);
    }
    // Name lookup ignores case, and a name not in the list gives -1.
    EXPECT_EQ(TPictureTypeList::Number("cover (BACK)"), 4);
    EXPECT_EQ(TPictureTypeList::Number("Back cover"), -1);
    EXPECT_EQ(TPictureTypeList::Name(21), "Other");
    EXPECT_EQ(TPictureTypeList::Name(-1), "Other");
    const QStringList lines = TPictureTypeList::Text().split('\n');
    // There is one line per type from 0 to 20, so lines[1] is type 1.
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines[1], "32x32 pixels 'file icon'");
}

} // namespace
