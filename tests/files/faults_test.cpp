// A folder of broken function list files loaded together: truncated, binary,
// huge, over every limit, and one that fails when read. Nothing crashes, every
// count stays in its table, a huge line never reaches the store, and the
// operator gets at most one box per file and kind of message.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <sstream>

#include "core/numform.h"
#include "core/store.h"
#include "fakes.h"
#include "files/fclfiles.h"

using namespace scc;
using namespace scc::test;

namespace {

std::string overLimits()
{
    std::ostringstream f;
    f << "[camera type]\nCODE=OVR\n[function menu]\n";
    for (int fn = 1; fn <= 25; ++fn) {
        f << "FS=Function " << fn << "\n";
        for (int i = 1; i <= 15; ++i) {
            f << "M Item " << i << "=2" << fn << "_" << i << "FE\n";
            for (int p = 1; p <= 25; ++p)
                f << "+ P" << p << "=" << hex2(p) << "\n";
        }
    }
    f << "[variable shutter]\n";
    for (int h = 1; h <= 400; ++h)
        f << "S 1/" << h << "=" << h << "\n";
    return f.str();
}

}  // namespace

TEST(FclFaults, AFolderOfBrokenFilesLoadsWithOneBoxPerFileAndKind)
{
    TempDir dir;
    // Truncated in the middle of a line, without its line end.
    {
        std::vector<std::string> lines;
        ASSERT_TRUE(readLines(std::string(SCC_SOURCE_DIR) + "/data/types/sc200.fcl", lines));
        std::string text;
        for (const auto &line : lines)
            text += line + "\r\n";
        const std::size_t cut = text.size() * 3 / 5;
        text = "[camera type]\r\nCODE=TRU\r\n" + text.substr(0, cut) + "M Half=20";
        dir.write("truncated.fcl", text);
    }
    // Binary after its header.
    {
        std::mt19937 random(7);
        std::string text = "[camera type]\nCODE=BIN\n[function menu]\n";
        for (int k = 0; k < 65536; ++k)
            text += static_cast<char>(random() & 0xFF);
        dir.write("binary.fcl", text);
    }
    // Huge: a 20 MB note, 10 MB of comment lines, then one good function.
    {
        std::string text = "[camera type]\nCODE=HUG\nNOTE=" + std::string(20 << 20, 'n') + "\n";
        text.reserve(text.size() + (10 << 20) + 100);
        text += "[function menu]\n";
        while (text.size() < (30u << 20))
            text += "; a comment line of the kind people write\n";
        text += "F=Kept\nM Kept item=2008FE\n+ ON=01\n";
        dir.write("huge.fcl", text);
    }
    dir.write("over.fcl", overLimits());
#ifdef __linux__
    // Listed as a file, fails when read.
    if (std::filesystem::exists("/proc/self/mem"))
        std::filesystem::create_symlink("/proc/self/mem", dir.str() + "/unreadable.fcl");
#endif

    auto st = makeStore();
    RecordingNotifier ui;
    FclFiles files(*st, ui, dir.str());
    files.FclListSet();
    const std::vector<std::string> types{"BIN", "HUG", "OVR", "TRU", ""};
    for (int c = 1; c <= kCameras; ++c)
        st->CamInfo[c][0] = c <= static_cast<int>(types.size()) ? types[c - 1] : "";
    st->CamInfo[6][0] = "OVR";  // the same file for a second camera costs no box more
    for (int reload = 1; reload <= 2; ++reload) {
        SCOPED_TRACE("reload " + std::to_string(reload));
        ui.shown.clear();
        ui.details.clear();
        files.reload();

        // At most one box per file and kind: the informative text names the file.
        std::map<std::pair<std::string, std::string>, int> boxes;
        for (std::size_t k = 0; k < ui.shown.size(); ++k) {
            const std::string &detail = ui.details[k];
            const std::string file =
                detail.rfind("In ", 0) == 0 ? detail.substr(3, detail.find(',') - 3) : detail;
            const int seen = ++boxes[std::make_pair(ui.shown[k].second, file)];
            EXPECT_EQ(seen, 1) << ui.shown[k].second << " / " << file;
        }
        EXPECT_EQ(boxes.count({"Number of the Function List is exceeding 20", "over.fcl"}), 1u);
        EXPECT_EQ(boxes.count({"Number of the Item List is exceeding 12", "over.fcl"}), 1u);
        EXPECT_EQ(boxes.count({"Number of the Item Parameter is exceeding 20", "over.fcl"}), 1u);
        EXPECT_EQ(boxes.count({"Number of the Variable Shutter Data is exceeding 350", "over.fcl"}),
                  1u);
        EXPECT_EQ(boxes.count({kLinesNotLoaded, "binary.fcl"}), 1u);

        for (int d = 1; d <= countOf(st->FclFile[0], kSlots); ++d) {
            EXPECT_LE(intValue(st->FuncList[d][0][0]), kFunctions);
            EXPECT_LE(intValue(st->ShtData[d][0][0]), kShutter);
            for (int f = 0; f <= kFunctions; ++f) {
                EXPECT_LE(intValue(st->ItemList[d][f][0][0]), kItems);
                for (int i = 0; i <= kItems; ++i)
                    EXPECT_LE(intValue(st->ItemParam[d][f][i][0][0]), kParams);
            }
        }
        EXPECT_LE(intValue(st->FScnData[0][0][0]), kDirectory);

        // The huge file: its note was never read, its good function is there.
        const int huge = st->slotOf(2);
        ASSERT_GE(huge, 1);
        EXPECT_EQ(st->FuncList[huge][0][0], " 1");
        EXPECT_EQ(st->ItemList[huge][1][1][2], "2008FE");
        // The over-limit file fills its tables to the limits.
        const int over = st->slotOf(3);
        EXPECT_EQ(st->FuncList[over][0][0], " 20");
        EXPECT_EQ(st->ItemList[over][20][0][0], " 12");
        EXPECT_EQ(st->ItemParam[over][20][12][0][0], " 20");
        EXPECT_EQ(st->ShtData[over][0][0], " 350");
    }
    for (int n = 1; n <= countOf(st->FclList[0][1], kCatalogue); ++n)
        EXPECT_LE(st->FclList[n][2].size(), kLongestLine) << st->FclList[n][1];
}
