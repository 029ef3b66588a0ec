#pragma once
// The control panel's logic: the state of every panel control (selected option of
// each group, bar positions, value boxes, labels, colours, visible groups) and the
// controls' handlers. Setting a control from the program takes the same path as an
// operator's change: the state changes, the view is told, and, when the value
// changed, the control's handler runs and consults the event gate EventEnable.
#include <array>
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/startup.h"
#include "core/store.h"
#include "protocol/funcmenuops.h"
#include "protocol/mainpanelops.h"

namespace scc {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb &o) const { return !(*this == o); }
};
constexpr Rgb kSelectColour{0, 192, 192};  // current camera and scene button
constexpr Rgb kGreyColour{192, 192, 192};  // other camera and scene buttons, lamp off
constexpr Rgb kTallyColour{255, 0, 0};     // lamp lit

// The optional groups.
enum class PanelFrame { Monitor /* Frame12 */, Filter /* Frame17 */, Tally /* Frame19 */ };

constexpr int kLevelMin = -128;
constexpr int kLevelMax = 127;
// The period of the panel window's Timer4, which ends a filter step pulse.
constexpr int kFilterPulseMs = 500;

// How the panel logic repaints its window. Every call reports a state the logic
// already holds; the window shows it without running any handler.
class PanelView {
public:
    virtual ~PanelView() = default;
    virtual void showOption(OptGroup group, int index) = 0;  // -1: none selected
    virtual void showCamera(int camera) = 0;                 // Option9 mark, -1: none
    virtual void showScene(int scene) = 0;                   // Option7 mark, -1: none
    virtual void showCameraColour(int camera, Rgb colour) = 0;
    virtual void showSceneColour(int scene, Rgb colour) = 0;
    virtual void showLevel(LevelBar bar, int value) = 0;
    virtual void showLevelBox(LevelBar bar, const std::string &text) = 0;
    virtual void showGainLabel(int range, const std::string &text) = 0;
    virtual void showFilterText(const std::string &text) = 0;
    virtual void showTallyColour(Rgb colour) = 0;
    virtual void showFrame(PanelFrame frame, bool visible) = 0;
    virtual void showCameraLabels(int camera, const std::string &type, const std::string &id) = 0;
    virtual void showCamCopy(bool pressed) = 0;
    virtual void showScnStore(bool pressed) = 0;
    virtual void setTimer4Running(bool on) = 0;
};

class Panel : public MainPanelOps {
public:
    Panel(Store &st, CommandSink &out, MainControls &controls);

    // The window; it is told the whole state at once when set.
    void setView(PanelView *view);
    // The function menu; null until the main window has made it.
    void setFuncMenu(FuncMenuOps *menu) { menu_ = menu; }
    // Where "Different the Camera Types" is told; without one it is not shown.
    void setNotifier(Notifier *ui) { ui_ = ui; }
    // The window's presses; without one only CALL is ended.
    void setPresses(Presses *presses) { presses_ = presses; }

    // A press belongs to the camera and scene it started on: every press, drag
    // and repeat ends, and a CALL that is on (the window's or a remote
    // client's) goes off at the camera it went on at. Run by every camera
    // change, scene recall, COPY and InitSet before they change anything, and
    // by the program before a setup is opened.
    void endPresses();

    // ---- controls, operated by the operator or by the program ----
    void selectOption(OptGroup group, int index) override;
    void setLevel(LevelBar bar, int value) override;
    void setLevelBox(LevelBar bar, const std::string &text) override;
    int level(LevelBar bar) const override { return level_[idx(bar)]; }
    // Option9: camera 1..8 or 0 for GROUP.
    void selectCamera(int camera);
    // Option7: scene 1..4.
    void selectScene(int scene);
    // COPY and STORE toggles (pressed or released by the operator).
    void CamCopy_Click(bool pressed);
    void ScnStore_Click(bool pressed);
    // CLEAR: reloads the live settings from the current scene. PRESET: nothing.
    void Command2_Click();
    void Command1_Click() {}
    // SpinButton1 (gain), SpinButton2 (filter), Command9 (CALL).
    void SpinButton1_SpinUp() { gainArrow(true); }
    void SpinButton1_SpinDown() { gainArrow(false); }
    void SpinButton2_SpinUp() { filterArrow(true); }
    void SpinButton2_SpinDown() { filterArrow(false); }
    void Command9_MouseDown();
    void Command9_MouseUp();
    // CALL presses so far, whoever pressed: who pressed it last can tell
    // whether someone pressed it after them.
    long callPresses() const { return callPresses_; }
    void Timer4_Timer();

    // ---- display procedures ----
    void MainDsp();
    void MainFormSet();
    void PGainDsp() override;
    void FilterDsp() override;
    void TallyDsp() override;
    // The panel's part of the refresh after a setup file was loaded: camera labels,
    // camera and scene selection, the live settings, the function menu. The caller
    // has set the link menus (SetAckCont, SetIDCont) and the camera set dialog.
    void InitSet();
    // Copies scene src of the selected camera to scene dst (MainData and, for a
    // camera 1..8, the scene items).
    void ScnDataChange(int dst, int src);

    // ---- the handlers ----
    void OptionClick(OptGroup group, int index);
    void OptGain_Click(int index);
    void LevelChange(LevelBar bar);
    void Option9_Click(int camera);
    void Option7_Click(int scene);

    // ---- shown state ----
    // The selected option's index; -1 when none is (a stored value with no option).
    int option(OptGroup group) const { return option_[idx(group)]; }
    const std::string &levelBox(LevelBar bar) const { return box_[idx(bar)]; }
    const std::string &gainLabel(int range) const { return gainLabel_[range]; }
    const std::string &filterText() const { return filterText_; }
    Rgb tallyColour() const { return tally_; }
    bool frameVisible(PanelFrame frame) const { return frame_[static_cast<int>(frame)]; }
    int camera() const { return camera_; }
    int scene() const { return scene_; }
    Rgb cameraColour(int camera) const { return camColour_[camera]; }
    Rgb sceneColour(int scene) const { return scnColour_[scene]; }
    bool timer4Running() const { return timer4_; }
    bool camCopy() const { return camCopy_; }
    bool scnStore() const { return scnStore_; }

private:
    static int idx(OptGroup g) { return static_cast<int>(g); }
    static int idx(LevelBar b) { return static_cast<int>(b); }
    std::string &live(int key) { return st_.MainData[key][st_.CamNo][0]; }
    // The live value the operator is setting: the camera's own report of it no
    // longer stands over a reload from the scene.
    std::string &operated(int key)
    {
        st_.MainReported[key][st_.CamNo] = false;
        return live(key);
    }
    // MainDsp's selection of a stored option value.
    void showStoredOption(OptGroup group, long long value);
    void gainArrow(bool up);
    void filterArrow(bool up);
    void setTimer4(bool on);
    void setCameraColour(int camera, Rgb colour);
    void setSceneColour(int scene, Rgb colour);
    void copyCamera(int target);
    void reloadLive(int camera);
    void markScene(int scene);

    Store &st_;
    CommandSink &out_;
    MainControls &controls_;
    PanelView *view_ = nullptr;
    FuncMenuOps *menu_ = nullptr;
    Notifier *ui_ = nullptr;
    Presses *presses_ = nullptr;

    std::array<int, kOptGroups> option_{};
    std::array<int, kLevelBars> level_{};
    std::array<std::string, kLevelBars> box_;
    std::array<std::string, 3> gainLabel_;
    std::string filterText_;
    // The cameras whose filter step pulse is running (normally one; two when
    // the operator stepped another camera's filter within the pulse).
    std::vector<int> pulseCameras_;
    // The camera CALL went on at, while CallOn is 1.
    int callCamera_ = 0;
    Rgb tally_ = kGreyColour;
    std::array<bool, 3> frame_{{true, true, true}};
    int camera_ = 1;
    int scene_ = 1;
    std::array<Rgb, kCameras + 1> camColour_;
    std::array<Rgb, kScenes + 1> scnColour_;
    bool timer4_ = false;
    bool camCopy_ = false;
    bool scnStore_ = false;
    long callPresses_ = 0;
};

}  // namespace scc
