// The way between ReplayGain gains (to -18 LUFS, "dB" text) and R128 gains (to -23 LUFS, Q7.8).

#include "taglib/model/R128GainUnit.h"

#include <gtest/gtest.h>

namespace {

// Each R128 value is the ReplayGain number minus 5 dB, times 256, rounded to the nearest whole:
// -3.1 gives -8.1 × 256 = -2073.6, so -2074, and +1.5 gives -3.5 × 256 = -896.
TEST(R128GainTest, ReplayGainTextBecomesQ78Five_dBLower)
{
    const struct
    {
        const char* ReplayGain;
        const char* R128;
    } cases[] = {
        {"-6.20 dB", "-2867"}, {"5.00 dB", "0"}, {"+1.5 dB", "-896"}, {"-3.1", "-2074"}, {" 12.25 DB ", "1856"},
        {"-5,50 dB", "-2688"}, {"-6.2dB", "-2867"},
    };
    // value_or("none") turns a refused text into a string that matches no expected value, so a
    // wrong refusal shows as a plain mismatch naming the input.
    for (const auto& test : cases)
        EXPECT_EQ(TR128Gain::R128FromReplayGainText(test.ReplayGain).value_or("none"), test.R128) << test.ReplayGain;
    // No ReplayGain program writes a gain beyond ±100 dB: such a text is no gain.
    for (const char* text : {"", "loud", "nan dB", "1e999", "200 dB", "-200 dB"})
        EXPECT_FALSE(TR128Gain::R128FromReplayGainText(text).has_value()) << text;
}

// Going back divides by 256 and adds 5, printed with two decimals: 32767 / 256 = 127.996, plus 5
// gives 133.00 dB. 40000 and -40000 lie outside the range the cases accept, and "-6.2" is no whole
// number.
TEST(R128GainTest, Q78BecomesReplayGainTextFive_dBHigher)
{
    const struct
    {
        const char* R128;
        const char* ReplayGain;
    } cases[] = {{"-2867", "-6.20 dB"}, {"0", "5.00 dB"}, {"-1280", "0.00 dB"}, {"32767", "133.00 dB"},
                 {"-32768", "-123.00 dB"}};
    for (const auto& test : cases)
        EXPECT_EQ(TR128Gain::ReplayGainTextFromR128(test.R128).value_or("none"), test.ReplayGain) << test.R128;
    for (const char* text : {"", "-6.2", "40000", "-40000", "x"})
        EXPECT_FALSE(TR128Gain::ReplayGainTextFromR128(text).has_value()) << text;
}

// Only the two gain names have an R128 counterpart; a peak name gives an empty string, and the
// name checks ignore case.
TEST(R128GainTest, NamesOfTheTwoConventions)
{
    EXPECT_EQ(TR128Gain::R128NameOf("replaygain_track_gain"), "R128_TRACK_GAIN");
    EXPECT_EQ(TR128Gain::R128NameOf("REPLAYGAIN_ALBUM_GAIN"), "R128_ALBUM_GAIN");
    EXPECT_EQ(TR128Gain::R128NameOf("REPLAYGAIN_TRACK_PEAK"), "");
    EXPECT_TRUE(TR128Gain::IsR128Name("r128_album_gain"));
    EXPECT_TRUE(TR128Gain::IsReplayGainName("REPLAYGAIN_REFERENCE_LOUDNESS"));
    EXPECT_FALSE(TR128Gain::IsReplayGainName("R128_TRACK_GAIN"));
}

} // namespace
