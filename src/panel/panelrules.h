#pragma once
// The rules of the panel's mode switches, gain steps and filter: which command
// each control sends, how far a gain step may move, and the texts the gain labels
// and the filter box show. Plain functions over values; the panel logic applies
// them to the selected camera.
#include <array>
#include <optional>
#include <string>

#include "protocol/mainpanelops.h"
#include "protocol/registermap.h"

namespace scc {

// The arguments of one panel SendMode call: the field and the value.
struct ModeArgs {
    ModeField field{};
    std::string value;
    bool operator==(const ModeArgs &o) const { return field == o.field && value == o.value; }
};

// Main key shown by a group.
int optionKey(OptGroup group);
// True when the group has an option button of that index (MONITOR SEL: 1, 2, 4, 16).
bool hasOption(OptGroup group, int index);
// The option the panel shows for a stored value of the group (a MONITOR SEL
// below 1 shows as ENCR), -1 when the value names no option.
int shownOption(OptGroup group, const std::string &stored);

// What selecting gain range 0..2 sends in a gain scheme, with the stored steps of
// LOW, MID and HIGH (texts); the range value itself as rangeText. None for a
// scheme outside 0..3.
std::optional<ModeArgs> gainRangeArgs(int scheme, int range, const std::string &rangeText,
                                      const std::string &low, const std::string &mid,
                                      const std::string &high);

// One move of a gain arrow: the key whose step changes, its new text, and what is sent.
struct GainStep {
    int key;
    std::string stored;
    ModeArgs send;
};
// up is the increase arrow (it always raises the gain in dB). None when the step
// may not move (limit reached, LOW in schemes 1 and 2, unknown scheme or range).
std::optional<GainStep> gainArrow(int scheme, double range, bool up, const std::string &low,
                                  const std::string &mid, const std::string &high);

// The three gain labels (LOW, MID, HIGH) for the stored steps; none for a scheme
// outside 0..3 (the labels keep their texts).
std::optional<std::array<std::string, 3>>
gainLabels(int scheme, const std::string &low, const std::string &mid, const std::string &high);

// The filter box text for a filter scheme and the stored position; none for a
// scheme above 2 (the text is kept).
std::optional<std::string> filterText(int scheme, const std::string &position);
// The position a scheme-1 filter arrow stores: wraps 3 -> "0" up and 0 -> "3" down.
std::string filterStepped(const std::string &position, bool up);

}  // namespace scc
