#include "panel.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/gatescope.h"
#include "core/numform.h"
#include "panel/panelrules.h"
#include "protocol/panelbuilders.h"
#include "protocol/registermap.h"

namespace scc {

namespace {

constexpr OptGroup kAllGroups[kOptGroups] = {OptGroup::Bar,   OptGroup::Dtl,   OptGroup::Sht,
                                             OptGroup::Gain,  OptGroup::White, OptGroup::Iris,
                                             OptGroup::Monsel};
constexpr LevelBar kAllBars[kLevelBars] = {LevelBar::Mblk,  LevelBar::Iris,  LevelBar::Dtl,
                                           LevelBar::RGain, LevelBar::BGain, LevelBar::RBlk,
                                           LevelBar::BBlk};

void send(CommandSink &out, const ModeArgs &a) { SendMode(out, a.field, numValue(a.value)); }

}  // namespace

Panel::Panel(Store &st, CommandSink &out, MainControls &controls)
    : st_(st), out_(out), controls_(controls)
{
    // The selections the window is drawn with, before any camera is shown.
    option_[idx(OptGroup::Bar)] = 0;
    option_[idx(OptGroup::Dtl)] = 1;
    option_[idx(OptGroup::Sht)] = 0;
    option_[idx(OptGroup::Gain)] = 0;
    option_[idx(OptGroup::White)] = 0;
    option_[idx(OptGroup::Iris)] = 2;
    option_[idx(OptGroup::Monsel)] = 16;
    box_.fill("0");
    gainLabel_ = {"0dB", "9dB", "18dB"};
    filterText_ = "un-known";
    camColour_.fill(kGreyColour);
    scnColour_.fill(kGreyColour);
    camColour_[1] = kSelectColour;
    scnColour_[1] = kSelectColour;
}

void Panel::setView(PanelView *view)
{
    view_ = view;
    if (!view_)
        return;
    for (OptGroup g : kAllGroups)
        view_->showOption(g, option_[idx(g)]);
    for (LevelBar b : kAllBars) {
        view_->showLevel(b, level_[idx(b)]);
        view_->showLevelBox(b, box_[idx(b)]);
    }
    for (int r = 0; r < 3; ++r)
        view_->showGainLabel(r, gainLabel_[r]);
    view_->showFilterText(filterText_);
    view_->showTallyColour(tally_);
    for (int f = 0; f < 3; ++f)
        view_->showFrame(static_cast<PanelFrame>(f), frame_[f]);
    view_->showCamera(camera_);
    view_->showScene(scene_);
    for (int c = 0; c <= kCameras; ++c)
        view_->showCameraColour(c, camColour_[c]);
    for (int s = 1; s <= kScenes; ++s)
        view_->showSceneColour(s, scnColour_[s]);
    for (int c = 1; c <= kCameras; ++c)
        view_->showCameraLabels(c, st_.CamInfo[c][0], st_.CamInfo[c][1]);
    view_->setTimer4Running(timer4_);
    view_->showCamCopy(camCopy_);
    view_->showScnStore(scnStore_);
}

// ---------------------------------------------------------------- option groups

void Panel::selectOption(OptGroup group, int index)
{
    // A value with no button in its group changes no selection and is not sent.
    if (!hasOption(group, index) || option_[idx(group)] == index)
        return;
    option_[idx(group)] = index;
    if (view_)
        view_->showOption(group, index);
    OptionClick(group, index);
}

void Panel::showStoredOption(OptGroup group, long long value)
{
    const int index = static_cast<int>(std::clamp<long long>(value, -1, 1000));
    if (hasOption(group, index)) {
        selectOption(group, index);
        return;
    }
    // A stored value that names no option of the group: no option is shown
    // selected (the previous camera's choice would be wrong here), nothing is
    // stored or sent, and any option the operator then picks is sent.
    if (option_[idx(group)] == -1)
        return;
    option_[idx(group)] = -1;
    if (view_)
        view_->showOption(group, -1);
}

void Panel::OptionClick(OptGroup group, int index)
{
    if (group == OptGroup::Gain) {
        OptGain_Click(index);
        return;
    }
    if (st_.EventEnable != 1)
        return;
    const SwitchRegister &sw = switchRegister(group);
    operated(sw.key) = numText(index);
    SendMode(out_, sw.field, index);
}

void Panel::OptGain_Click(int index)
{
    if (st_.EventEnable != 1)
        return;
    operated(kGain) = numText(index);
    const auto args = gainRangeArgs(st_.FormCtlGain[st_.slot()], index, live(kGain), live(kLow),
                                    live(kMid), live(kHigh));
    if (args)
        send(out_, *args);
}

void Panel::gainArrow(bool up)
{
    const auto step = scc::gainArrow(st_.FormCtlGain[st_.slot()], numValue(live(kGain)), up,
                                     live(kLow), live(kMid), live(kHigh));
    if (step) {
        operated(step->key) = step->stored;
        send(out_, step->send);
    }
    PGainDsp();
}

void Panel::PGainDsp()
{
    const auto labels =
        gainLabels(st_.FormCtlGain[st_.slot()], live(kLow), live(kMid), live(kHigh));
    if (!labels)
        return;
    for (int r = 0; r < 3; ++r) {
        gainLabel_[r] = (*labels)[r];
        if (view_)
            view_->showGainLabel(r, gainLabel_[r]);
    }
}

// ---------------------------------------------------------------- level bars

void Panel::setLevel(LevelBar bar, int value)
{
    // Like a scroll bar, the control holds only values of its range.
    value = std::clamp(value, kLevelMin, kLevelMax);
    if (level_[idx(bar)] == value)
        return;
    level_[idx(bar)] = value;
    if (view_)
        view_->showLevel(bar, value);
    LevelChange(bar);
}

void Panel::setLevelBox(LevelBar bar, const std::string &text)
{
    box_[idx(bar)] = text;
    if (view_)
        view_->showLevelBox(bar, text);
}

void Panel::LevelChange(LevelBar bar)
{
    const int v = level_[idx(bar)];
    setLevelBox(bar, std::to_string(v));
    if (st_.EventEnable != 1)
        return;
    const int key = levelRegister(bar).key;
    operated(key) = numText(v);
    // The iris level goes to the register of the iris mode, none in MANUAL.
    if (const LevelRegister *r = levelRegisterIn(bar, numValue(live(kIris))))
        SendAnalog(out_, r->reg, v);
}

// ---------------------------------------------------------------- filter and tally

void Panel::filterArrow(bool up)
{
    const int scheme = st_.FormCtlFilter[st_.slot()];
    if (scheme == 1) {
        operated(kFilter) = filterStepped(live(kFilter), up);
        SendMode(out_, field::kFilter, numValue(live(kFilter)));
        FilterDsp();
    } else if (scheme == 2) {
        SendMode(out_, field::kFilterPulse, 1);
        // The end of the pulse belongs to this camera, whichever is selected
        // when it is due.
        if (std::find(pulseCameras_.begin(), pulseCameras_.end(), st_.CamNo) == pulseCameras_.end())
            pulseCameras_.push_back(st_.CamNo);
        st_.FilterPulse = 1;
        setTimer4(true);
    }
}

void Panel::Timer4_Timer()
{
    if (st_.FilterPulse <= 0)
        return;
    --st_.FilterPulse;
    if (st_.FilterPulse == 0) {
        // Each camera whose pulse is running gets its end; the end is part of
        // the click that started it, so a failure it meets is not told again.
        const std::string end = modeCommand(field::kFilterPulse, 0);
        for (int camera : std::exchange(pulseCameras_, {}))
            out_.SendCmdFor(camera, end);
        setTimer4(false);
    }
}

void Panel::setTimer4(bool on)
{
    timer4_ = on;
    if (view_)
        view_->setTimer4Running(on);
}

void Panel::FilterDsp()
{
    const auto text = scc::filterText(st_.FormCtlFilter[st_.slot()], live(kFilter));
    if (!text)
        return;
    filterText_ = *text;
    if (view_)
        view_->showFilterText(filterText_);
}

void Panel::Command9_MouseDown()
{
    SendMode(out_, field::kCall, 1);
    ++callPresses_;
    st_.CallOn = 1;
    callCamera_ = st_.CamNo;
    TallyDsp();
}

void Panel::Command9_MouseUp()
{
    // The call-off belongs to the camera whose call signal is on, whichever is
    // selected by now.
    if (st_.CallOn != 0 && callCamera_ != st_.CamNo)
        out_.SendCmdFor(callCamera_, modeCommand(field::kCall, 0));
    else
        SendMode(out_, field::kCall, 0);
    st_.CallOn = 0;
    TallyDsp();
}

void Panel::endPresses()
{
    // The window's presses end first: a CALL held there sends its own release.
    if (presses_)
        presses_->endPresses();
    if (st_.CallOn != 0)
        Command9_MouseUp();
}

void Panel::TallyDsp()
{
    tally_ = (st_.TallyOn != 0 || st_.CallOn != 0) ? kTallyColour : kGreyColour;
    if (view_)
        view_->showTallyColour(tally_);
}

// ---------------------------------------------------------------- display

void Panel::MainFormSet()
{
    const int s = st_.slot();
    const bool shown[3] = {
        st_.FormCtlMonitor[s] == 1,
        st_.FormCtlFilter[s] > 0,
        st_.FormCtlTally[s] == 1 && st_.AckCheck == 0,
    };
    for (int f = 0; f < 3; ++f) {
        frame_[f] = shown[f];
        if (view_)
            view_->showFrame(static_cast<PanelFrame>(f), shown[f]);
    }
}

void Panel::MainDsp()
{
    MainFormSet();
    for (OptGroup g : {OptGroup::Bar, OptGroup::Dtl, OptGroup::Sht, OptGroup::Gain, OptGroup::White,
                       OptGroup::Iris})
        showStoredOption(g, intValue(live(optionKey(g))));
    if (monselNone(numValue(live(kMonsel))))
        live(kMonsel) = monselEncrText();
    showStoredOption(OptGroup::Monsel, intValue(live(kMonsel)));
    for (LevelBar b : kAllBars) {
        const long long v = intValue(live(levelRegister(b).key));
        setLevel(b, static_cast<int>(std::clamp<long long>(v, kLevelMin, kLevelMax)));
        setLevelBox(b, std::to_string(level(b)));
    }
    PGainDsp();
    FilterDsp();
}

void Panel::InitSet()
{
    for (int c = 1; c <= kCameras; ++c)
        if (view_)
            view_->showCameraLabels(c, st_.CamInfo[c][0], st_.CamInfo[c][1]);
    const GateScope closed(st_.EventEnable, kGateClosed);
    // The store is already the new one: a press still held ends showing only.
    endPresses();
    // A COPY or STORE still armed would turn the selections below into a copy or
    // a store over the values just loaded: both are released without their
    // release handling, and the selections only show.
    if (camCopy_) {
        camCopy_ = false;
        camera_ = -1;
        if (view_)
            view_->showCamCopy(false);
    }
    if (scnStore_) {
        scnStore_ = false;
        scene_ = -1;
        if (view_)
            view_->showScnStore(false);
    }
    selectCamera(st_.CamNo);
    selectScene(st_.ScnNo[st_.CamNo]);
    ScnDataChange(0, st_.ScnNo[st_.CamNo]);
    MainDsp();
    if (menu_) {
        menu_->FuncListDsp();
        menu_->DataFuncDsp();
    }
}

void Panel::ScnDataChange(int dst, int src)
{
    const int c = st_.CamNo;
    if (c < 0 || c > kCameras || dst < 0 || dst > kScenes || src < 0 || src > kScenes)
        return;
    const int keys = countOf(st_.MainKey[0], kMainKeys);
    for (int k = 1; k <= keys; ++k)
        st_.MainData[k][c][dst] = st_.MainData[k][c][src];
    if (c >= 1) {
        const int items = st_.sceneItemCount();
        for (int m = 1; m <= items; ++m)
            st_.FScnData[m][c][dst] = st_.FScnData[m][c][src];
    }
}

// ---------------------------------------------------------------- camera and scene

void Panel::setCameraColour(int camera, Rgb colour)
{
    if (camera < 0 || camera > kCameras)
        return;
    camColour_[camera] = colour;
    if (view_)
        view_->showCameraColour(camera, colour);
}

void Panel::setSceneColour(int scene, Rgb colour)
{
    if (scene < 1 || scene > kScenes)
        return;
    scnColour_[scene] = colour;
    if (view_)
        view_->showSceneColour(scene, colour);
}

void Panel::selectCamera(int camera)
{
    if (camera < 0 || camera > kCameras || camera_ == camera)
        return;
    camera_ = camera;
    if (view_)
        view_->showCamera(camera);
    Option9_Click(camera);
}

void Panel::selectScene(int scene)
{
    if (scene < 1 || scene > kScenes || scene_ == scene)
        return;
    scene_ = scene;
    if (view_)
        view_->showScene(scene);
    Option7_Click(scene);
}

void Panel::Option9_Click(int c)
{
    endPresses();
    if (camCopy_) {
        copyCamera(c);
        return;
    }
    {
        const GateScope closed(st_.EventEnable, kGateClosed);
        const int old = st_.CamNo;
        if (old >= 0 && old <= kCameras) {
            setCameraColour(old, kGreyColour);
            setSceneColour(st_.ScnNo[old], kGreyColour);
        }
        setCameraColour(c, kSelectColour);
        setSceneColour(st_.ScnNo[c], kSelectColour);

        markScene(st_.ScnNo[c]);

        st_.CamNo = static_cast<std::int16_t>(c);
        reloadLive(c);
        MainDsp();
        if (menu_) {
            menu_->FuncListDsp();
            menu_->DataFuncDsp();
        }
    }
    SetAckCont(st_, controls_, selectedAckMode(st_));
}

// The live set of the camera just selected comes from its current scene: the
// operator's own changes that were not stored are dropped. What the camera
// itself reported since the operator last changed that setting (while it was
// selected or not) is what it holds now, and stays, to be shown; the marks
// stay too, for the next time it is selected.
void Panel::reloadLive(int c)
{
    std::vector<std::pair<std::string *, std::string>> reported;
    for (int k = 1; k <= kMainKeys; ++k)
        if (st_.MainReported[k][c])
            reported.emplace_back(&st_.MainData[k][c][0], st_.MainData[k][c][0]);
    for (int m = 1; c >= 1 && m <= kDirectory; ++m)
        if (st_.ItemReported[m][c])
            reported.emplace_back(&st_.FScnData[m][c][0], st_.FScnData[m][c][0]);
    ScnDataChange(0, st_.ScnNo[c]);
    for (auto &[where, value] : reported)
        *where = std::move(value);
}

// Puts the mark on a scene button with the scene handling held off (only its
// colours change).
void Panel::markScene(int scene)
{
    const GateScope held(st_.ScnEventEnable, kGateClosed);
    selectScene(scene);
}

void Panel::copyCamera(int c)
{
    const int j = st_.CamNo;
    // Releasing COPY selects the source camera again, as a release by hand does
    // (also when the target clicked is the source itself).
    camera_ = -1;
    CamCopy_Click(false);
    if (j < 0 || j > kCameras)
        return;
    if (st_.CamInfo[c][0] != st_.CamInfo[j][0]) {
        if (ui_)
            ui_->message(Icon::Exclamation, "Different the Camera Types");
        return;
    }
    setCameraColour(j, kGreyColour);
    setSceneColour(st_.ScnNo[j], kGreyColour);
    setCameraColour(c, kSelectColour);
    setSceneColour(st_.ScnNo[c], kSelectColour);
    markScene(st_.ScnNo[c]);

    // Camera column 0 of the item tables holds the item directories, not the
    // settings of GROUP: a copy to or from GROUP moves its main settings only.
    const bool items = c >= 1 && j >= 1;
    const int sceneItems = items ? st_.sceneItemCount() : 0;
    for (int s = 1; s <= kScenes; ++s) {
        for (int k = 1; k <= 18; ++k)
            st_.MainData[k][c][s] = st_.MainData[k][j][s];
        for (int m = 1; m <= sceneItems; ++m)
            st_.FScnData[m][c][s] = st_.FScnData[m][j][s];
    }
    const int plain = items ? st_.plainItemCount() : 0;
    for (int m = 1; m <= plain; ++m)
        st_.FuncData[m][c] = st_.FuncData[m][j];

    st_.CamNo = static_cast<std::int16_t>(c);
    camera_ = c;
    if (view_)
        view_->showCamera(c);
    // The copied scene is what c is sent: nothing it reported before stays.
    ScnDataChange(0, st_.ScnNo[c]);
    st_.clearReported(c);
    // The gate stays as the operator left it (open): what changes is sent to c.
    MainDsp();
    if (menu_) {
        menu_->FuncListDsp();
        menu_->DataFuncDsp();
    }
    // The link settings follow the camera now selected, as a click on it sets
    // them: a copy from GROUP would otherwise leave the handshake without its
    // time-outs, and a copy to GROUP leave read all and the time-outs on.
    SetAckCont(st_, controls_, selectedAckMode(st_));
}

void Panel::CamCopy_Click(bool pressed)
{
    if (camCopy_ == pressed)
        return;
    endPresses();
    camCopy_ = pressed;
    if (view_)
        view_->showCamCopy(pressed);
    if (pressed) {
        // The next camera button clicked is the copy target.
        camera_ = -1;
        if (view_)
            view_->showCamera(-1);
    } else {
        selectCamera(st_.CamNo);
    }
}

void Panel::ScnStore_Click(bool pressed)
{
    if (scnStore_ == pressed)
        return;
    scnStore_ = pressed;
    if (view_)
        view_->showScnStore(pressed);
    if (pressed) {
        // Any scene button, the current one included, can now be the store target.
        scene_ = -1;
        if (view_)
            view_->showScene(-1);
    } else {
        selectScene(st_.ScnNo[st_.CamNo]);
    }
}

void Panel::Command2_Click()
{
    ScnDataChange(0, st_.ScnNo[st_.CamNo]);
    st_.clearReported(st_.CamNo);
    MainDsp();
}

void Panel::Option7_Click(int s)
{
    for (int i = 1; i <= kScenes; ++i)
        setSceneColour(i, kGreyColour);
    setSceneColour(s, kSelectColour);
    if (st_.ScnEventEnable != 1)
        return;
    st_.ScnNo[st_.CamNo] = static_cast<std::int16_t>(s);
    if (!scnStore_) {
        // Recall: the scene's settings become the live ones; with the gate open
        // every panel setting whose shown state changes is sent by its handler.
        endPresses();
        ScnDataChange(0, s);
        st_.clearReported(st_.CamNo);
        MainDsp();
        if (menu_)
            menu_->DataFuncDsp();
    } else {
        ScnDataChange(s, 0);
        // Released without its release handling: the mark is already on s.
        scnStore_ = false;
        if (view_)
            view_->showScnStore(false);
    }
}

}  // namespace scc
