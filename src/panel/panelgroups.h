#pragma once
// The panel's mode switch groups, written once: each group's caption, the
// names of its frame and button group, its option values with their captions,
// and the columns they are laid out in. The panel window builds its groups from
// this table, and the remote-control parser names groups and options by it.
#include <array>

#include "protocol/mainpanelops.h"

namespace scc {

struct PanelOption {
    int index;            // the option's value in the store
    const char *caption;  // "PRESET"
};

struct PanelGroup {
    OptGroup group;
    const char *caption;    // "WHT BAL"
    const char *frameName;  // "Frame1"
    const char *groupName;  // "OptWhite"
    int columns;            // buttons in a row
    int count;              // options in use
    std::array<PanelOption, 4> options;
};

// In the order of OptGroup, which is the order of the panel's left column.
inline constexpr std::array<PanelGroup, kOptGroups> kPanelGroups = {{
    {OptGroup::Bar, "BARS", "Frame6", "OptBar", 2, 2, {{{0, "OFF"}, {1, "ON"}}}},
    {OptGroup::Dtl, "DTL", "Frame5", "OptDtl", 2, 2, {{{0, "ON"}, {1, "OFF"}}}},
    {OptGroup::Sht, "SHUTTER", "Frame3", "OptSht", 2, 2, {{{0, "OFF"}, {1, "ON"}}}},
    {OptGroup::Gain, "GAIN", "Frame2", "OptGain", 3, 3, {{{0, "LOW"}, {1, "MID"}, {2, "HIGH"}}}},
    {OptGroup::White,
     "WHT BAL",
     "Frame1",
     "OptWhite",
     3,
     3,
     {{{0, "PRESET"}, {1, "MEMORY"}, {2, "AUTO"}}}},
    {OptGroup::Iris,
     "IRIS",
     "Frame4",
     "OptIris",
     3,
     3,
     {{{0, "MANUAL"}, {1, "REMOTE"}, {2, "AUTO"}}}},
    {OptGroup::Monsel,
     "MONITOR SEL",
     "Frame12",
     "OptMonsel",
     4,
     4,
     {{{1, "R"}, {2, "G"}, {4, "B"}, {16, "ENCR"}}}},
}};

// Every group has its entry, in its place, with its options named.
constexpr bool panelGroupsComplete()
{
    for (std::size_t i = 0; i < kPanelGroups.size(); ++i) {
        const PanelGroup &g = kPanelGroups[i];
        if (static_cast<std::size_t>(g.group) != i || !g.caption || g.count < 2 ||
            g.count > static_cast<int>(g.options.size()))
            return false;
        for (int k = 0; k < g.count; ++k)
            if (!g.options[static_cast<std::size_t>(k)].caption)
                return false;
    }
    return true;
}
static_assert(panelGroupsComplete(), "every mode switch group needs its entry, in OptGroup order");

constexpr const PanelGroup &panelGroup(OptGroup g)
{
    return kPanelGroups[static_cast<std::size_t>(g)];
}

}  // namespace scc
