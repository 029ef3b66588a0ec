// Stepping rules of the function menu's items and the function-menu builders.
#include <gtest/gtest.h>

#include "core/store.h"
#include "fixture.h"
#include "funcmenu/stepping.h"
#include "protocol/funcbuilders.h"

using namespace scc;

TEST(ChengeItem, WrapsAroundAndWritesBack)
{
    struct Case {
        int step, p, n, expected;
    };
    // clang-format off
    const Case cases[] = {
        {+1, 3, 3, 1}, {-1, 1, 3, 3}, {0, 2, 3, 2}, {+1, 1, 3, 2}, {-1, 3, 3, 2},
        {+1, 4, 3, 1},  // unmatched (n + 1) wraps to the first
        {-1, 4, 3, 3},  // ... and back to the last
        {+1, 1, 0, 1}, {-1, 1, 0, 0}, // no entries: outside the list
        {5, 2, 3, 2},
    };
    // clang-format on
    for (const auto &c : cases) {
        int p = c.p;
        EXPECT_EQ(ChengeItem(c.step, p, c.n), c.expected) << c.step << " " << c.p << " " << c.n;
        EXPECT_EQ(p, c.expected);
    }
}

TEST(ChengeAnalog, StepsInsideTheLimitsOrRefuses)
{
    struct Case {
        int step, v;
        double minimum, maximum, w, size;
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        // 16-bit, 0..1000 step 10: a step past a limit is refused, not cut.
        {+1, 995, 0, 1000, 10, 16, 995}, {+1, 990, 0, 1000, 10, 16, 1000},
        {-1, 5, 0, 1000, 10, 16, 5}, {-1, 10, 0, 1000, 10, 16, 0},
        {0, 500, 0, 1000, 10, 16, 500},
        {+1, 2000, 0, 1000, 10, 16, 2000}, // outside stays outside
        // Unsigned 8-bit: the setting is the high byte.
        {+1, 25600, 0, 255, 1, 8, 25856}, {+1, 32512, 0, 255, 1, 8, -32768},
        {+1, -256, 0, 255, 1, 8, -256}, {-1, -32768, 0, 255, 1, 8, 32512},
        {-1, 0, 0, 255, 1, 8, 0},
        // Signed 8-bit.
        {-1, -256, -128, 127, 1, 8, -512}, {+1, 32512, -128, 127, 1, 8, 32512},
        {-1, -32768, -128, 127, 1, 8, -32768}, {+1, -256, -128, 127, 1, 8, 0},
        // 16-bit stored value: a step out of -32768..32767 is refused.
        {+1, 32767, 0, 40000, 1, 16, 32767},
    };
    // clang-format on
    for (const auto &c : cases) {
        int v = c.v;
        EXPECT_EQ(ChengeAnalog(c.step, v, c.minimum, c.maximum, c.w, c.size), c.expected)
            << c.step << " " << c.v << " max " << c.maximum << " size " << c.size;
        EXPECT_EQ(v, c.expected);
    }
    double v = 3;
    EXPECT_EQ(ChengeAnalogUD(+1, v, 0, 4, 1.5), 3);
    EXPECT_EQ(ChengeAnalogUD(-1, v, 0, 4, 1.5), 1.5);
    EXPECT_EQ(v, 1.5);
}

TEST(AnalogDsp, ShowsTheSettingOfTheStoredValue)
{
    struct Case {
        int v;
        double size, maximum;
        const char *text;
    };
    // clang-format off
    const Case cases[] = {
        {25600, 8, 255, " 100"}, {25856, 8, 255, " 101"}, {-32768, 8, 255, " 128"},
        {-256, 8, 255, " 255"}, {-256, 8, 127, "-1"}, {-512, 8, 127, "-2"},
        {128, 8, 255, " 0.5"}, {995, 16, 1000, " 995"}, {-3, 12, 100, "-3"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(AnalogDsp(c.v, c.size, c.maximum), c.text) << c.v;
}

TEST(FunctionMenuBuilders, FormTheCommandsAndSendOnlyThroughAnOpenGate)
{
    auto st = makeStore();
    test::RecordingSink sink;
    st->EventEnable = 1;
    funcmenu::SendMode(*st, sink, "2008FE", "01");
    funcmenu::SendMode(*st, sink, "2008FE", "");
    funcmenu::SendAnalog(*st, sink, "302B", " 256");
    funcmenu::SendAnalog(*st, sink, "302B", "-256");
    funcmenu::SendAnalog(*st, sink, "302B", " 0");
    funcmenu::SendAnalog(*st, sink, "302B", "-1");
    funcmenu::SendShutter(*st, sink, "2A10", "0100");
    funcmenu::SendShutter(*st, sink, "2A10", "");
    funcmenu::SendAuto(*st, sink, "4010");
    const std::vector<std::string> expected{"200801FE", "2008FE",   "302B0100",
                                            "302BFF00", "302B0000", "302BFFFF",
                                            "2A100100", "2A10",     "4010"};
    EXPECT_EQ(sink.sent, expected);

    sink.sent.clear();
    st->EventEnable = 0;
    funcmenu::SendMode(*st, sink, "2008FE", "01");
    funcmenu::SendAnalog(*st, sink, "302B", " 1");
    funcmenu::SendShutter(*st, sink, "2A10", "01");
    funcmenu::SendAuto(*st, sink, "4010");
    EXPECT_TRUE(sink.sent.empty());
}
