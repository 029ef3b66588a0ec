// The automatic set-up: start commands, result texts and the window countdown,
// on the logic and on the real "Auto Message" window.
#include <gtest/gtest.h>

#include "qtapp.h"

#include <QAccessible>
#include <QApplication>
#include <memory>

#include "core/startup.h"
#include "protocol/autosetup.h"
#include "protocol/form6window.h"
#include "recorders.h"

using namespace scc;

namespace {

TEST(AutoResults, TextsAndOkCodes)
{
    // clang-format off
    struct { const char *code, *text; bool ok; } rows[] = {
        {"00", "OK", true},
        {"01", "OK : COLOR TEMP.=3200K", true},
        {"02", "OK : COLOR TEMP.=5600K", true},
        {"10", "NG : EXECUTED TALLY", false},
        {"11", "NG : CHANGE BAR/CAM SW TO CAM", false},
        {"12", "NG : CHANGE WHITE BALANCE SW TO MEMORY", false},
        {"13", "NG : LOW LIGHT", false},
        {"14", "NG : OVER LIGHT", false},
        {"15", "NG : COLOR TEMP. IS TOO HIGH", false},
        {"16", "NG : COLOR TEMP. IS TOO LOW", false},
        {"17", "NG : IRIS IS NOT CLOSED", false},
        {"18", "NG : ????", false},
        {"19", "NG : CONTROL LIMIT", false},
        {"1A", "NG : FILTER POSITION NG", false},
        {"1B", "NG : COLOR TEMP. HIGH CHANGE TO 5600K", false},
        {"1C", "NG : COLOR TEMP. LOW CHANGE TO 3200K", false},
        {"1D", "NG : TEST ON", false},
        {"1E", "NG : BAD COLOR PHASE", false},
        {"1F", "NG : LOW COLOR SATURATION", false},
        {"20", "NG : LEVEL HIGH", false},
        {"21", "NG : LEVEL LOW", false},
        {"22", "NG : ????", false},
        {"", "NG : ????", false},
    };
    // clang-format on
    for (const auto &r : rows) {
        EXPECT_EQ(autoResultText(r.code), r.text) << r.code;
        EXPECT_EQ(autoResultOk(r.code), r.ok) << r.code;
    }
    for (const char *kind : {"00", "10", "20", "30", "31", "32"})
        EXPECT_TRUE(autoKindShown(kind)) << kind;
    for (const char *kind : {"01", "40", "41", "33", ""})
        EXPECT_FALSE(autoKindShown(kind)) << kind;
}

class AutoWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scc::test::ensureApplication(); }
    void SetUp() override
    {
        // A case that starts afresh drops the window before the logic it shows
        // and the logic before the store it works on.
        window.reset();
        logic.reset();
        st = makeStore();
        initialiseStore(*st);
        logic = std::make_unique<AutoMessage>(*st, sink);
        window = std::make_unique<Form6Window>(*logic);
    }
    // Ticks of the window's timer until it hides itself (at most 20).
    int ticksUntilHidden()
    {
        for (int n = 1; n <= 20; ++n) {
            QMetaObject::invokeMethod(&window->timer1(), "timeout", Qt::DirectConnection);
            if (!window->isVisible())
                return n;
        }
        return -1;
    }
    std::string label2() const { return window->Label2->text().toStdString(); }

    std::unique_ptr<Store> st;
    test::RecordingSink sink;
    std::unique_ptr<AutoMessage> logic;
    std::unique_ptr<Form6Window> window;
};

TEST_F(AutoWindow, WhiteWithAcknowledgeOnWaitsForTheResult)
{
    EXPECT_EQ(window->windowTitle(), "Auto Message");
    EXPECT_FALSE(window->isVisible());
    logic->Command8_Click();
    EXPECT_EQ(sink.sent, (std::vector<std::string>{"4010"}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Label1->text(), "AUTO WHITE");
    EXPECT_EQ(label2(), "Now doing");
    EXPECT_EQ(st->AutoTimer, 0);
    for (int n = 0; n < 10; ++n)
        QMetaObject::invokeMethod(&window->timer1(), "timeout", Qt::DirectConnection);
    EXPECT_TRUE(window->isVisible()) << "no countdown without a result";

    logic->RecAuto("10", "01");
    EXPECT_EQ(label2(), "OK : COLOR TEMP.=3200K");
    // A screen reader reads the result as shown, from a window it finds as one.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window->Label2)->text(QAccessible::Name),
              "OK : COLOR TEMP.=3200K");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window.get())->role(), QAccessible::Window);
    EXPECT_EQ(ticksUntilHidden(), 3);
    EXPECT_FALSE(window->timer1().isActive());
}

TEST_F(AutoWindow, ResultsAndCountdowns)
{
    // clang-format off
    struct { const char *kind, *result, *text; int ticks; } rows[] = {
        {"20", "13", "NG : LOW LIGHT", 6},
        {"10", "18", "NG : ????", 6},
        {"41", "00", "Now doing", 6},
        {"32", "00", "OK", 3},
    };
    // clang-format on
    for (const auto &r : rows) {
        SetUp();
        logic->Command7_Click();
        logic->RecAuto(r.kind, r.result);
        EXPECT_EQ(label2(), r.text) << r.kind << " " << r.result;
        EXPECT_EQ(ticksUntilHidden(), r.ticks) << r.kind << " " << r.result;
    }
}

TEST_F(AutoWindow, ASetUpStartedWhileAResultCountsDownGetsItsFullTime)
{
    struct {
        int ackCheck;
        int ticksUntilHidden;
    } rows[] = {{0, 6}, {1, 4}};
    for (const auto &r : rows) {
        SetUp();
        st->AckCheck = static_cast<std::int16_t>(r.ackCheck);
        logic->Command8_Click();
        logic->RecAuto("10", "00");  // OK: hides three ticks later
        QMetaObject::invokeMethod(&window->timer1(), "timeout", Qt::DirectConnection);
        QMetaObject::invokeMethod(&window->timer1(), "timeout", Qt::DirectConnection);
        logic->Command7_Click();
        EXPECT_EQ(label2(), "Now doing");
        if (r.ackCheck == 0) {
            // The old countdown is gone: "Now doing" stays until the new result.
            for (int n = 0; n < 10; ++n)
                QMetaObject::invokeMethod(&window->timer1(), "timeout", Qt::DirectConnection);
            ASSERT_TRUE(window->isVisible());
            logic->RecAuto("20", "13");
            EXPECT_EQ(label2(), "NG : LOW LIGHT");
        }
        EXPECT_EQ(ticksUntilHidden(), r.ticksUntilHidden) << "AckCheck " << r.ackCheck;
    }
}

TEST_F(AutoWindow, BlackWithAcknowledgeOffHidesAfterFourTicks)
{
    st->AckCheck = 1;
    logic->Command7_Click();
    EXPECT_EQ(sink.sent, (std::vector<std::string>{"4020"}));
    EXPECT_EQ(window->Label1->text(), "AUTO BLACK");
    EXPECT_EQ(ticksUntilHidden(), 4);
    // A reply into the hidden window does not show it.
    logic->RecAuto("20", "00");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(label2(), "OK");
}

}  // namespace
