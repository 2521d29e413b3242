// ReplayGain values as other programs spell them: every form that means a number is read, and
// nothing else is turned into one.
#include "taglib/model/ReplayGainTextUnit.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One row per text: Gain says whether it is read as a gain in dB or as a peak, and an empty Value
// means the text must be refused.
struct TCase
{
    const char* Text;
    bool Gain;
    std::optional<double> Value;
};

TEST(ReplayGainText, ReadsTheFormsOtherProgramsWriteAndNothingElse)
{
    const TCase cases[] = {
        {"-6.20 dB", true, -6.2},  {"-6.20dB", true, -6.2},  {"-5,50 dB", true, -5.5}, {"+1.5 dB", true, 1.5},
        {"-3.1 db", true, -3.1},   {"2.00 DB", true, 2.0},   {"-6.2", true, -6.2},     {" -6.20 dB ", true, -6.2},
        {"0.00 dB", true, 0.0},    {".5 dB", true, 0.5},     {"-6.20 dB dB", true, {}}, {"loud", true, {}},
        {"", true, {}},            {"-6.2 decibel", true, {}}, {"150 dB", true, {}},    {"1e2 dB", true, {}},
        {"0.988553", false, 0.988553}, {"0,98", false, 0.98}, {"1", false, 1.0},       {"1.2", false, 1.2},
        {"-0.5", false, {}},       {"0.98 dB", false, {}},   {"max", false, {}},
    };
    for (const TCase& c : cases) {
        const std::optional<double> value = TReplayGainText::Parse(c.Text, c.Gain);
        // Whether a value came back is asserted before it is dereferenced, so a refused text never
        // reaches *value.
        ASSERT_EQ(value.has_value(), c.Value.has_value()) << c.Text;
        if (c.Value) {
            EXPECT_DOUBLE_EQ(*value, *c.Value) << c.Text;
        }
    }
}

// Canonical returns the source text unchanged when it already has the usual form; a comma decimal
// or a missing blank is rewritten, a gain with two decimals and " dB", a peak with six decimals,
// so "0,98" becomes "0.980000".
TEST(ReplayGainText, CarriesWellFormedTextAsItIsAndOtherFormsInTheUsualOne)
{
    EXPECT_EQ(TReplayGainText::Canonical("-6.20 dB", -6.2, true), "-6.20 dB");
    EXPECT_EQ(TReplayGainText::Canonical("-5,50 dB", -5.5, true), "-5.50 dB");
    EXPECT_EQ(TReplayGainText::Canonical("-6.2dB", -6.2, true), "-6.20 dB");
    EXPECT_EQ(TReplayGainText::Canonical("0.988553", 0.988553, false), "0.988553");
    EXPECT_EQ(TReplayGainText::Canonical("0,98", 0.98, false), "0.980000");
}

} // namespace
