// The whole program on its built-in simulated camera line, worked through its
// windows as an operator does: give camera 1 a type, select it, switch BARS on,
// open the function menu.
#include <gtest/gtest.h>

#include "qtapp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "app/mainwindow.h"
#include "files/camerasetdialog.h"
#include "funcmenu/functionwindow.h"
#include "link/link.h"
#include "panel/panelwindow.h"
#include "sim/simport.h"

using namespace scc;
using scc::test::runUntil;

namespace {

class DemoLineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scc::test::ensureApplication();
    }
};

TEST_F(DemoLineTest, TypeSelectSwitchAndFunctionMenu)
{
    MainWindow::Options options;
    options.port = "demo";
    options.typesFolder = SCC_SOURCE_DIR "/data/types";
    options.quietMessages = true;
    MainWindow w(options);
    w.show();
    PanelWindow &panel = w.panelWindow();
    auto *sim = dynamic_cast<SimulatedPort *>(w.link().port());
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(w.portName(), "demo");

    // Camera set: camera 1 becomes an S20, whose type has tally, monitor select
    // and a filter.
    w.Camera_ID->trigger();
    CameraSetDialog &dialog = w.cameraSetDialog();
    EXPECT_TRUE(dialog.isVisible());
    dialog.Option1(1)->click();
    const auto rows = dialog.List1()->findItems("S20", Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    w.cameraSet().List1_Click(dialog.List1()->row(rows[0]));
    EXPECT_EQ(panel.Label12[1]->text(), "S20");
    dialog.Command1()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(w.store().CamInfo[1][3], " 1");

    // The panel follows the type once the camera is selected again.
    EXPECT_TRUE(panel.Frame19->isHidden());
    panel.Option9->button(2)->click();
    panel.Option9->button(1)->click();
    EXPECT_EQ(w.store().CamNo, 1);
    EXPECT_FALSE(panel.Frame19->isHidden());
    EXPECT_FALSE(panel.Frame12->isHidden());
    EXPECT_FALSE(panel.Frame17->isHidden());
    ASSERT_TRUE(runUntil([&] { return w.link().SendCnt() == 0; }))
        << "selecting a camera only shows it and queues nothing";

    // BARS ON reaches the first simulated camera's register 08.
    sim->line().camera(0).setMode(0x08, 0x00);
    panel.OptBar->button(1)->click();
    EXPECT_EQ(w.store().MainData[kBar][1][0], " 1");
    EXPECT_TRUE(runUntil([&] { return (sim->line().camera(0).mode(0x08) & 0x01) != 0; }));
    EXPECT_TRUE(runUntil([&] { return w.link().SendCnt() == 0; }));
    EXPECT_EQ(panel.Label10->text(), " 02 04 20 08 01 FE D4 FE");

    // FUNC shows the one function menu window, with the type's functions.
    panel.Command5->click();
    panel.Command5->click();
    EXPECT_TRUE(w.functionWindow().isVisible());
    EXPECT_EQ(w.findChildren<FunctionWindow *>().size(), 1);
    EXPECT_GT(w.functionWindow().findChild<QListWidget *>()->count(), 0);
    EXPECT_TRUE(w.messages().empty());
}

} // namespace
