#include "panelrules.h"

#include <algorithm>

#include "core/numform.h"
#include "core/store.h"
#include "panel/panelgroups.h"

namespace scc {

int optionKey(OptGroup group) { return switchRegister(group).key; }

bool hasOption(OptGroup group, int index)
{
    const PanelGroup &g = panelGroup(group);
    for (int k = 0; k < g.count; ++k)
        if (g.options[static_cast<std::size_t>(k)].index == index)
            return true;
    return false;
}

int shownOption(OptGroup group, const std::string &stored)
{
    if (group == OptGroup::Monsel && monselNone(numValue(stored)))
        return kMonselEncr;
    const int index = static_cast<int>(std::clamp<long long>(intValue(stored), -1, 1000));
    return hasOption(group, index) ? index : -1;
}

std::optional<ModeArgs> gainRangeArgs(int scheme, int range, const std::string &rangeText,
                                      const std::string &low, const std::string &mid,
                                      const std::string &high)
{
    if (range < 0 || range > 2)
        return std::nullopt;
    switch (scheme) {
    case 0: {
        const GainCodeRange &g = kGainCode[static_cast<std::size_t>(range)];
        const std::string &step = range == 0 ? low : range == 1 ? mid : high;
        return ModeArgs{g.send, numText(numValue(step) + g.offset)};
    }
    case 1: return ModeArgs{field::kGainRange1, rangeText};
    case 2:
    case 3: return ModeArgs{field::kGainRange, rangeText};
    default: return std::nullopt;
    }
}

std::optional<GainStep> gainArrow(int scheme, double range, bool up, const std::string &low,
                                  const std::string &mid, const std::string &high)
{
    if (range != 0 && range != 1 && range != 2)
        return std::nullopt;
    const int r = static_cast<int>(range);
    const int key = kLow + r;
    const double step = numValue(r == 0 ? low : r == 1 ? mid : high);

    // Limits of the raising and the lowering arrow; LOW counts attenuation, so its
    // increase arrow lowers the step.
    struct Limits {
        bool movable;
        double min;
        double max;
    };
    Limits lim{false, 0, 0};
    if (scheme == 0 || scheme == 3)
        lim = r == 0 ? Limits{true, 0, 1} : Limits{true, 0, 2};
    else if (scheme == 1)
        lim = r == 1 ? Limits{true, 1, 17} : r == 2 ? Limits{true, 2, 18} : Limits{};
    else if (scheme == 2)
        lim = r == 1 ? Limits{true, 1, 23} : r == 2 ? Limits{true, 2, 24} : Limits{};
    if (!lim.movable)
        return std::nullopt;

    const bool raise = (r == 0) ? !up : up;  // direction of the step number
    double next;
    if (raise) {
        if (!(step < lim.max))
            return std::nullopt;
        next = step + 1;
    } else {
        if (!(step > lim.min))
            return std::nullopt;
        next = step - 1;
    }

    GainStep out{key, numText(next), {}};
    const auto ri = static_cast<std::size_t>(r);
    if (scheme == 0)
        out.send = {kGainCode[ri].send, numText(next + kGainCode[ri].offset)};
    else if (scheme == 3)
        out.send = {field::kSteps3[ri], numText(next)};
    else
        out.send = {r == 1 ? field::kMidStep : field::kHighStep, numText(next)};
    return out;
}

namespace {

std::string dbText(double value)
{
    std::string text = numText(value);
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text + "dB";
}

}  // namespace

std::optional<std::array<std::string, 3>>
gainLabels(int scheme, const std::string &low, const std::string &mid, const std::string &high)
{
    const double l = numValue(low), m = numValue(mid), h = numValue(high);
    switch (scheme) {
    case 0:
        return std::array<std::string, 3>{dbText(-3 * l), dbText(3 + 3 * m), dbText(12 + 6 * h)};
    case 1:
    case 2: return std::array<std::string, 3>{"0dB", mid + "dB", high + "dB"};
    case 3:
        return std::array<std::string, 3>{dbText(-3 * l), dbText(6 + 3 * m), dbText(12 + 6 * h)};
    default: return std::nullopt;
    }
}

std::optional<std::string> filterText(int scheme, const std::string &position)
{
    if (scheme == 0)
        return std::string("un-known");
    if (scheme != 1 && scheme != 2)
        return std::nullopt;
    static const char *scheme1[4] = {"3200K", "5600K+1/8ND", "5600K", "5600K+1/64ND"};
    static const char *scheme2[4] = {"3200K", "5600K", "5600K+ND", "NG"};
    const double p = numValue(position);
    for (int i = 0; i < 4; ++i)
        if (p == i)
            return std::string(scheme == 1 ? scheme1[i] : scheme2[i]);
    return std::string("NG");
}

std::string filterStepped(const std::string &position, bool up)
{
    const double p = numValue(position);
    if (up)
        return p < 3 ? numText(p + 1) : std::string("0");
    return p > 0 ? numText(p - 1) : std::string("3");
}

}  // namespace scc
