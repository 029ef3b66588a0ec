// Setup files that fail: a file that breaks off while it is read, every line of
// a full setup malformed in turn, and a save into a folder that cannot be
// written. The store stays sound, what was read is saved and opens again as
// itself, and a failed save leaves the old file byte for byte.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/numform.h"
#include "core/startup.h"
#include "core/store.h"
#include "files/csdfile.h"
#include "testfiles.h"

namespace scc {
namespace {
namespace fs = std::filesystem;
using test::names;
using test::readBytes;
using test::writeBytes;

std::unique_ptr<Store> freshStore()
{
    auto st = makeStore();
    initialiseStore(*st);
    return st;
}

// A setup with something in every section.
std::string fullSetup()
{
    auto st = freshStore();
    st->AckCheck = 1;
    st->IdCont = 1;
    for (int c = 1; c <= kCameras; ++c) {
        st->CamInfo[c][0] = "T" + std::to_string(c);
        st->CamInfo[c][1] = std::to_string(c * 11);
        st->ScnNo[c] = static_cast<std::int16_t>(1 + c % 4);
        for (int k = 1; k <= 18; ++k)
            for (int s = 1; s <= kScenes; ++s)
                st->MainData[k][c][s] = numText(k - c + s);
    }
    st->FScnData[0][0][0] = " 2";
    st->FScnData[1][0][0] = "2010FC";
    st->FScnData[2][0][0] = "3040";
    st->FuncData[0][0] = " 1";
    st->FuncData[1][0] = "2011FC";
    for (int c = 1; c <= kCameras; ++c) {
        for (int s = 1; s <= kScenes; ++s) {
            st->FScnData[1][c][s] = "0" + std::to_string(s);
            st->FScnData[2][c][s] = numText(-c * s);
        }
        st->FuncData[1][c] = "0" + std::to_string(c);
    }
    return csdText(*st);
}

class SetupFileFaults : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("scc_faults_" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "_" +
               info->name());
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
};

#ifdef __linux__
// A file that opens but fails when read (here a file of the kernel's that
// answers every read with an I/O error, as a bad sector or a vanished share
// would): nothing is read, the store is as it was, and the reason is the
// system's. It used to end the program with an uncaught exception.
TEST_F(SetupFileFaults, AFileThatFailsWhileItIsReadIsNotRead)
{
    if (!fs::exists("/proc/self/mem"))
        GTEST_SKIP() << "no file here that fails when read";
    auto st = freshStore();
    const std::string before = csdText(*st);
    const CsdLoadResult r = CsdLoad(*st, "/proc/self/mem");
    EXPECT_FALSE(r.opened);
    EXPECT_EQ(r.reason, std::generic_category().message(EIO));
    EXPECT_EQ(csdText(*st), before);
}
#endif

// Every line of a full setup broken in turn, several ways: the reader keeps
// going or stops at that line, never elsewhere; the store stays within its
// tables; and what it read is saved and opens again as the same setup.
TEST_F(SetupFileFaults, EachLineMalformedInTurn)
{
    const std::string good = fullSetup();
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < good.size();) {
        const std::size_t end = good.find("\r\n", at);
        lines.push_back(good.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_GT(lines.size(), 30u);
    // clang-format off
    const std::vector<std::pair<const char *, std::string (*)(const std::string &)>> breaks = {
        {"cut in half", [](const std::string &l) { return l.substr(0, l.size() / 2); }},
        {"emptied", [](const std::string &) { return std::string(); }},
        {"without its key", [](const std::string &l) {
             const auto eq = l.find('=');
             return eq == std::string::npos ? l.substr(1) : l.substr(eq + 1);
         }},
        {"binary", [](const std::string &l) { return std::string("\xff\x00\x01|,=[", 7) + l; }},
        {"a lone CR inside", [](const std::string &l) { return l.substr(0, 3) + "\r" + l.substr(3); }},
        {"a stray header", [](const std::string &l) { return "[" + l; }},
        {"huge", [](const std::string &l) { return l + std::string(1 << 20, ','); }},
    };
    // clang-format on
    const fs::path in = dir / "in.csd", out = dir / "out.csd";
    int stops = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        for (const auto &[how, broken] : breaks) {
            SCOPED_TRACE("line " + std::to_string(n + 1) + " " + how);
            std::string text;
            for (std::size_t k = 0; k < lines.size(); ++k)
                text += (k == n ? broken(lines[k]) : lines[k]) + "\r\n";
            writeBytes(in, text);

            auto first = freshStore();
            const CsdLoadResult r = CsdLoad(*first, in.string());
            ASSERT_TRUE(r.opened) << r.reason;
            // Only the broken line can stop the reading; a lone CR makes two
            // lines of it.
            EXPECT_TRUE(r.stoppedAtLine == 0 || r.stoppedAtLine == static_cast<int>(n) + 1 ||
                        r.stoppedAtLine == static_cast<int>(n) + 2)
                << r.stoppedAtLine;
            stops += r.stoppedAtLine > 0;
            EXPECT_TRUE(first->AckCheck == 0 || first->AckCheck == 1);
            EXPECT_TRUE(first->IdCont == 0 || first->IdCont == 1);
            for (int c = 1; c <= kCameras; ++c)
                EXPECT_TRUE(first->ScnNo[c] >= 1 && first->ScnNo[c] <= kScenes);
            EXPECT_LE(intValue(first->FScnData[0][0][0]), kDirectory);
            EXPECT_LE(intValue(first->FuncData[0][0]), kDirectory);

            ASSERT_TRUE(CsdSave(*first, out.string()).ok);
            auto second = freshStore();
            const CsdLoadResult again = CsdLoad(*second, out.string());
            EXPECT_TRUE(again.opened && again.stoppedAtLine == 0);
            EXPECT_EQ(csdText(*second), csdText(*first));
        }
    }
    EXPECT_GT(stops, 0);  // the cases reach the early stops too
}

#ifndef _WIN32
// A save into a folder that cannot be written: refused with the system's
// reason, the old file byte for byte, nothing added. An ordinary user meets a
// folder without write permission; root, for whom permissions do not hold, a
// read-only file system where one can be mounted.
TEST_F(SetupFileFaults, ASaveIntoAReadOnlyFolderKeepsTheOldFile)
{
    const fs::path folder = dir / "ro";
    fs::create_directory(folder);
    const std::string old = fullSetup();
    int expected = EACCES;
    bool mounted = false;
    if (::geteuid() == 0) {
        const std::string path = folder.string();
        if (std::system(("mount -t tmpfs -o size=64k tmpfs '" + path + "' 2>/dev/null").c_str()) !=
            0)
            GTEST_SKIP() << "cannot mount a read-only file system here";
        mounted = true;
        writeBytes(folder / "setup.csd", old);
        if (std::system(("mount -o remount,ro '" + path + "' 2>/dev/null").c_str()) != 0) {
            [[maybe_unused]] const int umounted = std::system(("umount '" + path + "'").c_str());
            GTEST_SKIP() << "cannot make the file system read-only";
        }
        expected = EROFS;
    } else {
        writeBytes(folder / "setup.csd", old);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }

    auto st = freshStore();
    st->CamInfo[1][0] = "NEW";
    const CsdSaveResult r = CsdSave(*st, (folder / "setup.csd").string());
    const CsdSaveResult fresh = CsdSave(*st, (folder / "other.csd").string());
    const std::string kept = readBytes(folder / "setup.csd");
    const auto left = names(folder);
    if (mounted) {
        [[maybe_unused]] const int umounted =
            std::system(("umount '" + folder.string() + "'").c_str());
    }

    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, std::generic_category().message(expected));
    EXPECT_FALSE(fresh.ok);
    EXPECT_EQ(fresh.reason, std::generic_category().message(expected));
    EXPECT_EQ(kept, old);
    EXPECT_EQ(left, std::set<std::string>{"setup.csd"});
}
#endif

}  // namespace
}  // namespace scc
