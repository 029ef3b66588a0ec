// The camera set dialog: its logic against fakes, and the dialog itself.
#include <gtest/gtest.h>

#include "qtapp.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <map>

#include "core/store.h"
#include "fakes.h"
#include "files/cameraset.h"
#include "files/camerasetdialog.h"
#include "files/fclfiles.h"

using namespace scc;
using namespace scc::test;

namespace {

struct Labels : CameraLabels {
    std::map<int, std::string> type, id;
    void setTypeLabel(int c, const std::string &text) override { type[c] = text; }
    void setIdLabel(int c, const std::string &text) override { id[c] = text; }
};

struct View : CameraSetView {
    std::string note;
    std::map<int, std::string> caption, idText;
    bool hidden = false;
    void setNote(const std::string &text) override { note = text; }
    void setOptionCaption(int c, const std::string &text) override { caption[c] = text; }
    void setIdText(int c, const std::string &text) override { idText[c] = text; }
    void hideDialog() override { hidden = true; }
};

// Catalogue of tests/files/data/loader: small, rules, shared, twosections.
struct Dialog : ::testing::Test {
    Dialog()
        : st(makeStore()),
          files(*st, ui, fixtureDir("loader")),
          menu(*st),
          logic(*st, files, &menu, &labels)
    {
        files.FclListSet();
        st->EventEnable = 1;
        logic.setView(&view);
    }
    int row(const std::string &code) const
    {
        const auto &rows = files.typeList();
        return static_cast<int>(std::find(rows.begin(), rows.end(), code) - rows.begin());
    }
    std::unique_ptr<Store> st;
    RecordingNotifier ui;
    FclFiles files;
    RecordingMenu menu;
    Labels labels;
    View view;
    CameraSet logic;
};

}  // namespace

TEST_F(Dialog, ATypePickGoesToTheCameraLastClicked)
{
    logic.List1_Click(row("RUL"));  // no camera clicked yet: only the note
    EXPECT_EQ(view.note, "rules");
    EXPECT_EQ(st->CamInfo[3][0], "");
    EXPECT_TRUE(labels.type.empty());

    st->CamInfo[1][0] = "SML";
    logic.Option1_Click(3);
    logic.List1_Click(row("RUL"));
    EXPECT_EQ(logic.SelCamNo(), 3);
    EXPECT_EQ(st->CamInfo[3][0], "RUL");
    EXPECT_EQ(view.caption[3], "RUL");
    EXPECT_EQ(labels.type[3], "RUL");
    EXPECT_EQ(st->CamInfo[1][0], "SML");
    EXPECT_EQ(labels.type.size(), 1u);

    st->CamInfo[3][1] = "ID3";
    logic.List1_Click(0);  // "delete"
    EXPECT_EQ(view.note, "");
    EXPECT_EQ(st->CamInfo[3][0], "");
    EXPECT_EQ(view.caption[3], "");
    EXPECT_EQ(labels.type[3], "");
    EXPECT_EQ(st->CamInfo[3][1], "ID3");
    EXPECT_TRUE(menu.calls.empty());  // definitions wait for Ok
}

TEST_F(Dialog, AnIdKeepsAtMostThreeCharacters)
{
    logic.Text1_Change(2, "AB");
    EXPECT_EQ(st->CamInfo[2][1], "AB");
    logic.Text1_Change(2, "ABCD");
    EXPECT_EQ(st->CamInfo[2][1], "ABC");
    EXPECT_EQ(labels.id[2], "ABC");
}

TEST_F(Dialog, OkReloadsAndRefreshesTheMenuWithTheGateClosed)
{
    st->CamInfo[1][0] = "RUL";
    st->CamInfo[2][0] = "RUL";
    logic.Command1_Click();
    EXPECT_EQ(st->CamInfo[1][3], " 1");
    EXPECT_EQ(st->CamInfo[2][3], " 1");
    EXPECT_EQ(st->FuncList[1][0][0], " 3");
    const std::vector<std::pair<std::string, int>> calls{{"FuncListDsp", 0}, {"DataFuncDsp", 0}};
    EXPECT_EQ(menu.calls, calls);
    EXPECT_EQ(st->EventEnable, 1);
    EXPECT_TRUE(view.hidden);
}

TEST_F(Dialog, ShowStorePutsTypesAndIdsOnTheDialogAndLabels)
{
    st->CamInfo[4][0] = "TWO";
    st->CamInfo[4][1] = "C4";
    st->CamInfo[6][1] = "1234";  // from a setup file: kept as written
    logic.showStore();
    EXPECT_EQ(view.caption[4], "TWO");
    EXPECT_EQ(view.idText[4], "C4");
    EXPECT_EQ(labels.id[4], "C4");
    EXPECT_EQ(view.caption[1], "");
    EXPECT_EQ(st->CamInfo[6][1], "1234");
    EXPECT_EQ(view.idText[6], "1234");
    EXPECT_EQ(labels.id[6], "1234");
}

TEST_F(Dialog, TheDialogWiresItsControls)
{
    scc::test::ensureApplication();
    CameraSetDialog dialog(logic);
    dialog.show();
    ASSERT_EQ(dialog.List1()->count(), static_cast<int>(files.typeList().size()));
    EXPECT_EQ(dialog.List1()->item(0)->text(), "delete");
    EXPECT_EQ(dialog.windowTitle(), "Camera set");

    QAccessibleInterface *option = QAccessible::queryAccessibleInterface(dialog.Option1(5));
    EXPECT_EQ(option->text(QAccessible::Name), "Camera 5 type");  // no type yet
    QTest::mouseClick(dialog.Option1(5), Qt::LeftButton);
    const int r = row("SML");
    QListWidgetItem *item = dialog.List1()->item(r);
    QTest::mouseClick(dialog.List1()->viewport(), Qt::LeftButton, {},
                      dialog.List1()->visualItemRect(item).center());
    EXPECT_EQ(st->CamInfo[5][0], "SML");
    EXPECT_EQ(dialog.Option1(5)->text(), "SML");
    // Read by its caption, and says which camera it is.
    EXPECT_EQ(option->text(QAccessible::Name), "SML");
    EXPECT_EQ(option->text(QAccessible::Description), "Camera 5 type");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&dialog)->role(), QAccessible::Dialog);

    dialog.Text1(5)->setFocus();
    QTest::keyClicks(dialog.Text1(5), "ABCD");
    EXPECT_EQ(dialog.Text1(5)->text(), "ABC");
    EXPECT_EQ(st->CamInfo[5][1], "ABC");
    EXPECT_EQ(labels.id[5], "ABC");
    EXPECT_FALSE(dialog.Text1(5)->accessibleName().isEmpty());

    // A longer ID from a setup file is shown whole; what the operator types
    // over it is limited again.
    st->CamInfo[6][1] = "WXYZ";
    logic.showStore();
    EXPECT_EQ(dialog.Text1(6)->text(), "WXYZ");
    EXPECT_EQ(st->CamInfo[6][1], "WXYZ");
    dialog.Text1(6)->setFocus();
    dialog.Text1(6)->selectAll();
    QTest::keyClicks(dialog.Text1(6), "ABCD");
    EXPECT_EQ(dialog.Text1(6)->text(), "ABC");
    EXPECT_EQ(st->CamInfo[6][1], "ABC");

    QTest::mouseClick(dialog.Command1(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(st->CamInfo[5][3], " 1");
}

TEST(CameraSetDialogCaption, ShowsATypeCodeAsWritten)
{
    TempDir dir;
    dir.write("amp.fcl", "[camera type]\nCODE=A&B\n");
    auto st = makeStore();
    RecordingNotifier ui;
    FclFiles files(*st, ui, dir.str());
    files.FclListSet();
    CameraSet logic(*st, files, nullptr, nullptr);
    scc::test::ensureApplication();
    CameraSetDialog dialog(logic);
    logic.Option1_Click(2);
    logic.List1_Click(1);
    EXPECT_EQ(st->CamInfo[2][0], "A&B");
    QPushButton *option = dialog.Option1(2);
    EXPECT_EQ(option->text(), "A&&B");  // shown "A&B", no shortcut letter
    EXPECT_EQ(QAccessible::queryAccessibleInterface(option)->text(QAccessible::Name), "A&B");
}
