// The sample camera types of data/types, loaded by the program's own loader:
// they load without a message, together cover every panel variant and item
// kind, and every item's code works against the simulated cameras (its read
// request is answered with a value the item can show, and what it sends is what
// the camera reports back).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/numform.h"
#include "core/store.h"
#include "testdoubles.h"
#include "files/fclfiles.h"
#include "link/frame.h"
#include "sim/simline.h"

using namespace scc;

namespace {

struct SampleTypes : ::testing::Test {
    SampleTypes() : st(makeStore()), files(*st, ui, std::string(SCC_SOURCE_DIR) + "/data/types")
    {
        files.FclListSet();
        const int n = countOf(st->FclList[0][1], kCatalogue);
        for (int i = 1; i <= n && i <= kCameras; ++i)
            st->CamInfo[i][0] = st->FclList[i][0];
        files.reload();
    }
    int slots() const { return countOf(st->FclFile[0], kSlots); }

    std::unique_ptr<Store> st;
    test::RecordingNotifier ui;
    FclFiles files;
};

// One command to the camera, its reply acknowledged; returns the reply's data.
Bytes talk(SimLine &line, const std::string &cmdHex)
{
    static std::unique_ptr<Store> framing = makeStore();
    Bytes packet;
    EXPECT_EQ(framePacket(*framing, cmdHex, packet), FrameResult::Ok) << cmdHex;
    line.write(packet);
    line.advance(60);
    Bytes got = line.read();
    if (line.replyOutstanding()) {
        line.write(Bytes{ACK});
        line.advance(10);
    }
    EXPECT_FALSE(got.empty() || got[0] != ACK) << cmdHex << " not acknowledged";
    if (got.size() > 1)
        return Bytes(got.begin() + 3, got.end() - 2);
    return {};
}

// The read request of an item, as the bulk read forms it.
std::string request(const std::string &kind, const std::string &code)
{
    const std::string h = hex2(hexValue(code.substr(0, 2)) + 3);
    return kind == "M" ? h + code.substr(2, 2) : h + code.substr(2);
}

TEST_F(SampleTypes, LoadInNameOrderWithoutMessages)
{
    ASSERT_EQ(st->FclList[0][1], " 4");
    const char *codes[] = {"S10", "S20", "S30", "S40"};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(st->FclList[n][0], codes[n - 1]);
        EXPECT_FALSE(st->FclList[n][2].empty()) << "NOTE of " << st->FclList[n][1];
    }
    EXPECT_EQ(slots(), 4);
    EXPECT_TRUE(ui.texts().empty()) << ui.texts().front();
}

TEST_F(SampleTypes, CoverEveryPanelVariantAndItemKind)
{
    std::set<int> gains, filters;
    bool tallyMonitorFilter1 = false;
    std::set<std::string> kinds, functionKinds;
    bool signed8 = false, unsigned8 = false, wide = false, shutterTable = false;
    for (int d = 1; d <= slots(); ++d) {
        gains.insert(st->FormCtlGain[d]);
        filters.insert(st->FormCtlFilter[d]);
        tallyMonitorFilter1 |=
            st->FormCtlTally[d] == 1 && st->FormCtlMonitor[d] == 1 && st->FormCtlFilter[d] == 1;
        bool hasS = false;
        for (int f = 1; f <= countOf(st->FuncList[d][0][0], kFunctions); ++f) {
            functionKinds.insert(st->FuncList[d][f][0]);
            for (int i = 1; i <= countOf(st->ItemList[d][f][0][0], kItems); ++i) {
                const std::string kind = st->ItemList[d][f][i][0];
                kinds.insert(kind);
                hasS |= kind == "S";
                if (kind == "A") {
                    const double size = numValue(st->ItemParam[d][f][i][1][1]);
                    const double min = numValue(st->ItemParam[d][f][i][2][1]);
                    const double max = numValue(st->ItemParam[d][f][i][3][1]);
                    signed8 |= size <= 8 && min < 0 && max <= 127;
                    unsigned8 |= size <= 8 && max > 127;
                    wide |= size > 8;
                }
            }
        }
        if (hasS) {
            EXPECT_GT(countOf(st->ShtData[d][0][0], kShutter), 0) << "slot " << d;
            shutterTable = true;
        }
    }
    EXPECT_EQ(gains, (std::set<int>{0, 1, 2, 3}));
    EXPECT_TRUE(filters.count(1) && filters.count(2));
    EXPECT_TRUE(tallyMonitorFilter1);
    EXPECT_EQ(kinds, (std::set<std::string>{"M", "A", "S", "T"}));
    EXPECT_EQ(functionKinds, (std::set<std::string>{"F", "FS"}));
    EXPECT_TRUE(signed8 && unsigned8 && wide && shutterTable);
}

TEST_F(SampleTypes, EveryItemWorksAgainstTheSimulatedCamera)
{
    for (int d = 1; d <= slots(); ++d) {
        for (int f = 1; f <= countOf(st->FuncList[d][0][0], kFunctions); ++f) {
            for (int i = 1; i <= countOf(st->ItemList[d][f][0][0], kItems); ++i) {
                const std::string kind = st->ItemList[d][f][i][0];
                const std::string code = st->ItemList[d][f][i][2];
                SCOPED_TRACE(st->FclFile[d] + ": " + st->ItemList[d][f][i][1] + " " + code);
                SimLine line({"1"});
                if (kind == "T") {
                    EXPECT_EQ(code.substr(0, 2), "40");
                    continue;
                }
                // The value the camera starts with can be shown by the item.
                const Bytes reply = talk(line, request(kind, code));
                ASSERT_GE(reply.size(), 3u);
                EXPECT_EQ(hex2(reply[0] - 2) + hex2(reply[1]), code.substr(0, 4));
                std::vector<std::string> values;
                if (kind == "M")
                    for (int p = 1; p <= countOf(st->ItemParam[d][f][i][0][0], kParams); ++p)
                        values.push_back(st->ItemParam[d][f][i][p][1]);
                if (kind == "S")
                    for (int h = 1; h <= countOf(st->ShtData[d][0][0], kShutter); ++h)
                        values.push_back(st->ShtData[d][h][1]);
                if (kind == "M" || kind == "S") {
                    const int mask =
                        kind == "M" ? static_cast<int>(hexValue(code.substr(4, 2))) : 0;
                    const std::string shown = hex2(reply[2] & ~mask);
                    EXPECT_NE(std::find(values.begin(), values.end(), shown), values.end())
                        << shown;
                    // Each value sent is the value read back.
                    for (const std::string &v : values) {
                        const std::string cmd =
                            kind == "M" ? code.substr(0, 4) + v + code.substr(4) : code + v;
                        talk(line, cmd);
                        const Bytes back = talk(line, request(kind, code));
                        ASSERT_GE(back.size(), 3u);
                        EXPECT_EQ(hex2(back[2] & ~mask), v) << cmd;
                    }
                }
                if (kind == "A") {
                    ASSERT_EQ(reply.size(), 4u);
                    const double size = numValue(st->ItemParam[d][f][i][1][1]);
                    const long long min = intValue(st->ItemParam[d][f][i][2][1]);
                    const long long max = intValue(st->ItemParam[d][f][i][3][1]);
                    const auto stored = static_cast<std::int16_t>((reply[2] << 8) | reply[3]);
                    long long setting =
                        size > 8 ? stored
                                 : (max > 127 ? reply[2] : static_cast<std::int8_t>(reply[2]));
                    EXPECT_GE(setting, min);
                    EXPECT_LE(setting, max);
                    // The top of the range goes out as the item sends it and comes back.
                    const long long top = size > 8 ? max : (max > 127 ? max - 256 : max) * 256;
                    talk(line, code + hex4(top));
                    const Bytes back = talk(line, request(kind, code));
                    ASSERT_EQ(back.size(), 4u);
                    EXPECT_EQ(static_cast<std::int16_t>((back[2] << 8) | back[3]), top);
                }
            }
        }
    }
}

}  // namespace
