#pragma once
// What the reply decoders change on the control panel. The panel's logic
// implements it: selecting an option or moving a level bar there takes the same
// path as an operator's change (the control's handler runs and consults the event
// gate), so a decoder that has closed the gate only shows.
#include <string>

namespace scc {

// The option groups of the panel's mode switches.
enum class OptGroup { Bar, Dtl, Sht, Gain, White, Iris, Monsel };
// The seven analog level bars.
enum class LevelBar { Mblk, Iris, Dtl, RGain, BGain, RBlk, BBlk };
constexpr int kOptGroups = 7;
constexpr int kLevelBars = 7;

class MainPanelOps {
public:
    virtual ~MainPanelOps() = default;
    // Selects the option of the group whose index is index. An index for which
    // the group has no option changes no selection and runs no handler.
    virtual void selectOption(OptGroup group, int index) = 0;
    // Moves the bar; its change handler runs when the value differs.
    virtual void setLevel(LevelBar bar, int value) = 0;
    // The value box beside the bar.
    virtual void setLevelBox(LevelBar bar, const std::string &text) = 0;
    virtual int level(LevelBar bar) const = 0;
    // Gain step labels, filter text, tally lamp, for the selected camera.
    virtual void PGainDsp() = 0;
    virtual void FilterDsp() = 0;
    virtual void TallyDsp() = 0;
};

}  // namespace scc
