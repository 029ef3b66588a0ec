// The whole program on its simulated camera line, its link ticked by the test on
// the line's own clock: every value the cameras report lands on the camera that
// was asked, whatever the operator clicks meanwhile, and an open replaces the
// earlier setup completely.
#include <gtest/gtest.h>

#include "qtapp.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/mainwindow.h"
#include "core/store.h"
#include "files/csdfile.h"
#include "funcmenu/funcmenu.h"
#include "link/link.h"
#include "panel/panel.h"
#include "panel/panelwindow.h"
#include "sim/simport.h"

using namespace scc;

namespace {

namespace fs = std::filesystem;

const std::string kTypes = SCC_SOURCE_DIR "/data/types";
const std::string kDemo = kTypes + "/demo.csd";

std::string readBytes(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class OnTheDemoLine : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scc::test::ensureApplication(); }

    OnTheDemoLine()
    {
        MainWindow::Options options;
        options.port = "demo";
        options.typesFolder = kTypes;
        options.quietMessages = true;
        w = std::make_unique<MainWindow>(options);
        sim = dynamic_cast<SimulatedPort *>(w->link().port());
        // No event loop runs here, so the window's timers never fire: the test
        // ticks the link itself, on the line's clock.
        sim->line().setClock({});
        dir = fs::temp_directory_path() /
              ("scc_attribution_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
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
        return runUntil([&] {
            return link.SendCnt() == 0 && link.AckTimer() == -1 && link.AnsTimer() == -1 &&
                   !sim->line().replyOutstanding() && sim->line().available() == 0;
        }, ms);
    }
    void clickCamera(int c) { w->panelWindow().Option9->button(c)->click(); }
    Store &st() { return w->store(); }

    std::unique_ptr<MainWindow> w;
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
    cam1.setMode(0x08, 0x01);         // bars on
    cam1.setMode(0x05, 0x01);         // shutter on
    cam1.setMode(0x04, 0x00);         // white PRESET, iris MANUAL
    cam1.setAnalog(0x2B, 0x0C00);     // master black 12
    cam1.setMode(0x10, 0x02);         // gamma 0.35 (function item 201002..)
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

} // namespace
