// The whole program on its simulated camera line, its link ticked by the test on
// the line's own clock: every value the cameras report lands on the camera that
// was asked, whatever the operator clicks meanwhile, and an open replaces the
// earlier setup completely.
#include <gtest/gtest.h>

#include "qtapp.h"
#include "testfiles.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "testwindow.h"
#include "funcmenu/functionwindow.h"
#include "protocol/dispatcher.h"
#include "testdoubles.h"
#include "core/store.h"
#include "files/csdfile.h"
#include "funcmenu/funcmenu.h"
#include "core/numform.h"
#include "link/frame.h"
#include "link/link.h"
#include "panel/panel.h"
#include "panel/panelwindow.h"
#include "sim/simport.h"

using namespace scc;

namespace {

namespace fs = std::filesystem;
using test::readBytes;

const std::string kTypes = SCC_SOURCE_DIR "/data/types";
const std::string kDemo = kTypes + "/demo.csd";

class OnTheDemoLine : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scc::test::ensureApplication(); }

    explicit OnTheDemoLine(const std::string &types = kTypes)
    {
        TestWindow::Options options;
        options.port = "demo";
        options.typesFolder = types;
        options.quietMessages = true;
        w = std::make_unique<TestWindow>(options);
        sim = dynamic_cast<SimulatedPort *>(w->link().port());
        // No event loop runs here, so the window's timers never fire: the test
        // ticks the link itself, on the line's clock.
        sim->line().setClock({});
        dir = fs::temp_directory_path() /
              ("scc_attribution_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~OnTheDemoLine() override { fs::remove_all(dir); }

    // Runs the program's three timers over at most ms of line time, until done()
    // holds.
    bool runUntil(const std::function<bool()> &done, int ms = 20000)
    {
        Link &link = w->link();
        for (int t = 20; t <= ms; t += 20) {
            if (done())
                return true;
            sim->line().advance(20);
            if (t % 40 == 0)
                link.linkTick();
            if (t % 100 == 0 && w->timer2().isActive())
                link.ackTick();
            if (t % 500 == 0 && w->timer3().isActive())
                link.ansTick();
        }
        return done();
    }
    // Until the link and the line are idle: every command sent, every reply taken.
    bool settle(int ms = 20000)
    {
        Link &link = w->link();
        return runUntil(
            [&] {
                return link.SendCnt() == 0 && link.AckTimer() == -1 && link.AnsTimer() == -1 &&
                       !sim->line().replyOutstanding() && sim->line().available() == 0;
            },
            ms);
    }
    // Everything an open could change: the setup as saved, the live values,
    // the catalogue entries and slots, the selected camera, the gate, the file.
    std::string snapshot()
    {
        const Store &s = st();
        std::string out = csdText(s);
        for (int k = 1; k <= kMainKeys; ++k)
            for (int c = 0; c <= kCameras; ++c)
                out += s.MainData[k][c][0] + ",";
        for (int m = 0; m <= kDirectory; ++m)
            for (int c = 0; c <= kCameras; ++c)
                out += s.FScnData[m][c][0] + "," + s.FuncData[m][c] + ",";
        for (int c = 0; c <= kCameras; ++c)
            out += s.CamInfo[c][2] + "," + s.CamInfo[c][3] + ",";
        out += std::to_string(s.CamNo) + std::to_string(s.EventEnable) + w->CsdFile();
        return out;
    }
    void clickCamera(int c) { w->panelWindow().Option9->button(c)->click(); }
    Store &st() { return w->store(); }

    std::unique_ptr<TestWindow> w;
    SimulatedPort *sim = nullptr;
    fs::path dir;
};

TEST_F(OnTheDemoLine, AReadAllInterruptedByACameraClickStaysOnTheCameraAsked)
{
    w->openSetupFile(kDemo);
    ASSERT_EQ(st().IdCont, 1);  // addressed, so each simulated camera answers for itself
    ASSERT_TRUE(settle());
    // The first camera's settings differ from what the setup holds for camera 2.
    SimCamera &cam1 = sim->line().camera(0);
    cam1.setMode(0x08, 0x01);      // bars on
    cam1.setMode(0x05, 0x01);      // shutter on
    cam1.setMode(0x04, 0x00);      // white PRESET, iris MANUAL
    cam1.setAnalog(0x2B, 0x0C00);  // master black 12
    cam1.setMode(0x10, 0x02);      // gamma 0.35 (function item 201002..)
    const std::uint8_t cam2Bars = sim->line().camera(1).mode(0x08);

    w->READ_Click();
    const int queued = w->link().SendCnt();
    ASSERT_GT(queued, 17);
    // A few requests in, the operator selects camera 2.
    ASSERT_TRUE(runUntil([&] { return w->link().SendCnt() <= queued - 3; }));
    clickCamera(2);
    ASSERT_EQ(st().CamNo, 2);
    // Camera 2 as the click has shown it (its redraw fills empty items with
    // their first value).
    std::vector<std::string> shown;
    for (int k = 1; k <= 18; ++k)
        shown.push_back(st().MainData[k][2][0]);
    for (int m = 1; m <= st().sceneItemCount(); ++m)
        shown.push_back(st().FScnData[m][2][0]);
    for (int m = 1; m <= st().plainItemCount(); ++m)
        shown.push_back(st().FuncData[m][2]);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(w->messages().empty()) << w->messages().front();

    // Camera 2's live settings are still those of its current scene, on the
    // panel too, and its function items are as shown.
    for (int k = 1; k <= 18; ++k)
        EXPECT_EQ(st().MainData[k][2][0], st().MainData[k][2][1]) << st().MainKey[k];
    std::size_t n = 0;
    for (int k = 1; k <= 18; ++k)
        EXPECT_EQ(st().MainData[k][2][0], shown[n++]) << st().MainKey[k];
    for (int m = 1; m <= st().sceneItemCount(); ++m)
        EXPECT_EQ(st().FScnData[m][2][0], shown[n++]) << st().FScnData[m][0][0];
    for (int m = 1; m <= st().plainItemCount(); ++m)
        EXPECT_EQ(st().FuncData[m][2], shown[n++]) << st().FuncData[m][0];
    EXPECT_EQ(w->panelWindow().OptBar->checkedId(), 0);
    EXPECT_EQ(w->panelWindow().VrMblk->value(), 0);

    // Camera 1's live settings are what the first camera reported.
    EXPECT_EQ(st().MainData[kBar][1][0], " 1");
    EXPECT_EQ(st().MainData[kSht][1][0], " 1");
    EXPECT_EQ(st().MainData[kWhite][1][0], " 0");
    EXPECT_EQ(st().MainData[kIris][1][0], " 0");
    EXPECT_EQ(st().MainData[kAMblk][1][0], " 12");
    EXPECT_EQ(st().FScnData[st().sceneItemNumber("2010FC")][1][0], "02");

    // PC to Camera now sends camera 2's own settings to the second camera.
    w->SEND_Click();
    ASSERT_TRUE(settle());
    EXPECT_EQ(sim->line().camera(1).mode(0x08), cam2Bars);
    EXPECT_EQ(sim->line().camera(0).mode(0x08), 0x01);
}

// The read all of camera 1, interrupted by a click on camera 2: selected again,
// camera 1 shows what it reported meanwhile, and nothing is sent.
TEST_F(OnTheDemoLine, ACameraSelectedAgainShowsWhatItReportedMeanwhile)
{
    w->openSetupFile(kDemo);
    ASSERT_TRUE(settle());
    ASSERT_EQ(st().CamNo, 1);
    SimCamera &cam1 = sim->line().camera(0);
    cam1.setMode(0x08, 0x01);      // bars on
    cam1.setMode(0x05, 0x01);      // shutter on
    cam1.setMode(0x04, 0x00);      // white PRESET, iris MANUAL
    cam1.setAnalog(0x2B, 0x0C00);  // master black 12
    cam1.setMode(0x10, 0x02);      // GAMMA 0.35
    w->READ_Click();
    const int queued = w->link().SendCnt();
    ASSERT_TRUE(runUntil([&] { return w->link().SendCnt() <= queued - 3; }));
    clickCamera(2);
    ASSERT_TRUE(settle());
    const long sent = w->link().counters().sent;

    clickCamera(1);
    PanelWindow &panel = w->panelWindow();
    EXPECT_EQ(panel.OptBar->checkedId(), 1);
    EXPECT_EQ(panel.OptSht->checkedId(), 1);
    EXPECT_EQ(panel.OptWhite->checkedId(), 0);
    EXPECT_EQ(panel.OptIris->checkedId(), 0);
    EXPECT_EQ(panel.VrMblk->value(), 12);
    EXPECT_EQ(panel.Label3->text(), "12");
    EXPECT_EQ(st().FScnData[st().sceneItemNumber("2010FC")][1][0], "02");
    ASSERT_EQ(w->funcMenu().itemName(1), "GAMMA");
    EXPECT_EQ(w->funcMenu().itemValue(1), "0.35");
    EXPECT_EQ(w->link().SendCnt(), 0) << "selecting a camera sends nothing";
    ASSERT_TRUE(settle());
    EXPECT_EQ(w->link().counters().sent, sent);

    // A setup opened meanwhile replaces what the camera had reported.
    w->READ_Click();
    clickCamera(2);
    ASSERT_TRUE(settle());
    w->openSetupFile(kDemo);
    clickCamera(1);
    EXPECT_EQ(st().MainData[kBar][1][0], st().MainData[kBar][1][1]);
    EXPECT_EQ(panel.OptBar->checkedId(), 0);
    EXPECT_TRUE(w->messages().empty()) << w->messages().front();
}

// What a camera reported while it was selected (a whole read all, a filter
// position after a step pulse) is what it shows each time it is selected
// again; selecting sends nothing.
TEST_F(OnTheDemoLine, WhatACameraReportedWhileSelectedIsShownWhenItComesBack)
{
    w->openSetupFile(kDemo);
    ASSERT_TRUE(settle());
    ASSERT_EQ(st().CamNo, 1);
    SimCamera &cam1 = sim->line().camera(0);
    cam1.setMode(0x08, 0x01);      // bars on
    cam1.setAnalog(0x2B, 0x0C00);  // master black 12
    ASSERT_NE(st().MainData[kBar][1][st().ScnNo[1]], " 1");
    w->READ_Click();
    ASSERT_TRUE(settle());

    PanelWindow &panel = w->panelWindow();
    clickCamera(4);
    w->panel().SpinButton2_SpinUp();
    w->panel().Timer4_Timer();
    ASSERT_TRUE(settle());
    ASSERT_EQ(sim->line().camera(3).mode(0x00) & 0x07, 1);
    ASSERT_EQ(panel.Label16->text(), "5600K");
    const long sent = w->link().counters().sent;
    for (int round = 1; round <= 2; ++round) {
        clickCamera(2);
        clickCamera(1);
        EXPECT_EQ(panel.OptBar->checkedId(), 1) << round;
        EXPECT_EQ(panel.VrMblk->value(), 12) << round;
        EXPECT_EQ(panel.Label3->text(), "12") << round;
        clickCamera(4);
        EXPECT_EQ(panel.Label16->text(), "5600K") << round;
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(w->link().counters().sent, sent) << "selecting a camera sends nothing";
    EXPECT_TRUE(w->messages().empty()) << w->messages().front();
}

// A camera whose filter wheel moves on a step pulse reports the new position
// of its own accord. After a read all of camera 3, whose requests ask for that
// position too (the first of them answered with NAK once and sent again), the
// report of camera 4 is camera 4's: every request is answered once, and what
// comes after the answer is nobody's answer.
TEST_F(OnTheDemoLine, AFilterPositionReportedAfterAStepPulseIsTheSteppedCamerasOwn)
{
    w->openSetupFile(kDemo);
    ASSERT_TRUE(settle());
    clickCamera(3);
    ASSERT_TRUE(settle());
    sim->line().faults().nak.once = 1;  // the read all's first request: "2300"
    w->READ_Click();
    ASSERT_TRUE(settle());
    ASSERT_EQ(w->link().counters().repeats, 1);
    const std::string cam3Filter = st().MainData[kFilter][3][0];
    clickCamera(4);
    ASSERT_TRUE(settle());
    for (int step = 1; step <= 2; ++step) {
        w->panel().SpinButton2_SpinUp();
        w->panel().Timer4_Timer();
        ASSERT_TRUE(settle());
        ASSERT_EQ(sim->line().camera(3).mode(0x00) & 0x07, step);
        EXPECT_EQ(st().MainData[kFilter][4][0], numText(static_cast<long long>(step))) << step;
        EXPECT_EQ(st().MainData[kFilter][3][0], cam3Filter) << step;
    }
    EXPECT_EQ(w->panelWindow().Label16->text(), "5600K+ND");
    EXPECT_TRUE(w->messages().empty()) << w->messages().front();
}

// A read all of a camera that is not on the line (switched off: nothing answers
// its ID) ends in "No Acknowledge" for its requests. They are given up: the
// filter position that camera 4 reports after a step pulse is camera 4's.
TEST_F(OnTheDemoLine, ARequestGivenUpIsAnsweredByNobody)
{
    w->openSetupFile(kDemo);
    ASSERT_TRUE(settle());
    clickCamera(3);
    st().CamInfo[3][1] = "9";  // no simulated camera has this ID
    w->READ_Click();
    ASSERT_TRUE(settle(60000));
    ASSERT_EQ(w->link().counters().ackTimeouts, w->link().counters().sent);
    ASSERT_GT(w->link().counters().sent, 0);
    clickCamera(4);
    const std::string cam3Filter = st().MainData[kFilter][3][0];
    w->panel().SpinButton2_SpinUp();
    w->panel().Timer4_Timer();
    ASSERT_TRUE(settle());
    ASSERT_EQ(sim->line().camera(3).mode(0x00) & 0x07, 1);
    EXPECT_EQ(st().MainData[kFilter][4][0], " 1");
    EXPECT_EQ(st().MainData[kFilter][3][0], cam3Filter);
    EXPECT_EQ(w->panelWindow().Label16->text(), "5600K");
}

// A filter step of camera 4, the operator on camera 5 before the camera's
// report of its new position arrives: the report is camera 4's.
TEST_F(OnTheDemoLine, AFilterReportThatArrivesAfterACameraClickIsTheSteppedCamerasOwn)
{
    w->openSetupFile(kDemo);
    ASSERT_TRUE(settle());
    clickCamera(4);
    const long sent = w->link().counters().sent;
    w->panel().SpinButton2_SpinUp();
    w->panel().Timer4_Timer();
    ASSERT_TRUE(runUntil([&] { return w->link().counters().sent > sent; }));
    ASSERT_EQ(st().MainData[kFilter][4][0], " 0") << "the report is still on its way";
    clickCamera(5);
    ASSERT_TRUE(settle());
    ASSERT_EQ(sim->line().camera(3).mode(0x00) & 0x07, 1);
    EXPECT_EQ(st().MainData[kFilter][4][0], " 1");
    EXPECT_EQ(st().MainData[kFilter][5][0], st().MainData[kFilter][5][1])
        << "as camera 5's scene has it";
    EXPECT_TRUE(w->messages().empty()) << w->messages().front();
}

// Requests that no camera answered are owed nothing: those that left with the
// acknowledge prefix ("Ack Off"), and one whose reply failed its check and
// never came good, whether the answer wait ran out or the camera sent its next
// reply instead. Camera 4's filter report after a step pulse is camera 4's.
TEST_F(OnTheDemoLine, RequestsThatNoCameraAnsweredAreOwedNothing)
{
    w->openSetupFile(kDemo);
    ASSERT_TRUE(settle());
    SimLine &line = sim->line();
    std::size_t told = 0;  // boxes before the case
    long repeats = 0;      // replies the cameras sent again before the case
    struct Case {
        const char *what;
        std::function<void()> ask;  // asks camera 3 for its filter position
    };
    // clang-format off
    const Case cases[] = {
        {"sent with Ack Off",
         [&] {
             w->ACK[1]->trigger();
             w->READ_Click();
             ASSERT_TRUE(runUntil([&] { return w->link().SendCnt() == 0; }));
             w->ACK[0]->trigger();
         }},
        {"the answer wait ran out",
         [&] {
             line.faults().corrupt.every = 1;
             w->sender().SendCmd("2300");
             ASSERT_TRUE(runUntil([&] { return w->link().counters().answerTimeouts == 1; }, 30000));
             line.faults().corrupt.every = 0;
             ASSERT_EQ(w->messages().size(), told + 1);
             EXPECT_EQ(w->messages().back(), "No Answer from Camera");
         }},
        {"the camera's next reply came instead",
         [&] {
             // The reply and its three repeats fail their check; then the
             // camera gives it up and sends its tally report.
             line.faults().corrupt.once = 4;
             w->sender().SendCmd("2300");
             ASSERT_TRUE(runUntil([&] { return line.replyOutstanding(); }));
             line.setTally(2, true);
             ASSERT_TRUE(settle());
             EXPECT_EQ(line.stats().repeats, repeats + 3);
             EXPECT_EQ(st().TallyOn, 1);
             EXPECT_EQ(w->messages().size(), told);
         }},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clickCamera(3);
        ASSERT_TRUE(settle());
        const std::string cam3Filter = st().MainData[kFilter][3][0];
        told = w->messages().size();
        repeats = line.stats().repeats;
        c.ask();
        ASSERT_TRUE(settle());
        clickCamera(4);
        EXPECT_EQ(w->dispatcher().replyCamera(0x22, 0x00), 4);
        const int position = line.camera(3).mode(0x00) & 0x07;
        w->panel().SpinButton2_SpinUp();
        w->panel().Timer4_Timer();
        ASSERT_TRUE(settle());
        ASSERT_EQ(line.camera(3).mode(0x00) & 0x07, (position + 1) % 3);
        EXPECT_EQ(st().MainData[kFilter][4][0], numText((position + 1) % 3));
        EXPECT_EQ(st().MainData[kFilter][3][0], cam3Filter);
        EXPECT_EQ(w->panelWindow().Label16->text(), position == 0   ? "5600K"
                                                    : position == 1 ? "5600K+ND"
                                                                    : "3200K");
    }
}

// Read from the menu while GROUP is selected: the requests leave unaddressed in
// direct mode and their replies wait in the port until a camera is selected.
// They were asked for GROUP, and land there, not on the camera selected next.
TEST_F(OnTheDemoLine, RepliesToAReadUnderGroupLandOnGroup)
{
    w->openSetupFile(kDemo);
    ASSERT_TRUE(settle());
    sim->line().camera(0).setMode(0x08, 0x01);  // the camera that answers: bars on
    clickCamera(0);
    w->READ_Click();
    ASSERT_TRUE(runUntil([&] { return w->link().SendCnt() == 0; }));
    runUntil([] { return false; }, 1000);  // the replies arrive and wait in the port
    clickCamera(2);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(w->messages().empty()) << w->messages().front();
    for (int k = 1; k <= 18; ++k)
        EXPECT_EQ(st().MainData[k][2][0], st().MainData[k][2][1]) << st().MainKey[k];
    EXPECT_EQ(st().MainData[kBar][0][0], " 1");
}

TEST_F(OnTheDemoLine, ReopeningTheDemoSetupBringsBackExactlyWhatItHolds)
{
    w->openSetupFile(kDemo);
    ASSERT_EQ(st().IdCont, 1);  // addressed, as the sample setup has it
    ASSERT_TRUE(settle());
    // Camera 1's settings and items read back from the line and stored as its
    // scene 2; camera 3 read as well.
    w->READ_Click();
    ASSERT_TRUE(settle());
    w->panelWindow().ScnStore->click();
    w->panelWindow().Option7->button(2)->click();
    clickCamera(3);
    w->READ_Click();
    ASSERT_TRUE(settle());
    const fs::path first = dir / "first.csd";
    w->chooseFile = [&](bool) { return QString::fromStdString(first.string()); };
    w->CsdSave_New();
    ASSERT_NE(readBytes(first).find("[function scene data]\r\n201"), std::string::npos)
        << "the first save holds item values";

    w->openSetupFile(kDemo);
    // Only the page the function window shows of the selected camera holds
    // live values: its redraw gives an empty item its first value.
    for (int m = 0; m <= kDirectory; ++m)
        for (int c = 1; c <= kCameras; ++c) {
            if (c != st().CamNo) {
                ASSERT_EQ(st().FuncData[m][c], "") << m << " " << c;
            }
            for (int s = c == st().CamNo ? 1 : 0; s <= kScenes; ++s)
                ASSERT_EQ(st().FScnData[m][c][s], "") << m << " " << c << " " << s;
        }
    // Saved again, the setup is the demo file byte for byte.
    const fs::path second = dir / "second.csd";
    w->chooseFile = [&](bool) { return QString::fromStdString(second.string()); };
    w->CsdSave_New();
    EXPECT_EQ(readBytes(second), readBytes(kDemo));
    // The panel shows camera 3's scene from the file.
    EXPECT_EQ(st().CamNo, 3);
    for (int k = 1; k <= 18; ++k)
        EXPECT_EQ(st().MainData[k][3][0], st().MainData[k][3][1]) << st().MainKey[k];
    EXPECT_TRUE(w->messages().empty()) << w->messages().front();
}

TEST_F(OnTheDemoLine, AnIdFromAFileIsKeptAsWritten)
{
    std::string text = readBytes(kDemo);
    const std::string line = "Camera 1=S20|1\r\n";
    ASSERT_NE(text.find(line), std::string::npos);
    text.replace(text.find(line), line.size(), "Camera 1=S20|1234\r\n");
    const fs::path file = dir / "long-id.csd";
    std::ofstream(file, std::ios::binary) << text;

    w->openSetupFile(file.string());
    EXPECT_EQ(st().CamInfo[1][1], "1234");
    EXPECT_EQ(w->panelWindow().Label9[1]->text(), "1234");
    w->SAVE_Click();
    EXPECT_EQ(readBytes(file), text);
    // Addressed (as the sample setup has it), the camera is sent its last three characters.
    ASSERT_EQ(st().IdCont, 1);
    w->sender().SendCmd("2301");
    const Bytes packet = w->link().SendBuff(w->link().SendCnt());
    EXPECT_EQ(Bytes(packet.begin(), packet.begin() + 4), (Bytes{0x01, '2', '3', '4'}));
}

TEST_F(OnTheDemoLine, ACopyLeavesTheLinkSettingsOfTheCameraNowSelected)
{
    // No setup opened: no camera has a type, so any two may be copied.
    PanelWindow &panel = w->panelWindow();
    auto linkSettings = [&] {
        return std::vector<bool>{w->timer2().isActive(), w->timer3().isActive(),
                                 panel.Command12->isEnabled()};
    };
    const std::vector<bool> handshake{true, true, true}, direct{false, false, false};
    clickCamera(0);
    ASSERT_EQ(linkSettings(), direct);
    panel.CamCopy->click();
    clickCamera(3);
    ASSERT_EQ(st().CamNo, 3);
    EXPECT_EQ(linkSettings(), handshake) << "copied from GROUP to camera 3";
    EXPECT_TRUE(w->link().handshakeMode());

    panel.CamCopy->click();
    clickCamera(0);
    ASSERT_EQ(st().CamNo, 0);
    EXPECT_EQ(linkSettings(), direct) << "copied from camera 3 to GROUP";
    EXPECT_TRUE(w->messages().empty()) << w->messages().front();
}

TEST_F(OnTheDemoLine, AReportedValueNoParameterNamesIsKeptAndNeverSentBack)
{
    w->openSetupFile(kDemo);
    ASSERT_EQ(st().IdCont, 1);  // addressed, as the sample setup has it
    ASSERT_TRUE(settle());
    // Register 10 holds GAMMA 0.45 (bits 0-1) and a KNEE field (bits 2-3) of 0C,
    // which no KNEE parameter names.
    SimCamera &cam1 = sim->line().camera(0);
    cam1.setMode(0x10, 0x0C);
    w->READ_Click();
    ASSERT_TRUE(settle());
    const int knee = st().sceneItemNumber("2010F3");
    EXPECT_EQ(st().FScnData[knee][1][0], "0C");

    // PC to Camera sends every page: the camera keeps its KNEE, and the value
    // stays as the camera reported it, shown empty.
    w->SEND_Click();
    ASSERT_TRUE(settle());
    EXPECT_EQ(cam1.mode(0x10), 0x0C);
    EXPECT_EQ(st().FScnData[knee][1][0], "0C");
    EXPECT_EQ(w->funcMenu().itemName(2), "KNEE");
    EXPECT_EQ(w->funcMenu().itemValue(2), "");
    EXPECT_TRUE(w->messages().empty()) << w->messages().front();
}

// A setup whose camera 1 holds values its controls cannot show: the panel
// shows them clamped or unselected, and "PC to Camera" leaves them out while
// the rest of the list reaches the camera.
TEST_F(OnTheDemoLine, PcToCameraSendsNothingThePanelCannotShow)
{
    std::string text = readBytes(kDemo);
    // The first value of a main data line is camera 1's scene 1.
    // clang-format off
    for (const auto &[key, value] : std::vector<std::pair<std::string, std::string>>{
             {"mBar=", " 3"}, {"mWHITE=", " 3"}, {"aMBLK=", " 200"}, {"aRGAIN=", "-129"},
             {"aBGAIN=", " 10"}}) {
        const std::size_t at = text.find("\n" + key);
        ASSERT_NE(at, std::string::npos) << key;
        const std::size_t from = at + 1 + key.size();
        text.replace(from, text.find(',', from) - from, value);
    }
    // clang-format on
    const fs::path file = dir / "wide.csd";
    std::ofstream(file, std::ios::binary) << text;
    w->openSetupFile(file.string());
    ASSERT_EQ(st().CamNo, 1);
    ASSERT_EQ(st().MainData[kAMblk][1][0], " 200");
    EXPECT_EQ(w->panelWindow().OptBar->checkedId(), -1);
    EXPECT_EQ(w->panelWindow().VrMblk->value(), 127);
    ASSERT_TRUE(settle());

    SimCamera &cam = sim->line().camera(0);
    const std::uint8_t bars = cam.mode(0x08), whiteIris = cam.mode(0x04);
    const std::uint16_t black = cam.analog(0x2B), red = cam.analog(0x18);
    w->SEND_Click();
    ASSERT_TRUE(settle());
    EXPECT_EQ(cam.mode(0x08), bars);
    EXPECT_EQ(cam.mode(0x04) & 0x0C, whiteIris & 0x0C) << "white balance";
    EXPECT_EQ(cam.mode(0x04) & 0x03, 2) << "iris AUTO, sent";
    EXPECT_EQ(cam.analog(0x2B), black);
    EXPECT_EQ(cam.analog(0x18), red);
    EXPECT_EQ(cam.analog(0x1A), 10 << 8);
    EXPECT_TRUE(w->messages().empty()) << w->messages().front();
}

// tests/app/data/routes.fcl: one function item for each reply route.
struct WithRouteTypes : OnTheDemoLine {
    WithRouteTypes() : OnTheDemoLine(SCC_TEST_DATA_DIR "/data") {}
};

TEST_F(WithRouteTypes, EachReplyRouteReachesThePanelAndTheFunctionWindow)
{
    st().CamInfo[1][0] = "RTE";
    w->fclFiles().reload();
    w->InitSet();
    FunctionWindow &items = w->functionWindow();
    PanelWindow &panel = w->panelWindow();
    ASSERT_EQ(items.Label4(4)->text(), "WIDE");
    auto feed = [&](std::initializer_list<std::uint8_t> data) {
        const Bytes frame = test::replyFrame(data);
        w->dispatcher().RecCmd(frame, static_cast<int>(frame.size()));
    };

    feed({0x22, 0x08, 0x01});
    EXPECT_EQ(panel.OptBar->checkedId(), 1);
    EXPECT_EQ(items.Label5(1)->text(), "ON");

    feed({0x2A, 0x12, 0x08});
    EXPECT_EQ(panel.OptGain->checkedId(), 2);
    EXPECT_EQ(items.Label5(2)->text(), "HIGH");

    feed({0x32, 0x2B, 0x0C, 0x00});
    EXPECT_EQ(panel.VrMblk->value(), 12);
    EXPECT_EQ(panel.Label3->text(), "12");
    EXPECT_EQ(items.Label5(3)->text(), " 12");

    // 3A goes to the function menu alone, with both data bytes.
    feed({0x3A, 0x2B, 0x01, 0x02});
    EXPECT_EQ(items.Label5(4)->text(), " 258");
    EXPECT_EQ(panel.VrMblk->value(), 12);
    EXPECT_EQ(st().FuncData[st().plainItemNumber("382B")][1], " 258");

    EXPECT_EQ(w->link().SendCnt(), 0) << "what a reply shows is never sent back";
    EXPECT_EQ(st().EventEnable, 1);
}

TEST_F(OnTheDemoLine, SceneItemsThroughStoreRecallClearAndCopy)
{
    w->openSetupFile(kDemo);
    PanelWindow &panel = w->panelWindow();
    FuncMenu &menu = w->funcMenu();
    Link &link = w->link();
    // The commands queued since `from`, each with the camera it was framed for.
    auto queuedSince = [&](int from) {
        std::vector<std::pair<std::string, int>> out;
        for (int i = from + 1; i <= link.SendCnt(); ++i) {
            std::string hex;
            for (std::uint8_t b : commandBytes(link.SendBuff(i)))
                hex += hex2(b);
            out.emplace_back(hex, link.SendFor(i));
        }
        return out;
    };
    auto has = [](const std::vector<std::pair<std::string, int>> &sent, const std::string &hex,
                  int camera) {
        for (const auto &p : sent)
            if (p.first == hex && p.second == camera)
                return true;
        return false;
    };

    // Cameras 7 and 8 are both S10: GAMMA (scene item 2010FC) on page 1, COLOR
    // BAR (plain item 2013FC) on page 3.
    clickCamera(7);
    const int gamma = st().sceneItemNumber("2010FC");
    const int colorBar = st().plainItemNumber("2013FC");
    menu.List1_Click(2);
    menu.SpinUp(1);
    ASSERT_EQ(st().FuncData[colorBar][7], "01");
    menu.List1_Click(0);
    menu.SpinUp(1);
    menu.SpinUp(1);
    ASSERT_EQ(st().FScnData[gamma][7][0], "02");

    // STORE into scene 1, then 0.40 into scene 3: nothing is sent.
    int mark = link.SendCnt();
    panel.ScnStore->click();
    panel.Option7->button(1)->click();
    EXPECT_TRUE(queuedSince(mark).empty());
    menu.SpinDown(1);
    mark = link.SendCnt();
    panel.ScnStore->click();
    panel.Option7->button(3)->click();
    EXPECT_TRUE(queuedSince(mark).empty());
    EXPECT_FALSE(panel.ScnStore->isChecked());
    EXPECT_EQ(st().ScnNo[7], 3);
    EXPECT_EQ(st().FScnData[gamma][7][1], "02");
    EXPECT_EQ(st().FScnData[gamma][7][3], "01");
    EXPECT_EQ(st().FScnData[gamma][7][2], "");
    EXPECT_EQ(st().FScnData[gamma][7][4], "");

    // CLEAR takes the live values back from scene 3, without the function page.
    menu.SpinUp(1);
    mark = link.SendCnt();
    panel.Command2->click();
    EXPECT_EQ(st().FScnData[gamma][7][0], "01");
    for (const auto &p : queuedSince(mark))
        EXPECT_NE(p.first.substr(0, 4), "2010") << p.first;

    // Recalling scene 1 sends its page to camera 7 (the gate is open).
    mark = link.SendCnt();
    panel.Option7->button(1)->click();
    EXPECT_EQ(st().FScnData[gamma][7][0], "02");
    EXPECT_TRUE(has(queuedSince(mark), "201002FC", 7));
    // STORE pressed and released by hand recalls the current scene again.
    panel.ScnStore->click();
    st().FScnData[gamma][7][0] = "03";
    mark = link.SendCnt();
    panel.ScnStore->click();
    EXPECT_EQ(st().FScnData[gamma][7][0], "02");
    EXPECT_TRUE(has(queuedSince(mark), "201002FC", 7));

    // COPY 7 to 8: the scenes and plain items of 8 are 7's, and 8's current
    // scene (1) is sent to camera 8.
    mark = link.SendCnt();
    panel.CamCopy->click();
    clickCamera(8);
    EXPECT_FALSE(panel.CamCopy->isChecked());
    ASSERT_EQ(st().CamNo, 8);
    for (int s = 1; s <= kScenes; ++s)
        EXPECT_EQ(st().FScnData[gamma][8][s], st().FScnData[gamma][7][s]) << s;
    EXPECT_EQ(st().FuncData[colorBar][8], "01");
    EXPECT_EQ(st().ScnNo[7], 1);
    EXPECT_EQ(st().ScnNo[8], 1);
    const auto copied = queuedSince(mark);
    EXPECT_TRUE(has(copied, "201002FC", 8));
    for (const auto &p : copied)
        EXPECT_EQ(p.second, 8) << p.first;

    // COPY pressed and released by hand selects camera 8 again and sends nothing.
    panel.CamCopy->click();
    mark = link.SendCnt();
    panel.CamCopy->click();
    EXPECT_EQ(st().CamNo, 8);
    EXPECT_EQ(panel.Option9->checkedId(), 8);
    EXPECT_TRUE(queuedSince(mark).empty());
    EXPECT_TRUE(w->messages().empty()) << w->messages().front();
}

// Cancel in the open dialog after an earlier open: the store stays exactly as
// it was, down to the live settings and the selected camera.
TEST_F(OnTheDemoLine, CancelInTheOpenDialogLeavesTheStoreAsItWas)
{
    w->openSetupFile(kDemo);
    clickCamera(4);
    w->funcMenu().SpinUp(1);
    const std::string before = snapshot();
    w->chooseFile = [](bool) { return QString(); };
    w->CamFileOpen();
    EXPECT_EQ(snapshot(), before);
}

// An empty file, or a file of another kind, is refused with one box naming it:
// the setup stays as it was, and Save still writes to the file opened before.
TEST_F(OnTheDemoLine, AnOpenThatRecognisesNothingChangesNothing)
{
    const fs::path setup = dir / "setup.csd";
    std::ofstream(setup, std::ios::binary) << readBytes(kDemo);
    w->openSetupFile(setup.string());
    clickCamera(4);
    w->funcMenu().SpinUp(1);
    const std::string before = snapshot();
    const int queued = w->link().SendCnt();
    const std::string list = readBytes(kTypes + "/sc200.fcl");
    ASSERT_FALSE(list.empty());
    for (const std::string &text : {std::string(), list}) {
        const fs::path other = dir / (text.empty() ? "empty.csd" : "sc200.csd");
        std::ofstream(other, std::ios::binary) << text;
        const std::size_t told = w->messages().size();
        w->chooseFile = [&](bool) { return QString::fromStdString(other.string()); };
        w->CamFileOpen();
        EXPECT_EQ(snapshot(), before) << other;
        ASSERT_EQ(w->messages().size(), told + 1) << other;
        EXPECT_EQ(w->messages().back(), "This is not a camera setup data file.");
        EXPECT_NE(w->messageDetails().back().find(other.string()), std::string::npos);
    }
    EXPECT_EQ(w->link().SendCnt(), queued);
    w->SAVE_Click();
    EXPECT_EQ(readBytes(setup), csdText(st()));
}

}  // namespace
