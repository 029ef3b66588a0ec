#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/startup.h"
#include "core/store.h"
#include "files/fclfiles.h"
#include "funcmenu/funcmenu.h"
#include "bulk/bulk.h"
#include "link/frame.h"
#include "files/fakes.h"
#include "testdoubles.h"
#include "link/link.h"
#include "testdoubles.h"

namespace scc {
namespace {

using Texts = std::vector<std::string>;
using test::RecordingSink;

const Texts kAnalogRequests = {"3318", "331A", "3321", "3323", "332B", "332C", "332E", "3339"};

Texts concat(std::initializer_list<Texts> parts)
{
    Texts out;
    for (const Texts &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Camera 1 of type slot 1. Functions (when wanted):
//   1 "F" Plain: "M" Gamma 2010FE (OFF 00 / ON 01, stored 01), "T" Auto 4010
//   2 "FS" Scene: "A" Wide 3040 16-bit 0..1000 (stored 256 in scene 0),
//                 "S" Shutter 2A0512 over a two-entry shutter table (stored 20)
class BulkTest : public ::testing::Test {
protected:
    std::unique_ptr<Store> st = makeStore();
    RecordingSink sink;
    FuncMenu menu{*st, sink};

    void SetUp() override
    {
        initialiseStore(*st);
        st->CamInfo[1][2] = " 1";
        st->CamInfo[1][3] = " 1";
    }

    void addFunctions()
    {
        Store &s = *st;
        s.FuncList[1][0][0] = " 2";
        s.FuncList[1][1][0] = "F";
        s.FuncList[1][1][1] = "Plain";
        s.ItemList[1][1][0][0] = " 2";
        item(1, 1, "M", "Gamma", "2010FE");
        s.ItemParam[1][1][1][0][0] = " 2";
        s.ItemParam[1][1][1][1][0] = "OFF";
        s.ItemParam[1][1][1][1][1] = "00";
        s.ItemParam[1][1][1][2][0] = "ON";
        s.ItemParam[1][1][1][2][1] = "01";
        item(1, 2, "T", "Auto", "4010");
        s.FuncData[0][0] = " 2";
        s.FuncData[1][0] = "2010FE";
        s.FuncData[1][1] = "01";
        s.FuncData[2][0] = "4010";

        s.FuncList[1][2][0] = "FS";
        s.FuncList[1][2][1] = "Scene";
        s.ItemList[1][2][0][0] = " 2";
        item(2, 1, "A", "Wide", "3040");
        s.ItemParam[1][2][1][1][1] = "16";
        s.ItemParam[1][2][1][2][1] = "0";
        s.ItemParam[1][2][1][3][1] = "1000";
        s.ItemParam[1][2][1][4][1] = "1";
        item(2, 2, "S", "Shutter", "2A0512");
        s.ShtData[1][0][0] = " 2";
        s.ShtData[1][1][0] = "1/100";
        s.ShtData[1][1][1] = "10";
        s.ShtData[1][2][0] = "1/120";
        s.ShtData[1][2][1] = "20";
        s.FScnData[0][0][0] = " 2";
        s.FScnData[1][0][0] = "3040";
        s.FScnData[1][1][0] = " 256";
        s.FScnData[2][0][0] = "2A0512";
        s.FScnData[2][1][0] = "20";
    }

    void item(int f, int i, const char *kind, const char *name, const char *code)
    {
        st->ItemList[1][f][i][0] = kind;
        st->ItemList[1][f][i][1] = name;
        st->ItemList[1][f][i][2] = code;
    }

    void setLive()
    {
        const char *values[] = {nullptr, " 1",  " 1",  " 0", " 0", " 2", " 2", " 16", "-5", " 100",
                                " 3",    " 10", "-10", " 0", " 1", " 0", " 0", " 0",  " 3"};
        for (int k = 1; k <= 18; ++k)
            st->MainData[k][1][0] = values[k];
    }

    // The main list for the live values of setLive().
    static Texts mainList(bool monitor, bool filter)
    {
        Texts out = {"200801FE", "200210EF", "200500FE", "200408F3", "200402FC"};
        if (monitor)
            out.push_back("200F1000");
        Texts analog = {"302BFB00", "302E6400", "30396400", "302C0300",
                        "30180A00", "301AF600", "30210000", "30230100"};
        out.insert(out.end(), analog.begin(), analog.end());
        if (filter)
            out.push_back("200003F8");
        return out;
    }

    // Commands that a redraw of function 1 / 2 with the gate open sends.
    const Texts page1 = {"201001FE", "4010"};
    const Texts page2 = {"30400100", "2A051220"};
};

TEST_F(BulkTest, ReadAllQueuesTheFixedRequestsInOrder)
{
    st->FormCtlGain[1] = 2;
    st->FormCtlFilter[1] = 1;
    st->FormCtlMonitor[1] = 1;
    ReadAll(*st, sink);
    EXPECT_EQ(sink.sent,
              concat({{"2300", "2B12", "2B06", "2B07", "2302", "2304", "2305", "2308", "230F"},
                      kAnalogRequests}));
}

TEST_F(BulkTest, ReadAllGainRequestsFollowTheGainScheme)
{
    const struct {
        int gain;
        Texts requests;
    } cases[] = {
        {0, {"2301"}},
        {1, {"2301", "2B06", "2B07"}},
        {2, {"2B12", "2B06", "2B07"}},
        {3, {"2B12", "2B13"}},
        {4, {}},
        {-1, {}},
    };
    for (const auto &c : cases) {
        st->FormCtlGain[1] = static_cast<std::int16_t>(c.gain);
        EXPECT_EQ(readAllRequests(*st),
                  concat({c.requests, {"2302", "2304", "2305", "2308"}, kAnalogRequests}))
            << "gain scheme " << c.gain;
    }
}

TEST_F(BulkTest, ReadAllForACameraWithoutTypeUsesSlotZero)
{
    // Slot 1 would ask for the filter and monitor; camera 2 has no type.
    st->FormCtlFilter[1] = 1;
    st->FormCtlMonitor[1] = 1;
    st->FormCtlGain[1] = 3;
    addFunctions();
    st->CamNo = 2;
    EXPECT_EQ(readAllRequests(*st),
              concat({{"2301", "2302", "2304", "2305", "2308"}, kAnalogRequests}));
    st->CamNo = 0;  // GROUP
    EXPECT_EQ(readAllRequests(*st),
              concat({{"2301", "2302", "2304", "2305", "2308"}, kAnalogRequests}));
}

TEST(ItemReadRequest, FirstBytePlusThreeAndTheRegister)
{
    const struct {
        const char *kind;
        const char *code;
        const char *request;
    } cases[] = {
        {"M", "2010FE", "2310"}, {"A", "3040", "3340"}, {"S", "2A0512", "2D0512"},
        {"T", "4010", ""},       {"", "2010FE", ""},    {"m", "2010FE", ""},
        {"M", "2a10fe", "2D10"},  // lower-case code: the register is taken as written
        {"M", "0D10FE", "1010"},  // lowest first byte that still gives two digits
        {"A", "FC40", "FF40"},    // highest
        {"M", "0C10FE", ""},      // 0F: one digit, no whole bytes
        {"A", "FD40", ""},        // 100: three digits
        {"A", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(itemReadRequest(c.kind, c.code), c.request) << c.kind << " " << c.code;
}

TEST_F(BulkTest, ReadAllAddsOneRequestPerFunctionItemAfterTheFixedOnes)
{
    addFunctions();
    ReadAll(*st, sink);
    EXPECT_EQ(sink.sent, concat({{"2301", "2302", "2304", "2305", "2308"},
                                 kAnalogRequests,
                                 {"2310", "3340", "2D0512"}}));
}

TEST_F(BulkTest, MainSendSendsTheLiveValuesWhateverTheGate)
{
    setLive();
    st->EventEnable = 0;
    for (int monitor : {0, 1})
        for (int filter : {0, 1, 2}) {
            st->FormCtlMonitor[1] = static_cast<std::int16_t>(monitor);
            st->FormCtlFilter[1] = static_cast<std::int16_t>(filter);
            sink.sent.clear();
            MainSend(*st, sink);
            // Position 3 is a filter of scheme 1 only: scheme 2 shows it "NG".
            EXPECT_EQ(sink.sent, mainList(monitor > 0, filter == 1)) << monitor << filter;
        }
}

// A stored value that the panel cannot show (no option of its group, a level
// beyond the bars, a filter position without a name) is left out; the rest of
// the list is sent as usual.
TEST_F(BulkTest, MainSendLeavesOutWhatThePanelCannotShow)
{
    st->FormCtlMonitor[1] = 1;
    st->FormCtlFilter[1] = 1;
    struct Case {
        int key;
        const char *value;
        Texts left;  // the commands of the main list that are not sent
    };
    // clang-format off
    const Case cases[] = {
        {kBar, " 2", {"200801FE"}},
        {kBar, "-1", {"200801FE"}},
        {kDtl, " 2", {"200210EF"}},
        {kSht, " 1.6", {"200500FE"}},
        {kWhite, " 3", {"200408F3"}},
        {kIris, " 3", {"200402FC"}},
        {kMonsel, " 3", {"200F1000"}},
        {kAMblk, " 200", {"302BFB00"}},
        {kAMblk, " 127.6", {"302BFB00"}},
        {kAIris, "-129", {"302E6400", "30396400"}},
        {kARGain, " 1000000000000000000000", {"30180A00"}},
        {kFilter, " 4", {"200003F8"}},
        {kFilter, " 1.5", {"200003F8"}},
    };
    // clang-format on
    for (const Case &c : cases) {
        setLive();
        st->MainData[c.key][1][0] = c.value;
        Texts expected;
        for (const std::string &command : mainList(true, true))
            if (std::find(c.left.begin(), c.left.end(), command) == c.left.end())
                expected.push_back(command);
        sink.sent.clear();
        MainSend(*st, sink);
        EXPECT_EQ(sink.sent, expected) << st->MainKey[c.key] << c.value;
    }
    // At the edges of what is shown everything goes; a monitor select below 1
    // is shown, and sent, as ENCR.
    setLive();
    st->MainData[kAMblk][1][0] = " 127";
    st->MainData[kARGain][1][0] = "-128";
    st->MainData[kMonsel][1][0] = "";
    sink.sent.clear();
    MainSend(*st, sink);
    ASSERT_EQ(sink.sent.size(), mainList(true, true).size());
    EXPECT_EQ(sink.sent[5], "200F1000");
    EXPECT_EQ(sink.sent[6], "302B7F00");
    EXPECT_EQ(sink.sent[10], "30188000");
}

TEST_F(BulkTest, SendAllWithoutFunctionsSendsOnlyTheMainList)
{
    setLive();
    st->FormCtlMonitor[1] = 1;
    st->FormCtlFilter[1] = 1;
    SendAll(*st, sink, menu);
    EXPECT_EQ(sink.sent, mainList(true, true));
    EXPECT_EQ(menu.functionCount(), 0);
}

TEST_F(BulkTest, SendAllSendsEveryPageAndLeavesTheFirstFunctionShown)
{
    setLive();
    addFunctions();
    menu.FuncListDsp();
    menu.selectFunction(1);
    sink.sent.clear();
    st->EventEnable = 0;
    SendAll(*st, sink, menu);
    // Each page once, with the gate open; selecting a page sends nothing.
    EXPECT_EQ(sink.sent, concat({mainList(false, false), page1, page2}));
    EXPECT_EQ(menu.selected(), 0);
    EXPECT_EQ(menu.itemName(1), "Gamma");
    EXPECT_EQ(menu.itemValue(1), "ON");
    EXPECT_EQ(st->EventEnable, 0) << "the gate is given back as it was found";
    // The live values are sent, not changed.
    EXPECT_EQ(st->FuncData[1][1], "01");
    EXPECT_EQ(st->FScnData[1][1][0], " 256");
}

TEST_F(BulkTest, SendAllBuildsTheFunctionListWhenTheMenuHasNotShownThisCamera)
{
    setLive();
    addFunctions();  // the menu's list is still empty
    SendAll(*st, sink, menu);
    EXPECT_EQ(sink.sent, concat({mainList(false, false), page1, page2}));
    EXPECT_EQ(menu.selected(), 0);
}

TEST_F(BulkTest, PageSendSendsTheSelectedPageOrTheFirst)
{
    addFunctions();
    menu.FuncListDsp();
    st->EventEnable = 0;
    PageSend(*st, menu);
    EXPECT_EQ(sink.sent, page1);
    EXPECT_EQ(st->EventEnable, 0) << "the gate is given back as it was found";

    menu.selectFunction(1);
    sink.sent.clear();
    PageSend(*st, menu);
    EXPECT_EQ(sink.sent, page2);
    EXPECT_EQ(menu.selected(), 1);
}

}  // namespace
}  // namespace scc

namespace scc {
namespace {

// Read all for each shipped camera type: one request per "M", "A" and "S" item
// after the fixed ones, and every request frames into a packet.
TEST(BulkShippedTypes, EveryReadRequestFrames)
{
    auto st = makeStore();
    initialiseStore(*st);
    test::RecordingNotifier ui;
    FclFiles files(*st, ui, std::string(SCC_SOURCE_DIR) + "/data/types");
    files.FclListSet();
    const char *types[] = {"S10", "S20", "S30", "S40"};
    for (int c = 1; c <= 4; ++c)
        st->CamInfo[c][0] = types[c - 1];
    files.reload();
    ASSERT_TRUE(ui.shown.empty()) << ui.texts().front();

    for (int c = 1; c <= 4; ++c) {
        st->CamNo = static_cast<std::int16_t>(c);
        const int d = st->slot();
        ASSERT_GE(d, 1) << types[c - 1];
        int items = 0;
        for (int f = 1, nf = countOf(st->FuncList[d][0][0], kFunctions); f <= nf; ++f)
            for (int i = 1, ni = countOf(st->ItemList[d][f][0][0], kItems); i <= ni; ++i) {
                const std::string &kind = st->ItemList[d][f][i][0];
                items += kind == "M" || kind == "A" || kind == "S";
            }
        ASSERT_GT(items, 0) << types[c - 1];

        const Texts requests = readAllRequests(*st);
        const int fixed = 12 + (st->FormCtlFilter[d] >= 1) + (st->FormCtlMonitor[d] > 0) +
                          (st->FormCtlGain[d] == 0   ? 1
                           : st->FormCtlGain[d] == 3 ? 2
                                                     : 3);
        EXPECT_EQ(static_cast<int>(requests.size()), fixed + items) << types[c - 1];
        for (const std::string &r : requests) {
            Bytes packet;
            EXPECT_EQ(framePacket(*st, r, packet), FrameResult::Ok) << types[c - 1] << " " << r;
        }
    }
}

// Two read alls and a send all of the largest camera type, on an idle queue, are
// queued whole.
TEST(BulkLargestType, TwoReadAllsAndASendAllFitTheQueue)
{
    test::TempDir dir;
    dir.write("big.fcl", test::largestCameraType("BIG"));
    auto st = makeStore();
    initialiseStore(*st);
    test::RecordingNotifier ui;
    FclFiles files(*st, ui, dir.str());
    files.FclListSet();
    st->CamInfo[1][0] = "BIG";
    files.reload();
    ASSERT_TRUE(ui.shown.empty()) << ui.texts().front();
    ASSERT_EQ(readAllRequests(*st).size(), 257u);

    test::FakePort port;
    Link link(*st, ui);
    link.setPort(&port);
    LinkSender sender(*st, link, ui);
    FuncMenu menu(*st, sender);
    ReadAll(*st, sender);
    EXPECT_EQ(link.SendCnt(), 257);
    ReadAll(*st, sender);
    EXPECT_EQ(link.SendCnt(), 514);
    SendAll(*st, sender, menu);
    EXPECT_EQ(link.SendCnt(), 514 + 15 + 240);
    sender.endAction();
    EXPECT_EQ(link.droppedPackets(), 0);
    EXPECT_TRUE(ui.shown.empty());
    // The last request of the first read all, the last item's, is there.
    Bytes last;
    ASSERT_EQ(framePacket(*st, "23EF", last), FrameResult::Ok);
    EXPECT_EQ(link.SendBuff(257), last);
}

}  // namespace
}  // namespace scc
