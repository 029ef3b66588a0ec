// The panel against the simulated cameras: read requests are answered, the
// replies move the panel, and nothing but acknowledges goes back.
#include <gtest/gtest.h>

#include "qtapp.h"

#include <QApplication>
#include <memory>

#include "core/startup.h"
#include "fakes.h"
#include "link/frame.h"
#include "link/link.h"
#include "panel/panelwindow.h"
#include "protocol/dispatcher.h"
#include "program/program.h"
#include "sim/simport.h"
#include "support/linkticks.h"

using namespace scc;

namespace {

TEST(PanelOnSimulatedLine, RepliesMoveThePanelWithoutEcho)
{
    scc::test::ensureApplication();

    test::RecordingNotifier ui;
    test::FakeControls controls;
    SimulatedPort port{SimLine(std::vector<std::string>{"1"})};
    SimCamera &cam = port.line().camera(0);
    cam.setMode(0x08, 0x01);      // bars on
    cam.setMode(0x04, 0x09);      // white AUTO, iris REMOTE
    cam.setMode(0x05, 0x01);      // shutter on
    cam.setAnalog(0x2B, 0x0C00);  // level in the high byte, as the panel sends it
    cam.setAnalog(0x2E, 0xF000);

    Program program(ui, controls, nullptr, std::string());
    Store *st = &program.store();
    initialiseStore(*st);
    program.usePort(&port);
    Link &link = program.link();
    LinkSender &sender = program.sender();
    PanelWindow window(program.panel(), program.autoMessage());

    for (const char *request : {"2308", "2304", "2305", "332B", "332E"})
        sender.SendCmd(request);
    const long before = port.line().stats().packets;
    // The program's link, acknowledge and answer ticks at their periods, 4 s in all.
    for (int t = 20; t <= 4000; t += 20) {
        port.line().advance(20);
        test::tickLinkAt(link, t);
    }
    EXPECT_TRUE(ui.texts().empty());
    EXPECT_EQ(link.SendCnt(), 0);
    EXPECT_EQ(port.line().stats().packets - before, 5) << "only the five requests went out";
    EXPECT_GE(port.line().stats().acks, 5);
    EXPECT_EQ(port.line().stats().unanswered, 0);

    EXPECT_EQ(st->MainData[kBar][1][0], " 1");
    EXPECT_EQ(st->MainData[kWhite][1][0], " 2");
    EXPECT_EQ(st->MainData[kIris][1][0], " 1");
    EXPECT_EQ(st->MainData[kAMblk][1][0], " 12");
    EXPECT_EQ(st->MainData[kAIris][1][0], "-16");
    EXPECT_TRUE(window.OptBar->button(1)->isChecked());
    EXPECT_TRUE(window.OptWhite->button(2)->isChecked());
    EXPECT_TRUE(window.OptIris->button(1)->isChecked());
    EXPECT_TRUE(window.OptSht->button(1)->isChecked());
    EXPECT_EQ(window.Label3->text(), "12");
    EXPECT_EQ(window.Label2->text(), "-16");
    EXPECT_EQ(st->EventEnable, 1);
}

}  // namespace
