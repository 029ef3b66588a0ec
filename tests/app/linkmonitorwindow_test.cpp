// The "Link Monitor" window over a link ticked by hand: it watches the line only
// while shown, and pauses, clears, copies and saves what it has recorded.
#include <gtest/gtest.h>

#include "qtapp.h"

#include <QAccessible>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <cstdio>

#include "app/linkmonitorwindow.h"
#include "core/store.h"
#include "testdoubles.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/linkmonitor.h"
#include "testdoubles.h"

using namespace scc;

namespace {

class LinkMonitorWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scc::test::ensureApplication(); }

    LinkMonitorWindowTest()
        : st(makeStore()), link(*st, ui), monitor(link), window(link, monitor, ui)
    {
        st->AckCheck = 0;
        st->CamNo = 1;
        link.setPort(&port);
        link.ackTick();
        link.ansTick();
    }
    // One command that the camera acknowledges and answers: four lines.
    void exchange()
    {
        ASSERT_EQ(SendCmd(*st, link, ui, "2301"), FrameResult::Ok);
        link.linkTick();
        port.feed(Bytes{0x06});
        port.feed(test::replyFrame({0x22, 0x01, 0x00}));
        link.linkTick();
    }
    int historyLines() const
    {
        const QString text = window.History->toPlainText();
        return text.isEmpty() ? 0 : static_cast<int>(text.count('\n')) + 1;
    }

    std::unique_ptr<Store> st;
    test::RecordingNotifier ui;
    test::FakePort port;
    Link link;
    LinkMonitor monitor;
    LinkMonitorWindow window;
};

TEST_F(LinkMonitorWindowTest, WatchesTheLineOnlyWhileShown)
{
    EXPECT_EQ(window.windowTitle(), "Link Monitor");
    exchange();
    EXPECT_FALSE(link.subscribed(&monitor)) << "a closed monitor costs nothing";
    EXPECT_TRUE(monitor.lines().empty());

    window.show();
    EXPECT_FALSE(window.isModal());
    EXPECT_TRUE(link.subscribed(&monitor));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Window);
    EXPECT_EQ(window.refreshTimer().interval(), 200);
    exchange();
    window.refresh();
    EXPECT_EQ(historyLines(), 4);
    EXPECT_TRUE(window.History->toPlainText().contains("  reply"));
    // The counters are the link's own, kept also while the window was closed.
    EXPECT_TRUE(window.Counters->text().contains("Replies 2"))
        << window.Counters->text().toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window.Counters)->text(QAccessible::Name),
              window.Counters->text());

    window.close();
    EXPECT_FALSE(link.subscribed(&monitor));
    exchange();
    EXPECT_EQ(monitor.recorded(), 4u);
}

// Minimized, the window is still open: what passes on the line meanwhile is in
// its history when it comes back, with no gap.
// Opened while the line is busy, the view keeps to the newest line as the
// window takes its size and lines arrive; scrolled back, it stays put.
TEST_F(LinkMonitorWindowTest, FollowsTheLineWhileAtTheBottom)
{
    window.show();
    for (int i = 0; i < 20; ++i)
        exchange();
    window.refresh();
    window.resize(500, 200);  // the window system gives it another size
    QApplication::processEvents();
    QScrollBar *bar = window.History->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    for (int i = 0; i < 20; ++i)
        exchange();
    window.refresh();
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());

    bar->setValue(3);  // the operator scrolls back to read
    exchange();
    window.refresh();
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 3);
    window.hide();
}

TEST_F(LinkMonitorWindowTest, KeepsRecordingWhileMinimized)
{
    window.show();
    QCoreApplication::processEvents();
    exchange();
    window.showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.isMinimized());
    EXPECT_TRUE(link.subscribed(&monitor));
    exchange();
    window.showNormal();
    QCoreApplication::processEvents();
    window.refresh();
    EXPECT_EQ(historyLines(), 8);
    window.close();
    EXPECT_FALSE(link.subscribed(&monitor));
}

TEST_F(LinkMonitorWindowTest, PauseClearCopyAndSave)
{
    window.show();
    exchange();
    window.Pause->click();
    EXPECT_EQ(window.Pause->text(), "&Resume");
    exchange();
    window.refresh();
    EXPECT_EQ(historyLines(), 4);
    window.Pause->click();
    EXPECT_EQ(historyLines(), 5);
    EXPECT_TRUE(window.History->toPlainText().endsWith("paused: 4 events not recorded"));

    window.Copy->click();
    const QString text = QString::fromStdString(monitor.text());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    EXPECT_TRUE(text.contains("Packets sent 2"));

    const std::string path = ::testing::TempDir() + "scc_link_monitor.txt";
    std::remove(path.c_str());
    window.chooseFile = [&] { return QString::fromStdString(path); };
    window.SaveAs->click();
    QFile saved(QString::fromStdString(path));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), text);
    std::remove(path.c_str());
    EXPECT_TRUE(ui.shown.empty());
    window.chooseFile = [] { return QString("/nonexistent-folder/monitor.txt"); };
    window.SaveAs->click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.texts()[0].find("/nonexistent-folder/monitor.txt"), std::string::npos);

    window.Clear->click();
    EXPECT_EQ(historyLines(), 0);
    EXPECT_TRUE(window.Counters->text().startsWith("Packets sent 0"));
    exchange();
    window.refresh();
    EXPECT_EQ(historyLines(), 4);
}

}  // namespace
