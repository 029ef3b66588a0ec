#include "panelrules.h"

#include <algorithm>

#include "core/numform.h"
#include "core/store.h"

namespace scc {

const ModeSwitch &modeSwitch(OptGroup group)
{
    static const ModeSwitch bar{kBar, "08", 0, "FE"};
    static const ModeSwitch dtl{kDtl, "02", 4, "EF"};
    static const ModeSwitch sht{kSht, "05", 0, "FE"};
    static const ModeSwitch gain{kGain, "01", 0, "80"};
    static const ModeSwitch white{kWhite, "04", 2, "F3"};
    static const ModeSwitch iris{kIris, "04", 0, "FC"};
    static const ModeSwitch monsel{kMonsel, "0F", 0, "E0"};
    switch (group) {
    case OptGroup::Bar: return bar;
    case OptGroup::Dtl: return dtl;
    case OptGroup::Sht: return sht;
    case OptGroup::Gain: return gain;
    case OptGroup::White: return white;
    case OptGroup::Iris: return iris;
    case OptGroup::Monsel: return monsel;
    }
    return bar;
}

int optionKey(OptGroup group)
{
    return modeSwitch(group).key;
}

bool hasOption(OptGroup group, int index)
{
    switch (group) {
    case OptGroup::Bar:
    case OptGroup::Dtl:
    case OptGroup::Sht:
        return index == 0 || index == 1;
    case OptGroup::Gain:
    case OptGroup::White:
    case OptGroup::Iris:
        return index >= 0 && index <= 2;
    case OptGroup::Monsel:
        return index == 1 || index == 2 || index == 4 || index == 16;
    }
    return false;
}

std::optional<ModeArgs> gainRangeArgs(int scheme, int range, const std::string &rangeText,
                                      const std::string &low, const std::string &mid,
                                      const std::string &high)
{
    if (range < 0 || range > 2)
        return std::nullopt;
    switch (scheme) {
    case 0:
        if (range == 0)
            return ModeArgs{"20", "01", numText(numValue(low)), 6, "80"};
        if (range == 1)
            return ModeArgs{"20", "01", numText(numValue(mid) + 1), 0, "80"};
        return ModeArgs{"20", "01", numText(numValue(high) + 2), 1, "80"};
    case 1:
        return ModeArgs{"20", "01", rangeText, 5, "9F"};
    case 2:
    case 3:
        return ModeArgs{"28", "12", rangeText, 2, "F3"};
    default:
        return std::nullopt;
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
    struct Limits { bool movable; double min; double max; };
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
    if (scheme == 0) {
        if (r == 0)
            out.send = {"20", "01", numText(next), 6, "80"};
        else if (r == 1)
            out.send = {"20", "01", numText(next + 1), 0, "80"};
        else
            out.send = {"20", "01", numText(next + 2), 1, "80"};
    } else if (scheme == 3) {
        static const int shifts[3] = {6, 0, 2};
        static const char *masks[3] = {"BF", "FC", "F3"};
        out.send = {"28", "13", numText(next), shifts[r], masks[r]};
    } else {
        out.send = {"28", r == 1 ? "06" : "07", numText(next), 0, "E0"};
    }
    return out;
}

namespace {

std::string dbText(double value)
{
    std::string text = numText(value);
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text + "dB";
}

} // namespace

std::optional<std::array<std::string, 3>> gainLabels(int scheme, const std::string &low,
                                                     const std::string &mid,
                                                     const std::string &high)
{
    const double l = numValue(low), m = numValue(mid), h = numValue(high);
    switch (scheme) {
    case 0:
        return std::array<std::string, 3>{dbText(-3 * l), dbText(3 + 3 * m), dbText(12 + 6 * h)};
    case 1:
    case 2:
        return std::array<std::string, 3>{"0dB", mid + "dB", high + "dB"};
    case 3:
        return std::array<std::string, 3>{dbText(-3 * l), dbText(6 + 3 * m), dbText(12 + 6 * h)};
    default:
        return std::nullopt;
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

} // namespace scc
