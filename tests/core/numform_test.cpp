#include <gtest/gtest.h>

#include "core/numform.h"

using namespace scc;

TEST(NumberForm, WritesLeadingBlankForZeroAndPositive)
{
    EXPECT_EQ(numText(0), " 0");
    EXPECT_EQ(numText(5), " 5");
    EXPECT_EQ(numText(128), " 128");
    EXPECT_EQ(numText(-3), "-3");
    EXPECT_EQ(numText(-32768), "-32768");
    EXPECT_EQ(numText(2.0), " 2");
    EXPECT_EQ(numText(1.5), " 1.5");
    EXPECT_EQ(numText(-0.25), "-0.25");
    EXPECT_EQ(numText(100.5), " 100.5");
}

TEST(NumberForm, ReadsLeniently)
{
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {" 5", 5}, {"5", 5}, {"05", 5}, {"-3", -3}, {"", 0}, {"   ", 0},
        {"12abc", 12}, {" 1.5", 1.5}, {"abc", 0}, {"+7", 7}, {" -128", -128},
        {"16", 16}, {"3dB", 3}, {"-", 0}, {".5", 0.5},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(numValue(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(intValue(" 2.5"), 2);  // halves to even
    EXPECT_EQ(intValue("3.5"), 4);
    EXPECT_EQ(intValue("-1.6"), -2);
}

TEST(NumberForm, HexTexts)
{
    EXPECT_EQ(hexValue(""), 0);
    EXPECT_EQ(hexValue("FF"), 255);
    EXPECT_EQ(hexValue("0c"), 12);
    EXPECT_EQ(hexValue("4Z"), 4);
    EXPECT_EQ(hex2(12), "0C");
    EXPECT_EQ(hex2(-5), "FB");
    EXPECT_EQ(hex2(256 + 1), "01");
    EXPECT_EQ(hex4(256), "0100");
    EXPECT_EQ(hex4(-256), "FF00");
    EXPECT_EQ(hex4(-1), "FFFF");
}
