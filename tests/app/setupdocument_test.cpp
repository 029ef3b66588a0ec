// The setup document without a window: the change mark against every writer of
// the setup, a file read in part and its first Save, a file not read at all,
// and the recovery copy from change to save, discard and the next start.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/setupdocument.h"
#include "core/startup.h"
#include "files/csdfile.h"
#include "program/program.h"
#include "testdoubles.h"
#include "testfiles.h"

using namespace scc;
namespace fs = std::filesystem;

namespace {

constexpr const char *kUnsaved = "The setup has unsaved changes.";
constexpr const char *kRecover =
    "A setup with unsaved changes was kept when the program last ended.";

void ensureCoreApplication()
{
    static int argc = 1;
    static char name[] = "setupdocument-test";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

fs::path folder(const std::string &name)
{
    const fs::path dir = fs::path(::testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The program as a station without a window has it, with its document.
struct Station {
    explicit Station(const QString &recovery = QString())
        : program(ui, controls, nullptr, std::string(SCC_SOURCE_DIR) + "/data/types")
    {
        program.startUp();
        program.startPanel();
        SetupDocument::Options o;
        o.recoveryPath = recovery;
        doc = std::make_unique<SetupDocument>(program, ui, o);
    }
    Store &st() { return program.store(); }

    test::RecordingNotifier ui;
    test::FakeControls controls;
    Program program;
    std::unique_ptr<SetupDocument> doc;
};

// Whatever writes the setup, the mark says "changed" exactly when a save would
// write another file than the one it was last measured against; asked before
// and after, so an answer kept from before the write would show.
TEST(SetupDocument, TheChangeMarkFollowsEveryWriterOfTheSetup)
{
    ensureCoreApplication();
    const fs::path dir = folder("scc_doc_writers");
    const fs::path other = dir / "other.csd";
    {
        Station s;
        s.st().CamInfo[5][1] = "OTH";
        ASSERT_TRUE(CsdSave(s.st(), other.string()).ok);
    }
    struct Case {
        const char *name;
        std::function<void(Station &)> prepare;  // before the setup is taken as unchanged
        std::function<void(Station &)> write;
        bool changes;
    } cases[] = {
        {"panel: a live setting, kept by no file",
         {},
         [](Station &s) { s.program.panel().OptionClick(OptGroup::Bar, 1); },
         false},
        {"panel: STORE puts the live set into scene 3",
         {},
         [](Station &s) {
             s.program.panel().OptionClick(OptGroup::Bar, 1);
             s.program.panel().ScnStore_Click(true);
             s.program.panel().Option7_Click(3);
         },
         true},
        {"panel: another scene recalled",
         {},
         [](Station &s) { s.program.panel().Option7_Click(2); },
         true},
        {"panel: COPY of camera 1 onto camera 2",
         [](Station &s) { s.st().MainData[kBar][1][2] = " 1"; },
         [](Station &s) {
             s.program.panel().CamCopy_Click(true);
             s.program.panel().Option9_Click(2);
         },
         true},
        {"reply: a main setting, live only",
         {},
         [](Station &s) {
             s.program.dispatcher().RecCmd(test::replyFrame({0x22, 0x08, 0x01}), 7);
         },
         false},
        {"reply: a plain item's value",
         [](Station &s) {
             s.st().FuncData[0][0] = " 1";
             s.st().FuncData[1][0] = "2008FE";
         },
         [](Station &s) {
             s.program.dispatcher().RecCmd(test::replyFrame({0x22, 0x08, 0x01}), 7);
         },
         true},
        {"file reader: another file read in",
         {},
         [&](Station &s) { CsdLoad(s.st(), other.string()); },
         true},
        {"camera set: a type and an ID",
         {},
         [](Station &s) {
             s.program.cameraSet().Option1_Click(3);
             s.program.cameraSet().List1_Click(1);
             s.program.cameraSet().Text1_Change(3, "C3");
         },
         true},
        {"menu: Ack Off", {}, [](Station &s) { s.st().AckCheck = 1; }, true},
        {"a value written back as it was",
         {},
         [](Station &s) { s.st().MainData[kIris][1][1] = s.st().MainData[kIris][1][1]; },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Station s;
        if (c.prepare)
            c.prepare(s);
        s.program.markUnchanged();
        const std::string before = csdText(s.st());
        ASSERT_FALSE(s.program.setupChanged());
        c.write(s);
        const bool differs = csdText(s.st()) != before;
        EXPECT_EQ(differs, c.changes) << "the case itself";
        EXPECT_EQ(s.program.setupChanged(), differs);
        EXPECT_EQ(s.program.setupChanged(), differs) << "asked again";
    }

    // Open and save take the setup as unchanged; a save through the program
    // (as a remote "save" does) too.
    Station s;
    s.doc->openFile(other.string());
    EXPECT_FALSE(s.program.setupChanged());
    s.st().CamInfo[5][1] = "NEW";
    EXPECT_TRUE(s.program.setupChanged());
    ASSERT_TRUE(s.program.save());
    EXPECT_FALSE(s.program.setupChanged());
    fs::remove_all(dir);
}

// A file read only in part is a changed setup; its first Save asks before
// replacing the file: Replace, Save As or Cancel, and no one to ask is a cancel.
TEST(SetupDocument, AFileReadInPartIsNotReplacedWithoutAsking)
{
    ensureCoreApplication();
    enum Answer { Replace, SaveAs, Cancel, NoOne };
    const struct {
        const char *name;
        Answer answer;
    } cases[] = {
        {"replace", Replace}, {"save as", SaveAs}, {"cancel", Cancel}, {"no one to ask", NoOne}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = folder("scc_doc_partial");
        const fs::path file = dir / "partial.csd", copy = dir / "copy.csd";
        std::string text;
        {
            Station s;
            s.st().CamInfo[2][1] = "TWO";
            s.st().MainData[kBar][4][2] = " 1";  // on line 16, after the stop
            text = csdText(s.st());
        }
        // Line 14 is the scene line: a scene that is no number stops the reading.
        const std::size_t at = text.find("Scene=");
        text.replace(at, 7, "Scene=x");
        test::writeBytes(file, text);

        Station s;
        if (c.answer != NoOne) {
            s.ui.choice = [&](const std::string &) { return static_cast<int>(c.answer); };
            s.doc->chooseFile = [&](bool) { return QString::fromStdString(copy.string()); };
        }
        s.doc->openFile(file.string());
        EXPECT_EQ(s.st().CamInfo[2][1], "TWO");
        EXPECT_EQ(s.st().MainData[kBar][4][2], "") << "read no further than line 14";
        EXPECT_TRUE(s.doc->changed());
        EXPECT_EQ(s.doc->title(), "partial.csd* - Camera Control");

        s.ui.shown.clear();
        const bool saved = s.doc->save();
        EXPECT_EQ(s.ui.count(kPartlyReadText), 1);
        EXPECT_EQ(saved, c.answer == Replace || c.answer == SaveAs);
        EXPECT_EQ(test::readBytes(file) == text, c.answer != Replace) << "the file as it was";
        EXPECT_EQ(fs::exists(copy), c.answer == SaveAs);
        EXPECT_EQ(s.doc->changed(), !saved);
        EXPECT_EQ(s.doc->file(), (c.answer == SaveAs ? copy : file).string());
        // Once replaced, the file is the setup's: the next Save does not ask.
        s.ui.shown.clear();
        if (saved) {
            EXPECT_TRUE(s.doc->save());
            EXPECT_EQ(s.ui.count(kPartlyReadText), 0);
        }
        fs::remove_all(dir);
    }
}

// A file that could not be read at all leaves the setup, its file, its change
// mark and the title as they were.
TEST(SetupDocument, AFileNotReadAtAllChangesNothing)
{
    ensureCoreApplication();
    const fs::path dir = folder("scc_doc_unread");
    Station s;
    s.doc->chooseFile = [&](bool) { return QString::fromStdString((dir / "kept.csd").string()); };
    ASSERT_TRUE(s.doc->saveAs());
    s.st().CamInfo[1][1] = "ONE";
    s.doc->refresh();
    const std::string before = csdText(s.st());
    ASSERT_EQ(s.doc->title(), "kept.csd* - Camera Control");

    for (const fs::path &unread : {dir / "missing.csd", dir})
        s.doc->openFile(unread.string());
    EXPECT_EQ(s.ui.shown.size(), 2u) << "each told";
    EXPECT_EQ(csdText(s.st()), before);
    EXPECT_EQ(s.doc->file(), (dir / "kept.csd").string());
    EXPECT_TRUE(s.doc->changed());
    EXPECT_EQ(s.doc->title(), "kept.csd* - Camera Control");
    fs::remove_all(dir);
}

// The recovery copy is there exactly while the setup has unsaved changes: gone
// after a save (also one through the program) and a discard; at the next start
// it is offered, and Recover opens it as a changed setup of its file.
TEST(SetupDocument, TheRecoveryCopyLivesWhileTheSetupHasUnsavedChanges)
{
    ensureCoreApplication();
    const fs::path dir = folder("scc_doc_recovery");
    const fs::path copy = dir / "state" / "recovery.csd", file = dir / "show.csd";
    const QString recovery = QString::fromStdString(copy.string());
    {
        Station s(recovery);
        s.doc->refresh();
        EXPECT_FALSE(fs::exists(copy)) << "nothing to keep";
        s.doc->chooseFile = [&](bool) { return QString::fromStdString(file.string()); };
        ASSERT_TRUE(s.doc->save());

        s.st().CamInfo[4][1] = "R1";
        s.doc->refresh();
        ASSERT_TRUE(fs::exists(copy)) << "written at the first look after the change";
        EXPECT_NE(test::readBytes(copy).find("Camera 4=|R1"), std::string::npos);
        ASSERT_TRUE(s.program.save());  // a remote "save"
        s.doc->refresh();
        EXPECT_FALSE(fs::exists(copy)) << "saved";

        s.st().CamInfo[4][1] = "R2";
        s.doc->refresh();
        ASSERT_TRUE(fs::exists(copy));
        s.ui.choice = [](const std::string &) { return 1; };  // Discard
        EXPECT_TRUE(s.doc->settle("quitting"));
        s.doc->refresh();
        EXPECT_FALSE(fs::exists(copy)) << "discarded";

        s.st().CamInfo[4][1] = "R3";
        s.doc->keepRecovery();  // the program is ended by a signal
        ASSERT_TRUE(fs::exists(copy));
    }
    struct {
        const char *name;
        int answer;  // 0 Recover, 1 Discard
    } starts[] = {{"discard", 1}, {"recover", 0}};
    const std::string kept = test::readBytes(copy);
    for (const auto &start : starts) {
        SCOPED_TRACE(start.name);
        test::writeBytes(copy, kept);
        Station next(recovery);
        next.ui.choice = [&](const std::string &) { return start.answer; };
        EXPECT_EQ(next.doc->offerRecovery(), start.answer == 0);
        EXPECT_EQ(next.ui.count(kRecover), 1);
        EXPECT_EQ(next.st().CamInfo[4][1], start.answer == 0 ? "R3" : "");
        EXPECT_EQ(next.doc->changed(), start.answer == 0);
        EXPECT_EQ(next.doc->file(), start.answer == 0 ? file.string() : std::string());
        EXPECT_EQ(next.doc->title(),
                  start.answer == 0 ? "show.csd* - Camera Control" : "Camera Control");
        EXPECT_EQ(fs::exists(copy), start.answer == 0) << "kept until saved or discarded";
        EXPECT_EQ(next.ui.count(kUnsaved), 0);
    }
    fs::remove_all(dir);
}

// Two programs at once keep a copy each: the second neither offers the first's
// copy nor writes over it. Once the first has ended (by a signal, its copy
// kept), the next start is offered that copy, and a copy left in a later place
// is offered before an empty earlier place is taken.
TEST(SetupDocument, EachRunningProgramKeepsARecoveryCopyOfItsOwn)
{
    ensureCoreApplication();
    const fs::path dir = folder("scc_doc_recovery_two");
    const fs::path first = dir / "recovery.csd", second = dir / "recovery-2.csd";
    const QString recovery = QString::fromStdString(first.string());
    auto a = std::make_unique<Station>(recovery);
    a->st().CamInfo[1][1] = "A";
    a->doc->keepRecovery();
    ASSERT_TRUE(fs::exists(first));
    {
        Station b(recovery);
        EXPECT_EQ(b.doc->recoveryPath().toStdString(), second.string());
        EXPECT_FALSE(b.doc->offerRecovery()) << "the first program's copy is its own";
        EXPECT_EQ(b.ui.count(kRecover), 0);
        b.st().CamInfo[2][1] = "B";
        b.doc->keepRecovery();
        EXPECT_NE(test::readBytes(first).find("Camera 1=|A"), std::string::npos);
        EXPECT_NE(test::readBytes(second).find("Camera 2=|B"), std::string::npos);
    }           // ended by a signal: its copy stays
    a.reset();  // so did the first

    {
        Station c(recovery);
        EXPECT_EQ(c.doc->recoveryPath().toStdString(), first.string());
        c.ui.choice = [](const std::string &) { return 0; };  // Recover
        EXPECT_TRUE(c.doc->offerRecovery());
        EXPECT_EQ(c.st().CamInfo[1][1], "A");
        Station d(recovery);
        EXPECT_EQ(d.doc->recoveryPath().toStdString(), second.string());
        fs::remove(first);  // as a save of c's setup would
    }
    Station e(recovery);
    EXPECT_EQ(e.doc->recoveryPath().toStdString(), second.string())
        << "the copy left behind, before the empty first place";
    e.doc.reset();
    fs::remove_all(dir);
}
}  // namespace
