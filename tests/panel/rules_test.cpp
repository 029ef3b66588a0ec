// The panel's rules: gain range commands, gain arrows and their limits, gain
// labels, filter texts and filter steps, for every scheme.
#include <gtest/gtest.h>

#include "core/numform.h"
#include "core/store.h"
#include "panel/panelrules.h"
#include "protocol/panelbuilders.h"

using namespace scc;

namespace {

std::string text(const ModeArgs &a) { return modeCommand(a.field, numValue(a.value)); }

TEST(GainRules, RangeSelectionCommands)
{
    // clang-format off
    struct { int scheme, range; const char *low, *mid, *high, *expected; } rows[] = {
        {0, 0, " 1", " 0", " 0", "20014080"},
        {0, 0, " 0", " 0", " 0", "20010080"},
        {0, 1, " 0", " 1", " 0", "20010280"},
        {0, 1, " 0", " 0", " 0", "20010180"},
        {0, 2, " 0", " 0", " 2", "20010880"},
        {0, 2, " 0", " 0", " 0", "20010480"},
        // A tiny step from a setup file is the step 0, not 1 read from " 1e-07".
        {0, 0, ".0000001", " 0", " 0", "20010080"},
        {1, 0, " 1", " 5", " 9", "2001009F"},
        {1, 1, " 1", " 5", " 9", "2001209F"},
        {1, 2, " 1", " 5", " 9", "2001409F"},
        {2, 2, "", "", "", "281208F3"},
        {3, 2, "", "", "", "281208F3"},
        {3, 0, "", "", "", "281200F3"},
        {3, 1, "", "", "", "281204F3"},
    };
    // clang-format on
    for (const auto &r : rows) {
        const auto args = gainRangeArgs(r.scheme, r.range, numText(r.range), r.low, r.mid, r.high);
        ASSERT_TRUE(args) << r.scheme << "/" << r.range;
        EXPECT_EQ(text(*args), r.expected) << r.scheme << "/" << r.range;
    }
    EXPECT_FALSE(gainRangeArgs(4, 1, " 1", "", "", ""));
    EXPECT_FALSE(gainRangeArgs(-1, 1, " 1", "", "", ""));
}

TEST(GainRules, ArrowsStepWithinTheirLimits)
{
    // expected: "" = no step; otherwise the new stored step and the command text.
    // clang-format off
    struct { int scheme; double range; bool up; const char *step, *stored, *command; } rows[] = {
        {0, 0, true, " 0", "", ""},
        {0, 0, false, " 0", " 1", "20014080"},
        {0, 0, true, " 1", " 0", "20010080"},
        {0, 0, false, " 1", "", ""},
        {0, 1, true, " 1", " 2", "20010380"},
        {0, 1, true, " 2", "", ""},
        {0, 1, false, " 0", "", ""},
        {0, 2, true, " 1", " 2", "20010880"},
        {0, 2, false, " 1", " 0", "20010480"},
        {0, 2, true, " 2", "", ""},
        {1, 0, true, " 0", "", ""},
        {1, 0, false, " 0", "", ""},
        {1, 1, true, " 16", " 17", "280611E0"},
        {1, 1, true, " 17", "", ""},
        {1, 1, false, " 1", "", ""},
        {1, 1, true, " 0", " 1", "280601E0"},  // out of limits, still raised
        {1, 2, true, " 17", " 18", "280712E0"},
        {1, 2, true, " 18", "", ""},
        {1, 2, false, " 2", "", ""},
        {2, 0, false, " 0", "", ""},
        {2, 1, true, " 23", "", ""},
        {2, 1, false, " 23", " 22", "280616E0"},
        {2, 2, true, " 23", " 24", "280718E0"},
        {2, 2, true, " 24", "", ""},
        {3, 0, false, " 0", " 1", "281340BF"},
        {3, 0, true, " 1", " 0", "281300BF"},
        {3, 1, true, " 1", " 2", "281302FC"},
        {3, 1, true, " 2", "", ""},
        {3, 2, true, " 1", " 2", "281308F3"},
        {3, 2, false, " 0", "", ""},
        {4, 1, true, " 0", "", ""},
        {0, 3, true, " 0", "", ""},
        {0, 1.5, true, " 0", "", ""},
    };
    // clang-format on
    for (const auto &r : rows) {
        const std::string at = "scheme " + std::to_string(r.scheme) + " range " +
                               std::to_string(r.range) + (r.up ? " up" : " down") + " from " +
                               r.step;
        const int rr = static_cast<int>(r.range);
        const auto step = gainArrow(r.scheme, r.range, r.up, rr == 0 ? r.step : "",
                                    rr == 1 ? r.step : "", rr == 2 ? r.step : "");
        if (std::string(r.stored).empty()) {
            EXPECT_FALSE(step) << at;
            continue;
        }
        ASSERT_TRUE(step) << at;
        EXPECT_EQ(step->key, kLow + rr) << at;
        EXPECT_EQ(step->stored, r.stored) << at;
        EXPECT_EQ(text(step->send), r.command) << at;
    }
}

TEST(GainRules, Labels)
{
    // clang-format off
    struct { int scheme; const char *low, *mid, *high, *l0, *l1, *l2; } rows[] = {
        {0, " 0", " 0", " 0", "0dB", "3dB", "12dB"},
        {0, " 1", " 2", " 2", "-3dB", "9dB", "24dB"},
        {0, ".0000001", " 0", " 0", "-0.0000003dB", "3dB", "12dB"},
        {3, " 0", " 0", " 1", "0dB", "6dB", "18dB"},
        {3, " 1", " 2", " 2", "-3dB", "12dB", "24dB"},
        {1, " 1", " 17", " 18", "0dB", " 17dB", " 18dB"},
        {2, "", " 23", "24", "0dB", " 23dB", "24dB"},
    };
    // clang-format on
    for (const auto &r : rows) {
        const auto labels = gainLabels(r.scheme, r.low, r.mid, r.high);
        ASSERT_TRUE(labels);
        EXPECT_EQ((*labels)[0], r.l0);
        EXPECT_EQ((*labels)[1], r.l1);
        EXPECT_EQ((*labels)[2], r.l2);
    }
    EXPECT_FALSE(gainLabels(4, " 0", " 0", " 0"));
}

TEST(FilterRules, TextsAndSteps)
{
    // clang-format off
    struct { int scheme; const char *position, *text; } rows[] = {
        {1, " 0", "3200K"}, {1, " 1", "5600K+1/8ND"}, {1, " 2", "5600K"},
        {1, " 3", "5600K+1/64ND"}, {1, " 4", "NG"}, {1, "-1", "NG"},
        {2, " 0", "3200K"}, {2, " 1", "5600K"}, {2, " 2", "5600K+ND"}, {2, " 3", "NG"},
        {0, " 2", "un-known"}, {1, "", "3200K"}, {1, " 1.5", "NG"},
    };
    // clang-format on
    for (const auto &r : rows)
        EXPECT_EQ(filterText(r.scheme, r.position).value_or("(kept)"), r.text)
            << r.scheme << " " << r.position;
    EXPECT_FALSE(filterText(3, " 1"));

    // clang-format off
    struct { const char *from; bool up; const char *to; } steps[] = {
        {" 3", true, "0"}, {" 1", true, " 2"}, {" 7", true, "0"}, {"-4", true, "-3"},
        {" 0", false, "3"}, {"-2", false, "3"}, {" 2", false, " 1"}, {" 9", false, " 8"},
    };
    // clang-format on
    for (const auto &s : steps)
        EXPECT_EQ(filterStepped(s.from, s.up), s.to) << s.from << (s.up ? " up" : " down");
}

TEST(ModeSwitchRules, OptionsOfEachGroup)
{
    EXPECT_TRUE(hasOption(OptGroup::Monsel, 16));
    for (int i : {0, 3, 5, 8, 15, 17})
        EXPECT_FALSE(hasOption(OptGroup::Monsel, i)) << i;
    EXPECT_FALSE(hasOption(OptGroup::White, 3));
    EXPECT_FALSE(hasOption(OptGroup::Bar, 2));
    EXPECT_TRUE(hasOption(OptGroup::Iris, 2));
}

// The option a stored value shows: a monitor select below 1 (none stored) is
// ENCR, a value that names no option shows none.
TEST(ModeSwitchRules, TheOptionAStoredValueShows)
{
    // clang-format off
    struct { OptGroup group; const char *stored; int shown; } rows[] = {
        {OptGroup::Monsel, "", 16}, {OptGroup::Monsel, " 0", 16}, {OptGroup::Monsel, "-2", 16},
        {OptGroup::Monsel, " 4", 4}, {OptGroup::Monsel, " 3", -1}, {OptGroup::Monsel, " 16", 16},
        {OptGroup::Bar, "", 0}, {OptGroup::Bar, " 1", 1}, {OptGroup::Bar, " 2", -1},
        {OptGroup::Bar, "-1", -1}, {OptGroup::White, " 99999999999", -1},
    };
    // clang-format on
    for (const auto &r : rows)
        EXPECT_EQ(shownOption(r.group, r.stored), r.shown) << r.stored;
}

}  // namespace
