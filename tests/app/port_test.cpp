// The main window on a real serial port: a pseudo-terminal whose master end
// stands for the line. The port is lost, takes a new speed, and is released.
#include <gtest/gtest.h>

#include "qtapp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>

#include "testwindow.h"
#include "panel/panelwindow.h"
#include "protocol/dispatcher.h"
#include "portmenu.h"
#include "link/link.h"
#include "link/qtserialport.h"

#include "pty.h"
#ifdef SCC_HAVE_PTY
#include <cerrno>
#endif

using namespace scc;

namespace {

#ifdef SCC_HAVE_PTY

class PortWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scc::test::ensureApplication(); }

    void SetUp() override
    {
        if (!pty_.ok())
            GTEST_SKIP() << "no pseudo-terminal on this system";
        slave_ = pty_.device();
    }
    std::unique_ptr<TestWindow> window()
    {
        TestWindow::Options o;
        o.port = slave_;
        o.quietMessages = true;
        auto w = std::make_unique<TestWindow>(o);
        if (!w->messages().empty())
            ADD_FAILURE() << "the pseudo-terminal does not open: " << w->messages()[0];
        return w;
    }
    // errno of a read at the master end: EAGAIN while the port is held open,
    // EIO once nobody holds it.
    int masterReadError() const
    {
        char c;
        return ::read(pty_.master(), &c, 1) < 0 ? errno : 0;
    }

    test::Pty pty_;
    std::string slave_;
};

TEST_F(PortWindowTest, ALostPortDropsWhatWaitsWithOneMessageAndIsNoLongerTicked)
{
    auto w = window();
    ASSERT_TRUE(w->portOpen());
    EXPECT_EQ(test::tickedPorts(*w), QStringList{QString::fromStdString(slave_)})
        << "a port the system does not list is ticked while in use";
    for (const char *hex : {"2301", "2302", "2304", "2305", "2308"})
        w->sender().SendCmd(hex);
    w->link().ackTick();
    w->link().ansTick();
    w->link().linkTick();  // the first one goes out and waits for its ACK
    ASSERT_EQ(w->link().AckTimer(), Link::kAckWait);

    pty_.close();  // the adapter is pulled
    w->link().linkTick();
    QApplication::processEvents();
    ASSERT_EQ(w->messages().size(), 1u);
    EXPECT_EQ(w->messages()[0].rfind("The serial port " + slave_ + " stopped working: ", 0), 0u)
        << w->messages()[0];
    EXPECT_EQ(w->messageDetails()[0].rfind("The 5 commands waiting were dropped.", 0), 0u)
        << w->messageDetails()[0];
    EXPECT_EQ(w->link().SendCnt(), 0);
    for (int i = 0; i < 30; ++i) {
        w->link().linkTick();
        w->link().ackTick();
        QApplication::processEvents();
    }
    EXPECT_EQ(w->messages().size(), 1u) << "no \"No Acknowledge\" for what was dropped";
    EXPECT_TRUE(test::tickedPorts(*w).isEmpty());
    w->updateStatusLine();
    EXPECT_EQ(w->StatusPort->text().toStdString(), slave_ + " lost");

    w->READ_Click();
    ASSERT_EQ(w->messages().size(), 2u);
    EXPECT_EQ(w->messages()[1], "No serial port is open.");
}

// A request that went out on a line since lost is answered by nobody: once
// another port is chosen, a report of its register is the selected camera's.
TEST_F(PortWindowTest, RequestsSentOnALostLineAreOwedNoReply)
{
    auto w = window();
    w->panelWindow().Option9->button(2)->click();
    w->sender().SendCmd("2300");
    w->link().ackTick();
    w->link().ansTick();
    w->link().linkTick();
    ASSERT_EQ(w->link().counters().sent, 1);
    ASSERT_EQ(w->dispatcher().replyCamera(0x22, 0x00), 2);

    pty_.close();
    w->link().linkTick();
    QApplication::processEvents();
    ASSERT_FALSE(w->portOpen());
    w->choosePort("demo");
    w->panelWindow().Option9->button(1)->click();
    EXPECT_EQ(w->dispatcher().replyCamera(0x22, 0x00), 1);
}

TEST_F(PortWindowTest, TheOpenPortTakesANewSpeedAndIsReleasedWhenTheWindowCloses)
{
    auto w = window();
    auto *port = dynamic_cast<QtSerialPort *>(w->link().port());
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->speed(), 9600);
    w->Speed[1]->trigger();
    EXPECT_EQ(port->speed(), 19200);
    w->Speed[0]->trigger();
    EXPECT_EQ(port->speed(), 9600);

    w->show();
    EXPECT_EQ(masterReadError(), EAGAIN);
    w->close();
    EXPECT_EQ(masterReadError(), EIO) << "the port is still held";
}

#else

TEST(PortWindowTest, ALostPortDropsWhatWaitsWithOneMessageAndIsNoLongerTicked)
{
    GTEST_SKIP() << "pseudo-terminals are tested on Linux only";
}

#endif

}  // namespace
