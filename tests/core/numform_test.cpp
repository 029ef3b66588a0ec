#include <gtest/gtest.h>

#include "core/numform.h"
#include "core/store.h"

#include <cmath>
#include <limits>
#include <string>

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
        {" 5", 5},       {"5", 5},      {"05", 5},     {"-3", -3}, {"", 0},
        {"   ", 0},      {"12abc", 12}, {" 1.5", 1.5}, {"abc", 0}, {"+7", 7},
        {" -128", -128}, {"16", 16},    {"3dB", 3},    {"-", 0},   {".5", 0.5},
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

// Whatever the program writes, its reader takes back: never an exponent (the
// reader stops at one, " 1e-07" would read as 1), fifteen significant digits as
// the texts have always shown, the nearest value read back, and the same text
// written again.
TEST(NumberForm, WhatIsWrittenReadsBackOverTheBoundaries)
{
    const double big = std::numeric_limits<double>::max();
    const struct {
        double value;
        std::string text;  // "" when only the round trip is checked
    } cases[] = {
        {0.0001, " 0.0001"},
        {0.000099999, " 0.000099999"},
        {0.0000001, " 0.0000001"},
        {-3 * 0.0000001, "-0.0000003"},
        {1.0000001, " 1.0000001"},
        {0.1, " 0.1"},
        {2.5e-5, " 0.000025"},
        {0.00390625, " 0.00390625"},
        {123456.789012345, " 123456.789012345"},
        {999999999999999.0, " 999999999999999"},
        {1e15, " 1000000000000000"},
        {1e15 + 1, " 1000000000000001"},
        {-9.2e18 + 1024, "-9199999999999998976"},
        {1e20, " 100000000000000000000"},
        {1e-300, ""},
        {std::numeric_limits<double>::denorm_min(), ""},
        {big, " 179769313486232" + std::string(294, '0')},
        {-big, "-179769313486232" + std::string(294, '0')},
    };
    for (const auto &c : cases) {
        const std::string text = numText(c.value);
        SCOPED_TRACE(text.substr(0, 40));
        if (!c.text.empty()) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos);
        EXPECT_EQ(numValue(text), c.value);
        EXPECT_EQ(numText(numValue(text)), text);
    }
    // Nothing is written that reads as something else.
    EXPECT_EQ(numText(std::numeric_limits<double>::infinity()), numText(big));
    EXPECT_EQ(numText(-std::numeric_limits<double>::infinity()), numText(-big));
    EXPECT_EQ(numText(std::nan("")), " 0");
}

// A text beyond every range (a setup file may hold anything) is held at the
// edge of the range its reader needs, never converted past it.
TEST(NumberForm, HugeTextsAreClampedToTheTargetsRange)
{
    const long long most = std::numeric_limits<long long>::max();
    const long long least = std::numeric_limits<long long>::min();
    const struct {
        std::string text;
        long long whole;
    } cases[] = {
        {"99999999999999999999999", most},
        {"-99999999999999999999999", least},
        {std::string(400, '9'), most},
        {"-" + std::string(400, '9') + ".5", least},
        {"9223372036854775807", most},
        {" 9223372036854774784", 9223372036854774784LL},
        {"1e308", 1},  // the reader stops at the exponent
        {"0." + std::string(400, '0') + "1", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_TRUE(std::isfinite(numValue(c.text)));
        EXPECT_EQ(intValue(c.text), c.whole);
    }
    EXPECT_EQ(numValue(std::string(400, '9')), std::numeric_limits<double>::max());
    // Counts index tables: a huge count is the table's size, never past it.
    EXPECT_EQ(countOf("99999999999999999999999", kDirectory), kDirectory);
    EXPECT_EQ(countOf("-99999999999999999999999", kDirectory), 0);
    auto st = makeStore();
    st->CamInfo[2][3] = "99999999999999999999999";
    EXPECT_EQ(st->slotOf(2), 0);
}
