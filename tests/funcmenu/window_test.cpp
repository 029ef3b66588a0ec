// The function window over the menu logic, on the offscreen platform.
#include <gtest/gtest.h>

#include "qtapp.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "fixture.h"
#include "funcmenu/functionwindow.h"

using namespace scc;
using namespace scc::test;

QString accessible(QObject *o, QAccessible::Text what)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(what) : QString("(none)");
}

struct Window : MenuFixture, ::testing::Test {
    static void SetUpTestSuite() { scc::test::ensureApplication(); }
    void clickRow(QListWidget *list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
};

TEST_F(Window, PickingAFunctionSendsNothing)
{
    FunctionWindow win(menu);
    win.show();
    EXPECT_EQ(win.windowTitle(), "Function");
    ASSERT_EQ(win.List1()->count(), 4);
    EXPECT_EQ(win.List1()->item(1)->text(), "s:Scene");

    clickRow(win.List1(), 1);
    EXPECT_EQ(menu.selected(), 1);
    EXPECT_EQ(win.Label4(1)->text(), "Gamma");
    EXPECT_EQ(win.Label5(1)->text(), "LOW");
    EXPECT_EQ(win.Label5(1)->accessibleName(), "LOW");
    EXPECT_EQ(win.Label4(6)->text(), "");
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_EQ(st->EventEnable, 1);
}

TEST_F(Window, SteppingAModeItemSendsItsCommand)
{
    FunctionWindow win(menu);
    win.show();
    clickRow(win.List1(), 0);
    ASSERT_TRUE(sink.sent.empty());

    QToolButton *up = win.SpinButton1(1)->upButton();
    QToolButton *down = win.SpinButton1(1)->downButton();
    EXPECT_EQ(up->arrowType(), Qt::UpArrow);
    EXPECT_EQ(down->arrowType(), Qt::DownArrow);
    EXPECT_EQ(accessible(up, QAccessible::Name), "Bars step up");
    EXPECT_EQ(accessible(down, QAccessible::Name), "Bars step down");

    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(win.Label5(1)->text(), "ON");
    EXPECT_EQ(accessible(win.Label5(1), QAccessible::Name), "ON");
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(win.Label5(1)->text(), "OFF");
    EXPECT_EQ(sink.sent, (std::vector<std::string>{"200840BF", "200800BF"}));

    QTest::mouseClick(win.Command1(), Qt::LeftButton);
    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(win.Label4(1)->text(), "Bars");  // kept for the next showing
}

TEST_F(Window, TheListFollowsTheLogic)
{
    FunctionWindow win(menu);
    menu.selectFunction(1);
    EXPECT_EQ(win.List1()->currentRow(), 1);
    EXPECT_EQ(win.Label4(1)->text(), "Gamma");
    // A screen reader finds a row's value and arrows by the item's name.
    EXPECT_EQ(accessible(win.Label5(1), QAccessible::Description), "Gamma value");
    EXPECT_EQ(accessible(win.SpinButton1(1)->upButton(), QAccessible::Name), "Gamma step up");
    st->CamNo = 3;  // no type
    menu.FuncListDsp();
    menu.DataFuncDsp();
    EXPECT_EQ(win.List1()->count(), 0);
    EXPECT_EQ(win.Label4(1)->text(), "");
    EXPECT_EQ(accessible(win.Label5(1), QAccessible::Name), "");
    EXPECT_EQ(accessible(win.Label5(1), QAccessible::Description), "Item 1 value");
    EXPECT_EQ(accessible(win.SpinButton1(1)->downButton(), QAccessible::Name), "Item 1 step down");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&win)->role(), QAccessible::Window);
    EXPECT_TRUE(sink.sent.empty());
}
