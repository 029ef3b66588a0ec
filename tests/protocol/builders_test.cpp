// The panel command builders: the command texts of every example.
#include <gtest/gtest.h>

#include "protocol/panelbuilders.h"
#include "recorders.h"

using namespace scc;

namespace {

struct ModeCase {
    const char *command, *reg, *value;
    int shift;
    const char *mask, *expected;
};

TEST(PanelBuilders, ModeCommandPlacesTheValueInItsField)
{
    // clang-format off
    const ModeCase cases[] = {
        {"20", "08", "1", 0, "FE", "200801FE"},
        {"20", "08", " 1", 0, "FE", "200801FE"},
        {"20", "02", "1", 4, "EF", "200210EF"},
        {"20", "01", "1", 6, "80", "20014080"},
        {"28", "12", "2", 2, "F3", "281208F3"},
        {"20", "0F", "16", 0, "E0", "200F10E0"},
        {"20", "01", "4", 1, "80", "20010880"},
        // No field check: 2 in a one-bit field sets the next bit.
        {"20", "08", "2", 0, "FE", "200802FE"},
        // Only the low byte of the product goes out; text that is no number is 0.
        {"20", "01", "3", 7, "7F", "2001807F"},
        {"20", "08", "abc", 0, "FE", "200800FE"},
        {"20", "08", "", 0, "FE", "200800FE"},
        {"20", "08", "-1", 0, "FE", "2008FFFE"},
    };
    // clang-format on
    for (const ModeCase &c : cases)
        EXPECT_EQ(modeCommand(c.command, c.reg, c.value, c.shift, c.mask), c.expected)
            << c.value << " << " << c.shift;
}

TEST(PanelBuilders, AnalogCommandKeepsTheLowByteAndAppendsZero)
{
    // clang-format off
    struct { const char *reg, *value, *expected; } rows[] = {
        {"2B", "12", "302B0C00"}, {"2B", "-5", "302BFB00"}, {"18", "-1", "3018FF00"},
        {"2B", "127", "302B7F00"}, {"2B", " 127", "302B7F00"}, {"2B", "-128", "302B8000"},
        {"2B", " 0", "302B0000"}, {"2B", "x", "302B0000"},
    };
    // clang-format on
    for (const auto &r : rows)
        EXPECT_EQ(analogCommand("30", r.reg, r.value), r.expected) << r.value;
    EXPECT_EQ(autoCommand("40", "10"), "4010");
    EXPECT_EQ(autoCommand("40", "20"), "4020");
}

TEST(PanelBuilders, SendAlwaysPassesOneCommandOnWhateverTheGate)
{
    test::RecordingSink sink;
    SendMode(sink, "20", "08", " 1", 0, "FE");
    SendMode(sink, "20", "01", 3LL, 0, "80");
    SendAnalog(sink, "30", "2B", "-5");
    SendAuto(sink, "40", "20");
    EXPECT_EQ(sink.sent, (std::vector<std::string>{"200801FE", "20010380", "302BFB00", "4020"}));
}

}  // namespace
