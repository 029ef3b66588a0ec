#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/numform.h"
#include "core/startup.h"
#include "core/store.h"
#include "files/csdfile.h"
#include "files/fclfiles.h"
#include "testdoubles.h"
#include "testfiles.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace scc {
namespace {
namespace fs = std::filesystem;
using test::names;
using test::readBytes;
using test::writeBytes;

std::string repeat(const std::string &value, int n, const char *sep = ",")
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += (i ? sep : "") + value;
    return out;
}

class SetupFileTest : public ::testing::Test {
protected:
    std::unique_ptr<Store> st = makeStore();
    fs::path dir;

    void SetUp() override
    {
        initialiseStore(*st);
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("scc_setupfile_" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "_" +
               info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    // Loads text given as lines (each ended by CR LF) into the store.
    CsdLoadResult load(const std::string &lines)
    {
        const fs::path p = dir / "in.csd";
        writeBytes(p, lines);
        return CsdLoad(*st, p.string());
    }
};

TEST_F(SetupFileTest, SaveRightAfterStartUpWritesTheFullEmptySetup)
{
    std::string expected = "[system]\r\nACK Check= 0\r\nCamera Select= 0\r\n[camera type/ID]\r\n";
    for (int c = 1; c <= 8; ++c)
        expected += "Camera " + std::to_string(c) + "=|\r\n";
    expected += "[scene no]\r\nScene= 1, 1, 1, 1, 1, 1, 1, 1\r\n[main data]\r\n";
    for (const char *key : {"mBar=", "mDTL=", "mSHT=", "mGAIN=", "mWHITE=", "mIRIS=", "mMONSEL=",
                            "aMBLK=", "aIRIS=", "aDTL=", "aRGAIN=", "aBGAIN=", "aRBLK=", "aBBLK=",
                            "mLOW=", "mMID=", "mHIGH=", "mFILTER="})
        expected += std::string(key) + std::string(31, ',') + "\r\n";
    expected += "[function scene data]\r\n[function data]\r\n[end]\r\n";

    EXPECT_EQ(csdText(*st), expected);
    const fs::path p = dir / "new.csd";
    const CsdSaveResult r = CsdSave(*st, p.string());
    EXPECT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(readBytes(p), expected);
    EXPECT_FALSE(fs::exists(dir / "new.csd.tmp"));
}

TEST_F(SetupFileTest, SaveThenOpenGivesTheSetupBack)
{
    Store &s = *st;
    s.AckCheck = 1;
    s.IdCont = 1;
    for (int c = 1; c <= 8; ++c) {
        s.CamInfo[c][0] = c % 2 ? "AB" + std::to_string(c) : "";
        s.CamInfo[c][1] = c == 3 ? "" : " " + std::to_string(c) + "\xE9";  // byte kept as is
        s.ScnNo[c] = static_cast<std::int16_t>(1 + c % 4);
        for (int k = 1; k <= 18; ++k)
            for (int sc = 1; sc <= 4; ++sc)
                s.MainData[k][c][sc] =
                    (k + c + sc) % 5 == 0 ? "" : numText((k * 7 - c * 3 + sc) - 20);
    }
    s.FScnData[0][0][0] = " 2";
    s.FScnData[1][0][0] = "2813F3";
    s.FScnData[2][0][0] = "3040";
    s.FuncData[0][0] = " 3";
    s.FuncData[1][0] = "2008BF";
    s.FuncData[2][0] = "empty";  // no values: not written
    s.FuncData[3][0] = "3100";
    for (int c = 1; c <= 8; ++c) {
        for (int sc = 1; sc <= 4; ++sc) {
            s.FScnData[1][c][sc] = c == 2 ? "" : "0" + std::to_string(sc * 4);
            s.FScnData[2][c][sc] = numText(-256 * c + sc);
        }
        s.FuncData[1][c] = c % 2 ? "40" : "00";
        s.FuncData[3][c] = c == 8 ? " 1000" : "";
    }
    const fs::path p = dir / "round.csd";
    ASSERT_TRUE(CsdSave(s, p.string()).ok);

    auto back = makeStore();
    initialiseStore(*back);
    const CsdLoadResult r = CsdLoad(*back, p.string());
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.stoppedAtLine, 0);
    EXPECT_EQ(back->AckCheck, 1);
    EXPECT_EQ(back->IdCont, 1);
    for (int c = 1; c <= 8; ++c) {
        EXPECT_EQ(back->CamInfo[c][0], s.CamInfo[c][0]);
        EXPECT_EQ(back->CamInfo[c][1], s.CamInfo[c][1]);
        EXPECT_EQ(back->ScnNo[c], s.ScnNo[c]);
        for (int sc = 1; sc <= 4; ++sc) {
            for (int k = 1; k <= 18; ++k)
                EXPECT_EQ(back->MainData[k][c][sc], s.MainData[k][c][sc])
                    << k << " " << c << " " << sc;
            EXPECT_EQ(back->FScnData[1][c][sc], s.FScnData[1][c][sc]);
            EXPECT_EQ(back->FScnData[2][c][sc], s.FScnData[2][c][sc]);
        }
    }
    EXPECT_EQ(back->FScnData[0][0][0], " 2");
    EXPECT_EQ(back->FScnData[2][0][0], "3040");
    // The empty plain item is left out, so the next one moves up.
    EXPECT_EQ(back->FuncData[0][0], " 2");
    EXPECT_EQ(back->FuncData[1][0], "2008BF");
    EXPECT_EQ(back->FuncData[2][0], "3100");
    EXPECT_EQ(back->FuncData[2][8], " 1000");
    EXPECT_EQ(back->FuncData[2][1], "");
    EXPECT_EQ(back->FuncData[1][3], "40");
    // Saving what was read writes the same file again, less the empty item.
    EXPECT_EQ(csdText(*back), readBytes(p));
    EXPECT_EQ(readBytes(p).find("empty="), std::string::npos);
}

TEST_F(SetupFileTest, SectionHeadersAreMatchedExactly)
{
    const CsdLoadResult r = load("[main data] \r\nmBar= 1\r\n"  // trailing blank: not the section
                                 "[Main data]\r\nmDTL= 1\r\n"
                                 "[main data]\r\nmSHT= 1\r\n"
                                 "[end]\r\nmGAIN= 2\r\n"
                                 "[main data]x\r\nmWHITE= 1\r\n");
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.stoppedAtLine, 0);
    EXPECT_EQ(st->MainData[kBar][1][1], "");
    EXPECT_EQ(st->MainData[kDtl][1][1], "");
    EXPECT_EQ(st->MainData[kSht][8][4], " 1");
    EXPECT_EQ(st->MainData[kGain][1][1], "");
    EXPECT_EQ(st->MainData[kWhite][1][1], "");
}

TEST_F(SetupFileTest, ShortListsRepeatTheirLastValueAndLongOnesAreCut)
{
    load("[main data]\r\nmBar= 1, 0,-3\r\naMBLK=" + repeat(" 9", 40) +
         ",x\r\nmMONSEL=\r\nnotakey= 5\r\n"
         "[scene no]\r\nScene= 2, 3\r\n"
         "[function data]\r\n2008BF=40\r\n");
    EXPECT_EQ(st->MainData[kBar][1][1], " 1");
    EXPECT_EQ(st->MainData[kBar][1][2], " 0");
    for (int c = 1; c <= 8; ++c)
        for (int s = 1; s <= 4; ++s) {
            if (c > 1 || s > 2) {
                EXPECT_EQ(st->MainData[kBar][c][s], "-3");
            }
            EXPECT_EQ(st->MainData[kAMblk][c][s], " 9");
            EXPECT_EQ(st->MainData[kMonsel][c][s], "");
        }
    EXPECT_EQ(st->MainData[19][1][1], "");
    EXPECT_EQ(st->ScnNo[1], 2);
    for (int c = 2; c <= 8; ++c)
        EXPECT_EQ(st->ScnNo[c], 3);
    EXPECT_EQ(st->FuncData[0][0], " 1");
    for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(st->FuncData[1][c], "40");
}

TEST_F(SetupFileTest, SystemAndCameraLines)
{
    st->CamInfo[2][0] = "OLD";
    st->CamInfo[2][1] = "99";
    load("[system]\r\nACK Check= 1\r\nCamera Select=1.4\r\nOther= 5\r\n"
         "[camera type/ID]\r\nCamera 1=ABC|1|2\r\nCamera 9=XYZ|9\r\nCamera 3=|\r\nCamera "
         "4=DEF|\r\n");
    EXPECT_EQ(st->AckCheck, 1);
    EXPECT_EQ(st->IdCont, 1);
    EXPECT_EQ(st->CamInfo[1][0], "ABC");
    EXPECT_EQ(st->CamInfo[1][1], "1|2");
    EXPECT_EQ(st->CamInfo[2][0], "OLD");  // no line: kept
    EXPECT_EQ(st->CamInfo[2][1], "99");
    EXPECT_EQ(st->CamInfo[3][0], "");
    EXPECT_EQ(st->CamInfo[4][0], "DEF");
    EXPECT_EQ(st->CamInfo[4][1], "");

    // Only 0 and 1 are flag values; others leave the flag as it is.
    load("[system]\r\nACK Check= 7\r\nCamera Select=-1\r\n");
    EXPECT_EQ(st->AckCheck, 1);
    EXPECT_EQ(st->IdCont, 1);
    load("[system]\r\nACK Check= 0\r\nCamera Select=0\r\n");
    EXPECT_EQ(st->AckCheck, 0);
    EXPECT_EQ(st->IdCont, 0);
    // Numbers beyond every range are no flag values either.
    load("[system]\r\nACK Check=99999999999999999999999\r\nCamera Select=-1" +
         std::string(400, '0') + "\r\n");
    EXPECT_EQ(st->AckCheck, 0);
    EXPECT_EQ(st->IdCont, 0);
}

TEST_F(SetupFileTest, UnconvertibleLinesStopTheReadingThere)
{
    const struct {
        const char *name;
        std::string text;
        int line;
    } cases[] = {
        {"camera line without |",
         "[camera type/ID]\r\nCamera 1=AAA|01\r\nCamera 2=BBB\r\nCamera 3=CCC|03\r\n", 3},
        {"scene item without number", "[scene no]\r\nScene= 2, 2,x, 2, 2, 2, 2, 2\r\n", 2},
        {"empty scene item", "[scene no]\r\nScene= 2, 2,, 2, 2, 2, 2, 2\r\n", 2},
        {"empty scene line", "[scene no]\r\n\r\n", 2},
        {"plain item without =", "[function data]\r\n2008BF=40\r\n2010FE\r\n3100=1\r\n", 3},
    };
    for (const auto &c : cases) {
        st = makeStore();
        initialiseStore(*st);
        const CsdLoadResult r = load(c.text + "[main data]\r\nmBar= 1\r\n");
        EXPECT_TRUE(r.opened) << c.name;
        EXPECT_EQ(r.stoppedAtLine, c.line) << c.name;
        EXPECT_EQ(st->MainData[kBar][1][1], "") << c.name << ": read on after the stop";
    }
    // What was read before the stop stays.
    EXPECT_EQ(st->FuncData[0][0], " 1");
    EXPECT_EQ(st->FuncData[1][0], "2008BF");
    EXPECT_EQ(st->FuncData[2][0], "");

    st = makeStore();
    initialiseStore(*st);
    load(cases[0].text);
    EXPECT_EQ(st->CamInfo[1][0], "AAA");
    EXPECT_EQ(st->CamInfo[2][0], "");
    EXPECT_EQ(st->CamInfo[3][0], "");
    load(cases[1].text);
    EXPECT_EQ(st->ScnNo[1], 2);
    EXPECT_EQ(st->ScnNo[2], 2);
    EXPECT_EQ(st->ScnNo[3], 1);
}

TEST_F(SetupFileTest, ScenesOutsideOneToFourKeepTheCamerasScene)
{
    st->ScnNo[2] = 3;
    st->ScnNo[6] = 2;
    st->ScnNo[7] = 2;
    const CsdLoadResult r = load("[scene no]\r\nScene= 4, 0, 5,-1, 2.6,99999999999999999999999,"
                                 "-99999999999999999999999, 1\r\n");
    EXPECT_EQ(r.stoppedAtLine, 0);
    EXPECT_EQ(st->ScnNo[1], 4);
    EXPECT_EQ(st->ScnNo[2], 3);
    EXPECT_EQ(st->ScnNo[3], 1);
    EXPECT_EQ(st->ScnNo[4], 1);
    EXPECT_EQ(st->ScnNo[5], 3);
    EXPECT_EQ(st->ScnNo[6], 2);
    EXPECT_EQ(st->ScnNo[7], 2);
}

TEST_F(SetupFileTest, ItemSectionsRebuildTheDirectories)
{
    st->FScnData[0][0][0] = " 2";
    st->FScnData[1][0][0] = "OLD1";
    st->FScnData[2][0][0] = "OLD2";
    st->FuncData[0][0] = " 1";
    st->FuncData[1][0] = "OLDP";
    // Empty keys are skipped and do not take a number; an empty section empties.
    load("[function scene data]\r\nnokey\r\n2813F3=04, 08\r\n\r\n3040= 256\r\n"
         "[function data]\r\n[end]\r\n2008BF=40\r\n");
    EXPECT_EQ(st->FScnData[0][0][0], " 2");
    EXPECT_EQ(st->FScnData[1][0][0], "2813F3");
    EXPECT_EQ(st->FScnData[1][1][1], "04");
    EXPECT_EQ(st->FScnData[1][8][4], " 08");
    EXPECT_EQ(st->FScnData[2][0][0], "3040");
    EXPECT_EQ(st->FScnData[2][5][3], " 256");
    EXPECT_EQ(st->sceneItemNumber("OLD1"), 3);
    EXPECT_EQ(st->FuncData[0][0], "");
    EXPECT_EQ(st->plainItemNumber("2008BF"), 1);
}

// Re-opening a file whose item sections are empty, or that has none, after a
// setup with item values: the types register their codes again from item 1,
// and no value of the earlier setup is found under them, nor saved again.
TEST_F(SetupFileTest, AnOpenLeavesNoItemValueOfTheEarlierSetup)
{
    test::RecordingNotifier ui;
    FclFiles files(*st, ui, std::string(SCC_SOURCE_DIR) + "/data/types");
    files.FclListSet();
    for (const char *items : {"[function scene data]\r\n[function data]\r\n", ""}) {
        SCOPED_TRACE(*items ? "empty item sections" : "no item sections");
        st->CamInfo[1][0] = "S20";
        st->CamInfo[3][0] = "S30";
        files.reload();
        ASSERT_GT(st->sceneItemCount(), 0);
        ASSERT_GT(st->plainItemCount(), 0);
        for (int m = 1; m <= kDirectory; ++m)
            for (int c = 1; c <= kCameras; ++c) {
                st->FuncData[m][c] = "old";
                for (int s = 0; s <= kScenes; ++s)
                    st->FScnData[m][c][s] = "old";
            }
        load(std::string("[camera type/ID]\r\nCamera 1=S20|1\r\nCamera 3=S30|3\r\n") + items +
             "[end]\r\n");
        files.reload();
        for (int m = 0; m <= kDirectory; ++m)
            for (int c = 1; c <= kCameras; ++c) {
                ASSERT_EQ(st->FuncData[m][c], "") << m << " " << c;
                for (int s = 0; s <= kScenes; ++s)
                    ASSERT_EQ(st->FScnData[m][c][s], "") << m << " " << c << " " << s;
            }
        const std::string text = csdText(*st);
        EXPECT_NE(text.find("[function scene data]\r\n[function data]\r\n[end]"),
                  std::string::npos);
    }
}

// A file with none of the sections of a setup file is not read at all: the
// item values stay too. One header is enough for a real open, which empties
// the item tables.
TEST_F(SetupFileTest, AFileWithoutAnySectionIsNotRead)
{
    st->CamInfo[1][0] = "S20";
    st->MainData[kBar][1][1] = " 1";
    st->FScnData[0][0][0] = " 1";
    st->FScnData[1][0][0] = "2010FC";
    st->FScnData[1][1][1] = "02";
    st->FuncData[0][0] = " 1";
    st->FuncData[1][0] = "2013FC";
    st->FuncData[1][1] = "01";
    const std::string before = csdText(*st);
    for (const char *text : {"", "\r\n", "mBar= 0\r\nCamera 1=|\r\n", "[function]\r\n1=BARS\r\n",
                             "[System]\r\nACK Check= 1\r\n", "\x89PNG\r\n\x1a\n"}) {
        const CsdLoadResult r = load(text);
        EXPECT_TRUE(r.opened) << text;
        EXPECT_FALSE(r.recognised) << text;
        EXPECT_EQ(csdText(*st), before) << text;
    }
    const CsdLoadResult r = load("[end]\r\n");
    EXPECT_TRUE(r.recognised);
    EXPECT_EQ(st->FuncData[1][1], "");
    EXPECT_EQ(st->FScnData[1][1][1], "");
    EXPECT_EQ(st->MainData[kBar][1][1], " 1");
}

TEST_F(SetupFileTest, MoreItemsThanTheDirectoryHoldsAreIgnored)
{
    std::string text = "[function data]\r\n";
    for (int m = 1; m <= 305; ++m)
        text += "C" + std::to_string(m) + "= " + std::to_string(m) + "\r\n";
    const CsdLoadResult r = load(text + "[main data]\r\nmBar= 1\r\n");
    EXPECT_EQ(r.stoppedAtLine, 0);
    EXPECT_EQ(st->FuncData[0][0], " 300");
    EXPECT_EQ(st->FuncData[300][0], "C300");
    EXPECT_EQ(st->MainData[kBar][1][1], " 1");
}

TEST_F(SetupFileTest, LinesMayEndWithLfOrCr)
{
    load("[main data]\nmBar= 1\rmDTL= 0\r\n[scene no]\nScene= 3\n");
    EXPECT_EQ(st->MainData[kBar][2][2], " 1");
    EXPECT_EQ(st->MainData[kDtl][2][2], " 0");
    EXPECT_EQ(st->ScnNo[8], 3);
}

TEST_F(SetupFileTest, AFileThatCannotBeOpenedReadsNothing)
{
    const CsdLoadResult r = CsdLoad(*st, (dir / "missing.csd").string());
    EXPECT_FALSE(r.opened);
    EXPECT_FALSE(r.reason.empty());
    const CsdLoadResult folder = CsdLoad(*st, dir.string());
    EXPECT_FALSE(folder.opened);
    EXPECT_FALSE(folder.reason.empty());
    EXPECT_EQ(csdText(*st), csdText(*[] {
                  auto fresh = makeStore();
                  initialiseStore(*fresh);
                  return fresh;
              }()));
}

TEST_F(SetupFileTest, AFailedSaveKeepsThePreviousFileAndSaysWhy)
{
    const fs::path p = dir / "setup.csd";
    writeBytes(p, "previous contents\r\n");
    st->CamInfo[1][0] = "NEW";
    CsdSaveResult r;

#ifdef __linux__
    // A device takes the text as a plain write would; a full one says so.
    if (fs::exists("/dev/full")) {
        fs::create_symlink("/dev/full", dir / "full.csd");
        r = CsdSave(*st, (dir / "full.csd").string());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, std::generic_category().message(ENOSPC));
        EXPECT_TRUE(fs::is_symlink(dir / "full.csd"));
        fs::remove(dir / "full.csd");
    }
#endif

    // The target is a folder: refused, and nothing is left behind.
    const fs::path folder = dir / "folder.csd";
    fs::create_directory(folder);
    writeBytes(folder / "inside", "x");
    const auto before = names(dir);
    r = CsdSave(*st, folder.string());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, std::generic_category().message(EISDIR));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(names(dir), before);

    // A folder that does not exist.
    r = CsdSave(*st, (dir / "no" / "such.csd").string());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, std::generic_category().message(ENOENT));
    const std::string text = csdSaveFailedText((dir / "no" / "such.csd").string(), r.reason);
    EXPECT_NE(text.find("such.csd"), std::string::npos);
    EXPECT_NE(text.find(r.reason), std::string::npos);

    // Links that lead nowhere a file can be.
    fs::create_symlink("loop-b.csd", dir / "loop-a.csd");
    fs::create_symlink("loop-a.csd", dir / "loop-b.csd");
    r = CsdSave(*st, (dir / "loop-a.csd").string());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, std::generic_category().message(ELOOP));

    // A save that works replaces the file.
    EXPECT_EQ(readBytes(p), "previous contents\r\n");
    r = CsdSave(*st, p.string());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(readBytes(p), csdText(*st));
}

// The save replaces the file the operator meant and only that: a file or folder
// of the operator's that is named like a temporary file is left alone, and no
// file is left over.
TEST_F(SetupFileTest, TheSaveTouchesNoOtherFile)
{
    const fs::path p = dir / "setup.csd";
    writeBytes(p, "previous contents\r\n");
    writeBytes(dir / "setup.csd.tmp", "the operator's own file\r\n");
    fs::create_directory(dir / "setup.tmp");
    const auto before = names(dir);
    ASSERT_TRUE(CsdSave(*st, p.string()).ok);
    EXPECT_EQ(readBytes(p), csdText(*st));
    EXPECT_EQ(readBytes(dir / "setup.csd.tmp"), "the operator's own file\r\n");
    EXPECT_TRUE(fs::is_directory(dir / "setup.tmp"));
    EXPECT_EQ(names(dir), before);
}

#ifndef _WIN32
// A setup file that is a symbolic link: the file it points to gets the new
// text, with its permissions, and the link stays the link it was.
TEST_F(SetupFileTest, ASaveThroughALinkWritesTheFileItPointsTo)
{
    fs::create_directory(dir / "real");
    const fs::path real = dir / "real" / "setup.csd";
    writeBytes(real, "previous contents\r\n");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real/setup.csd", dir / "link.csd");   // relative
    fs::create_symlink(dir / "link.csd", dir / "chain.csd");  // a link to the link
    for (const char *name : {"link.csd", "chain.csd"}) {
        SCOPED_TRACE(name);
        st->CamInfo[1][1] = name;
        ASSERT_TRUE(CsdSave(*st, (dir / name).string()).ok);
        EXPECT_EQ(readBytes(real), csdText(*st));
        EXPECT_TRUE(fs::is_symlink(dir / name));
        EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(fs::read_symlink(dir / "link.csd"), "real/setup.csd");
    EXPECT_EQ(names(dir / "real"), std::set<std::string>{"setup.csd"});

    // A link to a file not there yet: the file is made where the link points.
    fs::create_symlink("real/new.csd", dir / "dangling.csd");
    ASSERT_TRUE(CsdSave(*st, (dir / "dangling.csd").string()).ok);
    EXPECT_EQ(readBytes(dir / "real" / "new.csd"), csdText(*st));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.csd"));
}

// The replaced file keeps its mode; a new one gets the mode a plain write gives.
TEST_F(SetupFileTest, TheSaveKeepsTheFilesPermissions)
{
    using fs::perms;
    for (const perms mode : {perms::owner_read | perms::owner_write,
                             perms::owner_read | perms::owner_write | perms::group_read,
                             perms::owner_all | perms::group_read | perms::others_read}) {
        const fs::path p = dir / "setup.csd";
        writeBytes(p, "previous contents\r\n");
        fs::permissions(p, mode);
        ASSERT_TRUE(CsdSave(*st, p.string()).ok);
        EXPECT_EQ(fs::status(p).permissions() & perms::all, mode);
        EXPECT_EQ(readBytes(p), csdText(*st));
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(CsdSave(*st, (dir / "new.csd").string()).ok);
    EXPECT_EQ(static_cast<mode_t>(fs::status(dir / "new.csd").permissions() & perms::all),
              0666 & ~mask);
}

// A write-protected setup file is refused as a plain write would refuse it,
// with the system's reason, and stays as it was. The test takes the part of an
// ordinary user where it runs as root, for whom no file is write-protected.
TEST_F(SetupFileTest, AWriteProtectedFileIsRefusedAsAPlainWriteWouldBe)
{
    const fs::path p = dir / "setup.csd";
    writeBytes(p, "previous contents\r\n");
    fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir, fs::perms::all);  // the folder itself allows a rename
    const auto save = [&] { return CsdSave(*st, p.string()); };
    CsdSaveResult r;
    if (::geteuid() != 0) {
        r = save();
    } else {
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // nobody: no right to the file, every right to the folder
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            const CsdSaveResult got = save();
            const std::string answer = (got.ok ? "1" : "0") + got.reason;
            (void)!::write(out[1], answer.data(), answer.size());
            ::_exit(0);
        }
        ::close(out[1]);
        std::string answer;
        char buf[256];
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
            answer.append(buf, static_cast<std::size_t>(n));
        ::close(out[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
            GTEST_SKIP() << "cannot take the part of an ordinary user";
        ASSERT_FALSE(answer.empty());
        r.ok = answer[0] == '1';
        r.reason = answer.substr(1);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, std::generic_category().message(EACCES));
    EXPECT_EQ(readBytes(p), "previous contents\r\n");
    EXPECT_EQ(names(dir), std::set<std::string>{"setup.csd"});
}
#endif

#ifdef __linux__
// The file system fills up while the new text is written: the previous file
// stays byte for byte and the operator learns why. Needs a small file system of
// its own, which only a privileged test can mount.
TEST_F(SetupFileTest, OnAFullFileSystemThePreviousFileStays)
{
    const fs::path mnt = dir / "small";
    fs::create_directory(mnt);
    if (::geteuid() != 0 ||
        std::system(
            ("mount -t tmpfs -o size=16k tmpfs '" + mnt.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    const fs::path p = mnt / "setup.csd";
    writeBytes(p, "previous contents\r\n");
    // Filled up but for less room than the setup's text needs.
    {
        std::ofstream filler(mnt / "filler", std::ios::binary);
        const std::string block(1024, 'x');
        for (int i = 0; i < 64 && filler; ++i)
            filler << block << std::flush;
    }
    fs::resize_file(mnt / "filler", fs::file_size(mnt / "filler") - 512);
    const CsdSaveResult r = CsdSave(*st, p.string());
    const std::string kept = readBytes(p);
    const auto left = names(mnt);
    [[maybe_unused]] const int umounted = std::system(("umount '" + mnt.string() + "'").c_str());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, std::generic_category().message(ENOSPC));
    EXPECT_EQ(kept, "previous contents\r\n");
    EXPECT_EQ(left, (std::set<std::string>{"filler", "setup.csd"}));
}
#endif

// The open sequence over shipped camera types: the file's item values land on
// the codes the types register again, and an item left out of the file (no
// values) is numbered after the file's items.
TEST_F(SetupFileTest, OpenThenReloadKeepsEveryItemValueOnItsCode)
{
    const std::string types = std::string(SCC_SOURCE_DIR) + "/data/types";
    test::RecordingNotifier ui;
    FclFiles files(*st, ui, types);
    files.FclListSet();
    st->CamInfo[1][0] = "S10";
    st->CamInfo[2][0] = "S20";
    st->CamInfo[2][1] = "B2";
    files.reload();
    const int scene = st->sceneItemCount();
    const int plain = st->plainItemCount();
    ASSERT_GT(scene, 2);
    ASSERT_GT(plain, 0);
    // Scene item 1 keeps no values; the others get some for camera 2.
    for (int m = 2; m <= scene; ++m)
        for (int s = 1; s <= 4; ++s)
            st->FScnData[m][2][s] = numText(m * 10 + s);
    for (int m = 1; m <= plain; ++m)
        st->FuncData[m][2] = numText(-m);
    const fs::path p = dir / "types.csd";
    ASSERT_TRUE(CsdSave(*st, p.string()).ok);

    auto back = makeStore();
    initialiseStore(*back);
    FclFiles backFiles(*back, ui, types);
    backFiles.FclListSet();
    EXPECT_EQ(CsdLoad(*back, p.string()).stoppedAtLine, 0);
    backFiles.reload();
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(back->CamInfo[2][1], "B2");
    EXPECT_EQ(back->slotOf(2), st->slotOf(2));
    EXPECT_EQ(back->sceneItemCount(), scene);
    EXPECT_EQ(back->plainItemCount(), plain);
    const std::string &emptyCode = st->FScnData[1][0][0];
    EXPECT_EQ(back->sceneItemNumber(emptyCode), scene);
    for (int m = 2; m <= scene; ++m) {
        const int n = back->sceneItemNumber(st->FScnData[m][0][0]);
        for (int s = 1; s <= 4; ++s)
            EXPECT_EQ(back->FScnData[n][2][s], st->FScnData[m][2][s]);
    }
    for (int m = 1; m <= plain; ++m)
        EXPECT_EQ(back->FuncData[back->plainItemNumber(st->FuncData[m][0])][2], st->FuncData[m][2]);
}

}  // namespace
}  // namespace scc
