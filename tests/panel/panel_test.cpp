// The panel logic without a window: mode switches, gain, levels, filter, tally,
// the display procedures, camera and scene selection, all against the event gate.
#include <gtest/gtest.h>

#include <memory>

#include "core/gatescope.h"
#include "core/numform.h"
#include "core/startup.h"
#include "fakes.h"
#include "panel/panel.h"
#include "protocol/itemreplies.h"
#include "protocol/mainreplies.h"

using namespace scc;
using Sent = std::vector<std::string>;

namespace {

class PanelLogic : public ::testing::Test {
protected:
    void SetUp() override
    {
        st = makeStore();
        initialiseStore(*st);
        panel = std::make_unique<Panel>(*st, sink, controls);
        panel->setFuncMenu(&menu);
        // Camera 1 uses definition slot 2, so the form-control values are read
        // from the store and not assumed to be those of slot 0.
        st->CamInfo[1][3] = " 2";
    }
    std::string &live(int key) { return st->MainData[key][st->CamNo][0]; }

    std::unique_ptr<Store> st;
    test::RecordingSink sink;
    test::FakeControls controls;
    test::FakeFuncMenu menu;
    std::unique_ptr<Panel> panel;
};

TEST_F(PanelLogic, ModeSwitchesStoreAndSendTheirIndex)
{
    // clang-format off
    struct { OptGroup g; int index; int key; const char *stored, *command; } rows[] = {
        {OptGroup::Bar, 1, kBar, " 1", "200801FE"},
        {OptGroup::Bar, 0, kBar, " 0", "200800FE"},
        {OptGroup::Dtl, 0, kDtl, " 0", "200200EF"},
        {OptGroup::Dtl, 1, kDtl, " 1", "200210EF"},
        {OptGroup::Sht, 1, kSht, " 1", "200501FE"},
        {OptGroup::Sht, 0, kSht, " 0", "200500FE"},
        {OptGroup::White, 1, kWhite, " 1", "200404F3"},
        {OptGroup::White, 2, kWhite, " 2", "200408F3"},
        {OptGroup::White, 0, kWhite, " 0", "200400F3"},
        {OptGroup::Iris, 0, kIris, " 0", "200400FC"},
        {OptGroup::Iris, 1, kIris, " 1", "200401FC"},
        {OptGroup::Iris, 2, kIris, " 2", "200402FC"},
        {OptGroup::Monsel, 1, kMonsel, " 1", "200F01E0"},
        {OptGroup::Monsel, 2, kMonsel, " 2", "200F02E0"},
        {OptGroup::Monsel, 4, kMonsel, " 4", "200F04E0"},
        {OptGroup::Monsel, 16, kMonsel, " 16", "200F10E0"},
    };
    // clang-format on
    for (const auto &r : rows) {
        sink.sent.clear();
        panel->selectOption(r.g, r.index);
        EXPECT_EQ(panel->option(r.g), r.index);
        EXPECT_EQ(live(r.key), r.stored) << r.command;
        EXPECT_EQ(sink.sent, Sent{r.command});
    }
    // Selecting the selected option again, or an index with no button, does nothing.
    sink.sent.clear();
    panel->selectOption(OptGroup::Monsel, 16);
    panel->selectOption(OptGroup::Monsel, 8);
    panel->selectOption(OptGroup::White, 3);
    EXPECT_EQ(panel->option(OptGroup::Monsel), 16);
    EXPECT_EQ(panel->option(OptGroup::White), 0);
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(PanelLogic, ClosedGateShowsWithoutStoringOrSending)
{
    st->EventEnable = 0;
    panel->selectOption(OptGroup::Bar, 1);
    panel->selectOption(OptGroup::Gain, 2);
    panel->setLevel(LevelBar::Mblk, 12);
    EXPECT_EQ(panel->option(OptGroup::Bar), 1);
    EXPECT_EQ(panel->levelBox(LevelBar::Mblk), "12");
    EXPECT_EQ(live(kBar), "");
    EXPECT_EQ(live(kGain), "");
    EXPECT_EQ(live(kAMblk), "");
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(PanelLogic, GainRangeFollowsTheSchemeOfTheCamerasSlot)
{
    // clang-format off
    struct { int scheme; int range; const char *step; const char *command; } rows[] = {
        {0, 1, " 1", "20010280"}, {0, 0, " 1", "20014080"}, {0, 2, " 2", "20010880"},
        {1, 2, " 0", "2001409F"}, {2, 2, " 0", "281208F3"}, {3, 2, " 0", "281208F3"},
        {7, 2, " 0", ""},
    };
    // clang-format on
    for (const auto &r : rows) {
        SetUp();
        st->FormCtlGain[2] = static_cast<std::int16_t>(r.scheme);
        live(kLow + r.range) = r.step;
        panel->selectOption(OptGroup::Gain, r.range == 0 ? 1 : 0);
        sink.sent.clear();
        panel->selectOption(OptGroup::Gain, r.range);
        EXPECT_EQ(live(kGain), numText(r.range));
        EXPECT_EQ(sink.sent, r.command[0] ? Sent{r.command} : Sent{}) << r.scheme;
        // The computed step values of scheme 0 are sent, not stored.
        EXPECT_EQ(live(kLow + r.range), r.step);
        EXPECT_EQ(panel->gainLabel(0), "0dB") << "a range selection does not relabel";
    }
}

TEST_F(PanelLogic, GainArrowsStepStoreSendAndRelabel)
{
    // Scheme 0, LOW at step 0: up changes nothing but relabels; down steps to 1.
    live(kGain) = "0";
    live(kLow) = " 0";
    panel->SpinButton1_SpinUp();
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_EQ(panel->gainLabel(1), "3dB");
    panel->SpinButton1_SpinDown();
    EXPECT_EQ(live(kLow), " 1");
    EXPECT_EQ(sink.sent, Sent{"20014080"});
    EXPECT_EQ(panel->gainLabel(0), "-3dB");

    // Scheme 1, HIGH from 17: 18 then no further.
    st->FormCtlGain[2] = 1;
    live(kGain) = " 2";
    live(kHigh) = " 17";
    sink.sent.clear();
    panel->SpinButton1_SpinUp();
    panel->SpinButton1_SpinUp();
    EXPECT_EQ(live(kHigh), " 18");
    EXPECT_EQ(sink.sent, Sent{"280712E0"});
    EXPECT_EQ(panel->gainLabel(2), " 18dB");

    // Scheme 3, HIGH at 1: 24dB.
    st->FormCtlGain[2] = 3;
    live(kHigh) = " 1";
    sink.sent.clear();
    panel->SpinButton1_SpinUp();
    EXPECT_EQ(sink.sent, Sent{"281308F3"});
    EXPECT_EQ(panel->gainLabel(2), "24dB");

    // A stored range that is not 0, 1 or 2 steps nothing; the arrows ignore the gate.
    live(kGain) = " 5";
    st->EventEnable = 0;
    sink.sent.clear();
    panel->SpinButton1_SpinUp();
    EXPECT_TRUE(sink.sent.empty());
    live(kGain) = " 1";
    live(kMid) = " 0";
    panel->SpinButton1_SpinUp();
    EXPECT_EQ(sink.sent, Sent{"281301FC"});
}

TEST_F(PanelLogic, LevelBarsSendAnalogCommands)
{
    // clang-format off
    struct { LevelBar bar; int value; int key; const char *stored, *box, *command; } rows[] = {
        {LevelBar::Mblk, 127, kAMblk, " 127", "127", "302B7F00"},
        {LevelBar::Mblk, -128, kAMblk, "-128", "-128", "302B8000"},
        {LevelBar::Mblk, 0, kAMblk, " 0", "0", "302B0000"},
        {LevelBar::RGain, -1, kARGain, "-1", "-1", "3018FF00"},
        {LevelBar::BGain, 64, kABGain, " 64", "64", "301A4000"},
        {LevelBar::RBlk, 5, kARBlk, " 5", "5", "30210500"},
        {LevelBar::BBlk, -5, kABBlk, "-5", "-5", "3023FB00"},
        {LevelBar::Dtl, 20, kADtl, " 20", "20", "302C1400"},
        // Beyond the range the bar stops at its end.
        {LevelBar::Dtl, 300, kADtl, " 127", "127", "302C7F00"},
    };
    // clang-format on
    for (const auto &r : rows) {
        sink.sent.clear();
        panel->setLevel(r.bar, r.value);
        EXPECT_EQ(live(r.key), r.stored);
        EXPECT_EQ(panel->levelBox(r.bar), r.box);
        EXPECT_EQ(sink.sent, Sent{r.command});
    }
    sink.sent.clear();
    panel->setLevel(LevelBar::Dtl, 127);  // no change: no handler
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(PanelLogic, IrisLevelGoesWhereTheIrisModeSays)
{
    struct {
        const char *mode;
        int value;
        const char *command;
    } rows[] = {
        {" 2", 10, "30390A00"},
        {" 1", -20, "302EEC00"},
        {" 0", 7, ""},
        {" 3", 8, ""},
    };
    for (const auto &r : rows) {
        live(kIris) = r.mode;
        sink.sent.clear();
        panel->setLevel(LevelBar::Iris, r.value);
        EXPECT_EQ(live(kAIris), numText(r.value)) << r.mode;
        EXPECT_EQ(panel->levelBox(LevelBar::Iris), std::to_string(r.value));
        EXPECT_EQ(sink.sent, r.command[0] ? Sent{r.command} : Sent{}) << r.mode;
    }
}

TEST_F(PanelLogic, FilterSchemeOneStepsAndWraps)
{
    st->FormCtlFilter[2] = 1;
    // clang-format off
    struct { const char *from; bool up; const char *stored, *command, *text; } rows[] = {
        {" 3", true, "0", "200000F8", "3200K"},
        {" 0", false, "3", "200003F8", "5600K+1/64ND"},
        {" 1", true, " 2", "200002F8", "5600K"},
        {" 6", false, " 5", "200005F8", "NG"},
    };
    // clang-format on
    for (const auto &r : rows) {
        live(kFilter) = r.from;
        sink.sent.clear();
        r.up ? panel->SpinButton2_SpinUp() : panel->SpinButton2_SpinDown();
        EXPECT_EQ(live(kFilter), r.stored);
        EXPECT_EQ(sink.sent, Sent{r.command});
        EXPECT_EQ(panel->filterText(), r.text);
    }
}

TEST_F(PanelLogic, FilterSchemeTwoSendsAPulseEndedByTimer4)
{
    st->FormCtlFilter[2] = 2;
    live(kFilter) = " 1";
    panel->FilterDsp();
    panel->SpinButton2_SpinDown();
    EXPECT_EQ(sink.sent, Sent{"201401FE"});
    EXPECT_TRUE(panel->timer4Running());
    EXPECT_EQ(st->FilterPulse, 1);
    EXPECT_EQ(live(kFilter), " 1");
    EXPECT_EQ(panel->filterText(), "5600K");
    panel->Timer4_Timer();
    EXPECT_EQ(sink.sent, (Sent{"201401FE", "201400FE"}));
    EXPECT_FALSE(panel->timer4Running());
    panel->Timer4_Timer();
    EXPECT_EQ(sink.sent.size(), 2u);

    // Scheme 0 has no filter: the arrows do nothing and the text reads "un-known".
    st->FormCtlFilter[2] = 0;
    panel->SpinButton2_SpinUp();
    panel->FilterDsp();
    EXPECT_EQ(sink.sent.size(), 2u);
    EXPECT_EQ(panel->filterText(), "un-known");
}

TEST_F(PanelLogic, CallLightsTheLampWhileHeldUnlessTallyStaysOn)
{
    st->EventEnable = 0;  // CALL does not look at the gate
    panel->Command9_MouseDown();
    EXPECT_EQ(panel->tallyColour(), kTallyColour);
    panel->Command9_MouseUp();
    EXPECT_EQ(panel->tallyColour(), kGreyColour);
    st->TallyOn = 1;
    panel->Command9_MouseDown();
    panel->Command9_MouseUp();
    EXPECT_EQ(panel->tallyColour(), kTallyColour);
    EXPECT_EQ(sink.sent, (Sent{"200304FB", "200300FB", "200304FB", "200300FB"}));
}

TEST_F(PanelLogic, MainFormSetShowsTheOptionalGroups)
{
    // clang-format off
    struct { int tally, filter, monitor, ack; bool t, f, m; } rows[] = {
        {0, 0, 0, 0, false, false, false},
        {1, 0, 0, 0, true, false, false},
        {1, 0, 0, 1, false, false, false},
        {2, 3, 1, 0, false, true, true},
        {0, -1, 2, 0, false, false, false},
    };
    // clang-format on
    for (const auto &r : rows) {
        st->FormCtlTally[2] = static_cast<std::int16_t>(r.tally);
        st->FormCtlFilter[2] = static_cast<std::int16_t>(r.filter);
        st->FormCtlMonitor[2] = static_cast<std::int16_t>(r.monitor);
        st->FormCtlIris[2] = 9;
        st->FormCtlLens[2] = 9;
        st->AckCheck = static_cast<std::int16_t>(r.ack);
        panel->MainFormSet();
        EXPECT_EQ(panel->frameVisible(PanelFrame::Tally), r.t);
        EXPECT_EQ(panel->frameVisible(PanelFrame::Filter), r.f);
        EXPECT_EQ(panel->frameVisible(PanelFrame::Monitor), r.m);
    }
}

TEST_F(PanelLogic, MainDspShowsTheLiveSettingsAndRepairsTheMonitor)
{
    st->FormCtlFilter[2] = 1;
    live(kBar) = " 1";
    live(kDtl) = " 0";
    live(kSht) = " 1";
    live(kGain) = " 2";
    live(kWhite) = " 1";
    live(kIris) = " 0";
    live(kMonsel) = " 0";
    live(kAMblk) = " 12";
    live(kAIris) = "-5";
    live(kFilter) = " 2";
    live(kHigh) = " 2";
    st->EventEnable = 0;
    panel->MainDsp();
    EXPECT_EQ(panel->option(OptGroup::Bar), 1);
    EXPECT_EQ(panel->option(OptGroup::Dtl), 0);
    EXPECT_EQ(panel->option(OptGroup::Sht), 1);
    EXPECT_EQ(panel->option(OptGroup::Gain), 2);
    EXPECT_EQ(panel->option(OptGroup::White), 1);
    EXPECT_EQ(panel->option(OptGroup::Iris), 0);
    EXPECT_EQ(panel->option(OptGroup::Monsel), 16);
    EXPECT_EQ(live(kMonsel), "16");
    EXPECT_EQ(panel->level(LevelBar::Mblk), 12);
    EXPECT_EQ(panel->levelBox(LevelBar::Mblk), "12");
    EXPECT_EQ(panel->levelBox(LevelBar::Iris), "-5");
    EXPECT_EQ(panel->levelBox(LevelBar::Dtl), "0");
    EXPECT_EQ(panel->gainLabel(2), "24dB");
    EXPECT_EQ(panel->filterText(), "5600K");
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_EQ(live(kBar), " 1");

    // An empty monitor text is repaired as well; with the gate open the changes
    // that differ from what is shown are sent.
    st->EventEnable = 1;
    live(kMonsel) = "";
    live(kBar) = " 0";
    panel->MainDsp();
    EXPECT_EQ(live(kMonsel), "16");
    EXPECT_EQ(sink.sent, Sent{"200800FE"});

    // 1 is a monitor selection of its own, not one to repair.
    st->EventEnable = 0;
    live(kMonsel) = " 1";
    panel->MainDsp();
    EXPECT_EQ(live(kMonsel), " 1");
    EXPECT_EQ(panel->option(OptGroup::Monsel), 1);
}

TEST_F(PanelLogic, AStoredValueWithNoOptionShowsNoneSelectedAndSendsNothing)
{
    st->EventEnable = 0;
    live(kBar) = " 1";
    live(kWhite) = " 2";
    live(kMonsel) = " 4";
    panel->MainDsp();
    // Values decoded from a camera that name no option of their group.
    live(kBar) = " 3";
    live(kWhite) = " 3";
    live(kMonsel) = " 8";
    st->EventEnable = 1;
    panel->MainDsp();
    EXPECT_EQ(panel->option(OptGroup::Bar), -1);
    EXPECT_EQ(panel->option(OptGroup::White), -1);
    EXPECT_EQ(panel->option(OptGroup::Monsel), -1);
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_EQ(live(kBar), " 3");
    EXPECT_EQ(live(kMonsel), " 8");
    // The option shown before can be chosen again, and is sent.
    panel->selectOption(OptGroup::Bar, 1);
    panel->selectOption(OptGroup::White, 2);
    EXPECT_EQ(sink.sent, (Sent{"200801FE", "200408F3"}));
}

TEST_F(PanelLogic, SelectingACameraShowsItsSceneWithoutSending)
{
    // Camera 4, current scene 3, whose stored values differ from the live ones.
    st->ScnNo[4] = 3;
    st->MainData[kBar][4][3] = " 1";
    st->MainData[kAMblk][4][3] = " 40";
    st->MainData[kAMblk][4][0] = " 7";  // a live change that was not stored
    st->MainData[kMonsel][4][3] = " 2";
    panel->selectCamera(4);
    EXPECT_EQ(st->CamNo, 4);
    EXPECT_EQ(st->EventEnable, 1);
    EXPECT_EQ(st->ScnEventEnable, 1);
    EXPECT_EQ(st->MainData[kAMblk][4][0], " 40");
    EXPECT_EQ(panel->level(LevelBar::Mblk), 40);
    EXPECT_EQ(panel->option(OptGroup::Bar), 1);
    EXPECT_EQ(panel->scene(), 3);
    EXPECT_EQ(st->ScnNo[1], 1) << "marking the scene button does not recall";
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_EQ(menu.calls, (Sent{"FuncListDsp", "DataFuncDsp"}));
    EXPECT_EQ(panel->cameraColour(4), kSelectColour);
    EXPECT_EQ(panel->cameraColour(1), kGreyColour);
    EXPECT_EQ(panel->sceneColour(3), kSelectColour);
    EXPECT_EQ(panel->sceneColour(1), kGreyColour);
    EXPECT_TRUE(controls.readAll);

    // GROUP works in direct mode: read-all off.
    panel->selectCamera(0);
    EXPECT_EQ(st->CamNo, 0);
    EXPECT_FALSE(controls.readAll);
    EXPECT_FALSE(controls.ackTimers);
    EXPECT_TRUE(sink.sent.empty());

    // Clicking the current camera again does nothing.
    menu.calls.clear();
    panel->selectCamera(0);
    EXPECT_TRUE(menu.calls.empty());
}

// What camera 4 reported while camera 1 was selected is what camera 4 holds: it
// stays over the reload from its scene each time camera 4 is selected, and is
// shown, until the operator changes that setting; the operator's own change
// that was not stored goes. The same for what camera 1 reported while shown.
TEST_F(PanelLogic, WhatACameraReportedStaysUntilTheOperatorChangesIt)
{
    st->ScnNo[4] = 3;
    st->MainData[kBar][4][3] = " 0";
    st->MainData[kADtl][4][3] = " 5";
    st->MainData[kAMblk][4][3] = " 40";
    st->MainData[kAMblk][4][0] = " 7";  // a live change that was not stored
    st->FScnData[0][0][0] = " 1";
    st->FScnData[1][0][0] = "2010FC";
    st->FScnData[1][4][3] = "00";
    ASSERT_EQ(st->CamNo, 1);
    RecModeMain(*st, *panel, 4, "22", "08", "01");
    RecAnalogMain(*st, *panel, 4, "32", "2C", "0C");
    RecModeFunc(*st, nullptr, 4, "22", "10", "02");
    // Camera 1, shown, reports too.
    st->MainData[kBar][1][1] = " 0";
    RecModeMain(*st, *panel, 1, "22", "08", "01");
    ASSERT_EQ(st->MainData[kBar][1][0], " 1");

    panel->selectCamera(4);
    EXPECT_EQ(st->MainData[kBar][4][0], " 1");
    EXPECT_EQ(panel->option(OptGroup::Bar), 1);
    EXPECT_EQ(st->MainData[kADtl][4][0], " 12");
    EXPECT_EQ(panel->level(LevelBar::Dtl), 12);
    EXPECT_EQ(panel->levelBox(LevelBar::Dtl), "12");
    EXPECT_EQ(st->FScnData[1][4][0], "02");
    EXPECT_EQ(st->MainData[kAMblk][4][0], " 40");
    EXPECT_EQ(panel->level(LevelBar::Mblk), 40);
    EXPECT_TRUE(sink.sent.empty());

    panel->selectCamera(1);
    EXPECT_EQ(st->MainData[kBar][1][0], " 1");
    EXPECT_EQ(panel->option(OptGroup::Bar), 1);
    panel->selectCamera(4);
    EXPECT_EQ(st->MainData[kBar][4][0], " 1");
    EXPECT_EQ(st->MainData[kADtl][4][0], " 12");
    EXPECT_EQ(st->FScnData[1][4][0], "02");
    EXPECT_TRUE(sink.sent.empty());

    // Once the operator has set BARS and DTL, the scene's values come back
    // with the reload; the item the camera reported stays.
    panel->selectOption(OptGroup::Bar, 0);
    panel->setLevel(LevelBar::Dtl, 30);
    panel->selectCamera(1);
    panel->selectCamera(4);
    EXPECT_EQ(st->MainData[kBar][4][0], " 0");
    EXPECT_EQ(st->MainData[kADtl][4][0], " 5");
    EXPECT_EQ(st->FScnData[1][4][0], "02");
    // A recall puts the whole scene on the camera: nothing reported before stands.
    st->FScnData[1][4][2] = "01";
    panel->selectScene(2);
    panel->selectCamera(1);
    panel->selectCamera(4);
    EXPECT_EQ(st->FScnData[1][4][0], "01");
    panel->selectScene(3);

    // A copy onto camera 4 sends it the copied scene: what it reported before
    // no longer counts, and a change of the operator's after the copy goes
    // like any other.
    panel->selectCamera(1);
    RecModeMain(*st, *panel, 4, "22", "08", "01");
    st->MainData[kBar][1][3] = " 0";
    panel->CamCopy_Click(true);
    panel->selectCamera(4);
    ASSERT_EQ(st->CamNo, 4);
    ASSERT_EQ(st->MainData[kBar][4][0], " 0");
    panel->selectOption(OptGroup::Bar, 1);
    panel->selectCamera(1);
    panel->selectCamera(4);
    EXPECT_EQ(st->MainData[kBar][4][0], " 0");
}
TEST_F(PanelLogic, SceneRecallSendsOnlyWhatChangesAndStoreSendsNothing)
{
    // Start-up has shown camera 1 with the gate closed.
    st->EventEnable = 0;
    panel->MainDsp();
    st->EventEnable = 1;
    st->MainData[kBar][1][2] = " 1";
    st->MainData[kMonsel][1][2] = " 16";
    st->MainData[kIris][1][2] = " 2";
    panel->selectScene(2);
    EXPECT_EQ(st->ScnNo[1], 2);
    EXPECT_EQ(sink.sent, Sent{"200801FE"});
    EXPECT_EQ(menu.calls, Sent{"DataFuncDsp"});

    sink.sent.clear();
    live(kAMblk) = " 9";
    panel->ScnStore_Click(true);
    EXPECT_EQ(panel->scene(), -1);
    panel->selectScene(3);
    EXPECT_FALSE(panel->scnStore());
    EXPECT_EQ(st->ScnNo[1], 3);
    EXPECT_EQ(st->MainData[kAMblk][1][3], " 9");
    EXPECT_EQ(st->MainData[kAMblk][1][2], "");
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(PanelLogic, CopyNeedsTheSameCameraType)
{
    test::RecordingNotifier ui;
    panel->setNotifier(&ui);
    st->CamInfo[2][0] = "A";
    st->CamInfo[5][0] = "A";
    st->CamInfo[6][0] = "B";
    panel->selectCamera(2);
    st->MainData[kSht][2][1] = " 1";
    st->ScnNo[5] = 3;
    st->MainData[kBar][2][3] = " 1";
    st->MainData[kSht][2][3] = " 1";
    st->FuncData[0][0] = " 1";
    st->FuncData[1][2] = "0A";

    panel->CamCopy_Click(true);
    panel->selectCamera(6);
    EXPECT_EQ(ui.texts(), Sent{"Different the Camera Types"});
    EXPECT_EQ(st->CamNo, 2);
    EXPECT_EQ(panel->camera(), 2);
    EXPECT_FALSE(panel->camCopy());

    sink.sent.clear();
    panel->CamCopy_Click(true);
    panel->selectCamera(5);
    EXPECT_EQ(st->CamNo, 5);
    EXPECT_EQ(panel->camera(), 5);
    EXPECT_EQ(panel->scene(), 3);
    EXPECT_EQ(st->MainData[kSht][5][1], " 1");
    EXPECT_EQ(st->MainData[kBar][5][3], " 1");
    EXPECT_EQ(st->FuncData[1][5], "0A");
    EXPECT_EQ(st->ScnNo[2], 1);
    EXPECT_EQ(sink.sent, Sent{"200801FE"}) << "the recalled scene 3 goes to camera 5";
}

TEST_F(PanelLogic, CopyToOrFromGroupKeepsTheItemDirectories)
{
    // Cameras without a type may be copied; GROUP has no type either. Column 0 of
    // the item tables is the directory of item codes and must survive.
    st->FuncData[0][0] = " 1";
    st->FuncData[1][0] = "2008FE";
    st->FuncData[1][3] = "01";
    st->FScnData[0][0][0] = " 1";
    st->FScnData[1][0][0] = "302B";
    st->FScnData[1][0][2] = "dir";
    st->FScnData[1][3][2] = " 7";
    st->MainData[kBar][3][2] = " 1";
    panel->selectCamera(3);

    panel->CamCopy_Click(true);
    panel->selectCamera(0);
    EXPECT_EQ(st->CamNo, 0);
    EXPECT_EQ(st->MainData[kBar][0][2], " 1") << "main settings are copied";
    EXPECT_EQ(st->FuncData[1][0], "2008FE");
    EXPECT_EQ(st->FScnData[1][0][0], "302B");
    EXPECT_EQ(st->FScnData[1][0][2], "dir");

    panel->CamCopy_Click(true);
    panel->selectCamera(3);
    EXPECT_EQ(st->CamNo, 3);
    EXPECT_EQ(st->FuncData[1][3], "01") << "GROUP's column is no item value";
    EXPECT_EQ(st->FScnData[1][3][2], " 7");
}

TEST_F(PanelLogic, InitSetShowsTheLoadedCameraAndLeavesTheGateOpen)
{
    st->CamNo = 3;
    st->ScnNo[3] = 2;
    st->MainData[kSht][3][2] = " 1";
    panel->InitSet();
    EXPECT_EQ(panel->camera(), 3);
    EXPECT_EQ(panel->scene(), 2);
    EXPECT_EQ(panel->option(OptGroup::Sht), 1);
    EXPECT_EQ(st->MainData[kSht][3][0], " 1");
    EXPECT_EQ(st->EventEnable, 1);
    EXPECT_TRUE(sink.sent.empty());
}

// A function menu that notes the event gate each time its page is shown: while
// the gate is open its builders would send every item of the page.
class GateNotingMenu final : public FuncMenuOps {
public:
    explicit GateNotingMenu(const Store &st) : st_(st) {}
    std::vector<int> gates;
    void FuncListDsp() override {}
    void DataFuncDsp() override { gates.push_back(st_.EventEnable); }
    void AnsItemDsp(const std::string &) override {}

private:
    const Store &st_;
};

TEST_F(PanelLogic, ARefreshInsideARefreshLeavesTheGateAsItWas)
{
    GateNotingMenu gateMenu(*st);
    panel->setFuncMenu(&gateMenu);
    st->MainData[kSht][2][1] = " 0";
    {
        // An outer refresh has closed the gate; selecting a camera is a refresh
        // of its own inside it.
        const GateScope outer(st->EventEnable, kGateClosed);
        panel->selectCamera(2);
        EXPECT_EQ(st->EventEnable, 0);
        // What the outer refresh shows next is not sent.
        panel->selectOption(OptGroup::Sht, 1);
        EXPECT_EQ(st->MainData[kSht][2][0], " 0");
    }
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_EQ(gateMenu.gates, std::vector<int>{0});
    EXPECT_EQ(st->EventEnable, 1);
    // At the top the selection opens the gate again behind it.
    panel->selectCamera(3);
    EXPECT_EQ(st->EventEnable, 1);
    panel->selectOption(OptGroup::Sht, 1);
    EXPECT_EQ(sink.sent, Sent{"200501FE"});
}

TEST_F(PanelLogic, InitSetWithCopyOrStoreArmedOnlyShowsTheLoadedValues)
{
    GateNotingMenu gateMenu(*st);
    panel->setFuncMenu(&gateMenu);
    panel->selectCamera(2);

    // STORE armed, then a file is loaded: its scene 3 of camera 2 is current.
    panel->ScnStore_Click(true);
    st->ScnNo[2] = 3;
    st->MainData[kSht][2][3] = " 1";
    st->MainData[kSht][2][0] = " 0";
    sink.sent.clear();
    gateMenu.gates.clear();
    panel->InitSet();
    EXPECT_FALSE(panel->scnStore());
    EXPECT_EQ(panel->scene(), 3);
    EXPECT_EQ(st->MainData[kSht][2][3], " 1") << "the loaded scene is not stored over";
    EXPECT_EQ(st->MainData[kSht][2][0], " 1");
    EXPECT_EQ(panel->option(OptGroup::Sht), 1);

    // COPY armed, then a file is loaded: nothing is copied and nothing sent.
    panel->CamCopy_Click(true);
    st->MainData[kBar][2][3] = " 1";
    sink.sent.clear();
    gateMenu.gates.clear();
    panel->InitSet();
    EXPECT_FALSE(panel->camCopy());
    EXPECT_EQ(panel->camera(), 2);
    EXPECT_EQ(panel->option(OptGroup::Bar), 1);
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_FALSE(gateMenu.gates.empty());
    for (int gate : gateMenu.gates)
        EXPECT_EQ(gate, 0) << "the function page is shown with the gate closed";
    EXPECT_EQ(st->EventEnable, 1);
}

}  // namespace
