// The reply dispatcher and the main decoders: the stored values, what the panel
// is asked to show, and that the gate is closed while it is shown and given back
// as it was found after.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/startup.h"
#include "link/frame.h"
#include "protocol/dispatcher.h"
#include "protocol/mainreplies.h"
#include "recorders.h"

using namespace scc;
using test::RecordingPanel;
using test::RecordingSink;

namespace {

TEST(MaskField, TakesTheFreeBitsOfTheMaskDown)
{
    // clang-format off
    struct { const char *data, *mask, *expected; } rows[] = {
        {"01", "FE", " 1"}, {"10", "EF", " 1"}, {"09", "F3", " 2"}, {"09", "FC", " 1"},
        {"03", "F8", " 3"}, {"FF", "F8", " 7"}, {"40", "9F", " 2"}, {"4A", "BF", " 1"},
        {"4A", "FC", " 2"}, {"4A", "F3", " 2"}, {"08", "F1", " 4"}, {"00", "E0", " 0"},
        {"1F", "E0", " 31"}, {"FF", "FF", " 0"}, {"", "FE", " 0"}, {"FF", "00", " 255"},
        // A mask with a gap: the field runs from the lowest free bit over as many
        // bits as are free (5A: bits 1, 3, 4, 6 free; shift 1, four bits).
        {"FF", "A5", " 15"},
    };
    // clang-format on
    for (const auto &r : rows)
        EXPECT_EQ(RecM_Regen1(r.data, r.mask), r.expected) << r.data << "/" << r.mask;
}

class Decoders : public ::testing::Test {
protected:
    void SetUp() override
    {
        st = makeStore();
        initialiseStore(*st);
        st->CamNo = 3;
        panel = std::make_unique<RecordingPanel>(*st);
    }
    std::string live(int key) const { return st->MainData[key][3][0]; }
    void mode(const char *d1, const char *d2, const char *d3)
    {
        RecModeMain(*st, *panel, st->CamNo, d1, d2, d3);
    }
    bool gateClosedThroughout() const
    {
        for (int g : panel->gate)
            if (g != 0)
                return false;
        return true;
    }

    std::unique_ptr<Store> st;
    std::unique_ptr<RecordingPanel> panel;
};

TEST_F(Decoders, ModeRepliesStoreSelectAndRedrawTheGainLabels)
{
    struct Row {
        const char *d2, *d3;
        int key;
        const char *stored;
        std::vector<std::string> calls;
    } rows[] = {
        {"08", "01", kBar, " 1", {"select Bar 1", "PGainDsp"}},
        {"02", "10", kDtl, " 1", {"select Dtl 1", "PGainDsp"}},
        {"05", "01", kSht, " 1", {"select Sht 1", "PGainDsp"}},
        {"00", "03", kFilter, " 3", {"FilterDsp", "PGainDsp"}},
        {"0F", "04", kMonsel, " 4", {"select Monsel 4", "PGainDsp"}},
        {"0F", "00", kMonsel, "16", {"select Monsel 16", "PGainDsp"}},
        {"0F", "08", kMonsel, " 8", {"select Monsel 8", "PGainDsp"}},
        {"0F", "01", kMonsel, " 1", {"select Monsel 1", "PGainDsp"}},
    };
    for (const Row &r : rows) {
        panel->calls.clear();
        panel->gate.clear();
        st->EventEnable = 1;
        mode("22", r.d2, r.d3);
        EXPECT_EQ(live(r.key), r.stored) << r.d2 << " " << r.d3;
        EXPECT_EQ(panel->calls, r.calls) << r.d2 << " " << r.d3;
        EXPECT_TRUE(gateClosedThroughout());
        EXPECT_EQ(st->EventEnable, 1);
    }
}

TEST_F(Decoders, WhiteAndIrisShareRegister04)
{
    mode("22", "04", "09");
    EXPECT_EQ(live(kWhite), " 2");
    EXPECT_EQ(live(kIris), " 1");
    EXPECT_EQ(panel->calls,
              (std::vector<std::string>{"select White 2", "select Iris 1", "PGainDsp"}));
}

TEST_F(Decoders, TallyReply)
{
    mode("22", "03", "01");
    EXPECT_EQ(st->TallyOn, 1);
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"TallyDsp", "PGainDsp"}));
    mode("22", "03", "FE");
    EXPECT_EQ(st->TallyOn, 0);
}

TEST_F(Decoders, GainReplyFollowsTheGainScheme)
{
    struct Row {
        int scheme;
        const char *d1, *d2, *d3;
        const char *gain, *low, *mid, *high;  // expected; "-" = untouched
    } rows[] = {
        {0, "22", "01", "40", "0", " 1", "-", "-"},   {0, "22", "01", "00", "0", " 0", "-", "-"},
        {0, "22", "01", "02", "1", "-", " 1", "-"},   {0, "22", "01", "03", "1", "-", " 2", "-"},
        {0, "22", "01", "08", "2", "-", "-", " 2"},   {0, "22", "01", "04", "2", "-", "-", " 0"},
        {0, "22", "01", "05", "-", "-", "-", "-"},    {0, "22", "01", "0F", "-", "-", "-", "-"},
        {1, "22", "01", "40", " 2", "-", "-", "-"},   {2, "22", "01", "40", "-", "-", "-", "-"},
        {1, "2A", "06", "11", "-", "-", " 17", "-"},  {2, "2A", "07", "18", "-", "-", "-", " 24"},
        {3, "2A", "06", "11", "-", "-", "-", "-"},    {2, "2A", "12", "08", " 2", "-", "-", "-"},
        {3, "2A", "12", "04", " 1", "-", "-", "-"},   {1, "2A", "12", "08", "-", "-", "-", "-"},
        {3, "2A", "13", "4A", "-", " 1", " 2", " 2"}, {1, "2A", "13", "4A", "-", "-", "-", "-"},
        {3, "2A", "99", "4A", "-", "-", "-", "-"},
    };
    for (const Row &r : rows) {
        SetUp();
        st->CamInfo[3][3] = " 2";
        st->FormCtlGain[2] = static_cast<std::int16_t>(r.scheme);
        for (int k : {kGain, kLow, kMid, kHigh})
            st->MainData[k][3][0] = "-";
        mode(r.d1, r.d2, r.d3);
        const std::string at =
            std::string(r.d1) + " " + r.d2 + " " + r.d3 + " scheme " + std::to_string(r.scheme);
        EXPECT_EQ(live(kGain), r.gain) << at;
        EXPECT_EQ(live(kLow), r.low) << at;
        EXPECT_EQ(live(kMid), r.mid) << at;
        EXPECT_EQ(live(kHigh), r.high) << at;
        // A reported range is shown on the GAIN group too (the gate is closed).
        std::vector<std::string> calls{"PGainDsp"};
        if (std::string(r.gain) != "-")
            calls.insert(calls.begin(), "select Gain " + std::to_string(std::stoi(r.gain)));
        EXPECT_EQ(panel->calls, calls) << at;
        EXPECT_EQ(st->EventEnable, 1);
    }
}

TEST_F(Decoders, AnalogRepliesMoveTheBarAndBox)
{
    struct Row {
        const char *d1, *d2, *d3;
        int iris;  // iris mode
        int key;
        const char *stored;  // "-" = untouched
        std::vector<std::string> calls;
    } rows[] = {
        {"32", "2B", "0C", 0, kAMblk, " 12", {"level Mblk 12", "box Mblk 12"}},
        {"32", "18", "FF", 0, kARGain, "-1", {"level RGain -1", "box RGain -1"}},
        {"32", "18", "80", 0, kARGain, "-128", {"level RGain -128", "box RGain -128"}},
        {"32", "18", "7F", 0, kARGain, " 127", {"level RGain 127", "box RGain 127"}},
        {"32", "1A", "01", 0, kABGain, " 1", {"level BGain 1", "box BGain 1"}},
        {"32", "21", "02", 0, kARBlk, " 2", {"level RBlk 2", "box RBlk 2"}},
        {"32", "23", "FE", 0, kABBlk, "-2", {"level BBlk -2", "box BBlk -2"}},
        {"32", "2C", "", 0, kADtl, " 0", {"level Dtl 0", "box Dtl 0"}},
        {"32", "2E", "10", 1, kAIris, " 16", {"level Iris 16", "box Iris 16"}},
        {"32", "2E", "10", 2, kAIris, "-", {}},
        {"32", "2E", "10", 0, kAIris, "-", {}},
        {"32", "39", "10", 2, kAIris, " 16", {"level Iris 16", "box Iris 16"}},
        {"32", "39", "10", 1, kAIris, "-", {}},
        {"3A", "2B", "0C", 0, kAMblk, "-", {}},
        {"32", "99", "0C", 0, kAMblk, "-", {}},
    };
    for (const Row &r : rows) {
        SetUp();
        st->MainData[kIris][3][0] = std::string(" ") + std::to_string(r.iris);
        st->MainData[r.key][3][0] = "-";
        st->EventEnable = 1;
        RecAnalogMain(*st, *panel, st->CamNo, r.d1, r.d2, r.d3);
        const std::string at = std::string(r.d1) + " " + r.d2 + " " + r.d3;
        EXPECT_EQ(live(r.key), r.stored) << at;
        EXPECT_EQ(panel->calls, r.calls) << at;
        EXPECT_TRUE(gateClosedThroughout()) << at;
        EXPECT_EQ(st->EventEnable, 1) << at;
    }
}

TEST_F(Decoders, ARefreshThatHasClosedTheGateFindsItClosedAfterAReply)
{
    st->EventEnable = 0;
    mode("22", "08", "01");
    RecAnalogMain(*st, *panel, st->CamNo, "32", "2B", "0C");
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"select Bar 1", "PGainDsp", "level Mblk 12",
                                                      "box Mblk 12"}));
    EXPECT_TRUE(gateClosedThroughout());
    EXPECT_EQ(st->EventEnable, 0);
}

// Builds a reply frame with its checksum.
Bytes reply(std::initializer_list<std::uint8_t> data) { return test::replyFrame(data); }

TEST(DataTexts, TwoUpperCaseDigitsPerDataByteAtMostTen)
{
    const Bytes p = reply({0x22, 0x0a, 0x01});
    const DataTexts d = dataTexts(p, static_cast<int>(p.size()));
    EXPECT_EQ(d[1], "22");
    EXPECT_EQ(d[2], "0A");
    EXPECT_EQ(d[3], "01");
    EXPECT_EQ(d[4], "");
    const Bytes longer = reply({0x32, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const DataTexts e = dataTexts(longer, static_cast<int>(longer.size()));
    EXPECT_EQ(e[10], "09");
}

class Dispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        st = makeStore();
        initialiseStore(*st);
        panel = std::make_unique<RecordingPanel>(*st);
        autoMessage = std::make_unique<AutoMessage>(*st, sink);
        dispatcher = std::make_unique<Dispatcher>(*st, *panel, *autoMessage);
    }
    void feed(const Bytes &p) { dispatcher->RecCmd(p, static_cast<int>(p.size())); }

    std::unique_ptr<Store> st;
    RecordingSink sink;
    std::unique_ptr<RecordingPanel> panel;
    std::unique_ptr<AutoMessage> autoMessage;
    std::unique_ptr<Dispatcher> dispatcher;
};

TEST_F(Dispatch, RoutesByTheCommandByte)
{
    feed(reply({0x22, 0x08, 0x01}));
    EXPECT_EQ(st->MainData[kBar][1][0], " 1");
    feed(reply({0x32, 0x2B, 0xFB, 0x00}));
    EXPECT_EQ(st->MainData[kAMblk][1][0], "-5");
    feed(reply({0x40, 0x10, 0x01}));
    EXPECT_EQ(st->AutoTimer, 3);
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"select Bar 1", "PGainDsp", "level Mblk -5",
                                                      "box Mblk -5"}));
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(Dispatch, IgnoresOtherCommandBytes)
{
    st->EventEnable = 0;
    for (std::uint8_t command : {0x12, 0x23, 0x41, 0x00})
        feed(reply({command, 0x08, 0x01}));
    EXPECT_TRUE(panel->calls.empty());
    EXPECT_EQ(st->MainData[kBar][1][0], "");
    EXPECT_EQ(st->AutoTimer, 0);
    EXPECT_EQ(st->EventEnable, 0);
}

TEST_F(Dispatch, AReportNoRequestAskedForIsTakenForTheSelectedCamera)
{
    st->CamNo = 5;
    feed(reply({0x22, 0x05, 0x01}));
    EXPECT_EQ(st->MainData[kSht][5][0], " 1");
    EXPECT_EQ(st->MainData[kSht][1][0], "");
}

TEST_F(Dispatch, AReplyLandsOnTheCameraItsRequestWasFramedFor)
{
    // Camera 2 has gain scheme 1 and iris REMOTE; camera 5, selected, has no
    // type (scheme 0) and iris AUTO. The requests went out addressed, with the
    // acknowledge prefix, for camera 2.
    st->CamInfo[2][3] = " 1";
    st->FormCtlGain[1] = 1;
    st->MainData[kIris][2][0] = " 1";
    st->MainData[kIris][5][0] = " 2";
    st->IdCont = 1;
    st->AckCheck = 1;
    st->CamInfo[2][1] = "2";
    st->CamNo = 2;
    for (const char *hex : {"2308", "2301", "332E"}) {
        Bytes packet;
        ASSERT_EQ(framePacket(*st, hex, packet), FrameResult::Ok);
        dispatcher->noteSent(packet, 2);
    }
    st->CamNo = 5;
    feed(reply({0x22, 0x08, 0x01}));
    feed(reply({0x22, 0x01, 0x40}));
    feed(reply({0x32, 0x2E, 0x10}));
    EXPECT_EQ(st->MainData[kBar][2][0], " 1");
    EXPECT_EQ(st->MainData[kGain][2][0], " 2") << "camera 2's gain scheme decodes it";
    EXPECT_EQ(st->MainData[kAIris][2][0], " 16") << "camera 2's iris mode lets it in";
    for (int k : {kBar, kGain, kAIris})
        EXPECT_EQ(st->MainData[k][5][0], "") << k;
    EXPECT_TRUE(panel->calls.empty()) << "the panel shows camera 5: " << panel->calls.front();
    EXPECT_EQ(st->EventEnable, 1);

    // A tally report nobody asked for still lights the selected camera's lamp.
    feed(reply({0x22, 0x03, 0x01}));
    EXPECT_EQ(st->TallyOn, 1);
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"TallyDsp", "PGainDsp"}));

    // Once camera 2 is selected its replies are shown as they come; a later
    // request for the register to GROUP takes its replies over.
    panel->calls.clear();
    st->CamNo = 2;
    feed(reply({0x22, 0x08, 0x00}));
    EXPECT_EQ(st->MainData[kBar][2][0], " 0");
    EXPECT_EQ(panel->calls, (std::vector<std::string>{"select Bar 0", "PGainDsp"}));
    dispatcher->noteSent(test::replyFrame({0x23, 0x08}), 0);
    // Set commands ask for nothing and change no owner.
    dispatcher->noteSent(test::replyFrame({0x20, 0x08, 0x01, 0xFE}), 3);
    EXPECT_EQ(dispatcher->replyCamera(0x22, 0x08), 0);
    feed(reply({0x22, 0x08, 0x01}));
    EXPECT_EQ(st->MainData[kBar][0][0], " 1");
    EXPECT_EQ(st->MainData[kBar][2][0], " 0");
    EXPECT_EQ(dispatcher->replyCamera(0x2A, 0x08), 2) << "nobody asked: the selected camera";
    EXPECT_EQ(dispatcher->replyCamera(0x22, 0x08), 2) << "answered: a further report is nobody's";
}

TEST_F(Dispatch, EachRequestIsAnsweredOnce)
{
    // Camera 3 asks for register 04 twice (two of its items live there) and for
    // the filter position once, that request answered with NAK and written
    // again. Camera 5 is selected when the replies come.
    dispatcher->noteSent(test::replyFrame({0x23, 0x04}), 3);
    dispatcher->noteSent(test::replyFrame({0x23, 0x04}), 3);
    dispatcher->noteSent(test::replyFrame({0x23, 0x00}), 3);
    dispatcher->noteSent(test::replyFrame({0x23, 0x00}), 3, true);
    // Its request for the shutter got no acknowledge and was given up.
    dispatcher->noteSent(test::replyFrame({0x23, 0x05}), 3);
    dispatcher->noteGivenUp(test::replyFrame({0x23, 0x05}), 3);
    st->CamNo = 5;
    feed(reply({0x22, 0x04, 0x09}));
    feed(reply({0x22, 0x04, 0x09}));
    feed(reply({0x22, 0x00, 0x01}));
    EXPECT_EQ(st->MainData[kWhite][3][0], " 2");
    EXPECT_EQ(st->MainData[kFilter][3][0], " 1");
    EXPECT_EQ(st->MainData[kWhite][5][0], "");
    EXPECT_EQ(st->MainData[kFilter][5][0], "");
    // What comes after the answers is nobody's answer: a camera's own report
    // (the filter position after a step pulse) belongs to the selected camera.
    feed(reply({0x22, 0x04, 0x05}));
    feed(reply({0x22, 0x00, 0x02}));
    feed(reply({0x22, 0x05, 0x01}));
    EXPECT_EQ(st->MainData[kWhite][5][0], " 1");
    EXPECT_EQ(st->MainData[kFilter][5][0], " 2");
    EXPECT_EQ(st->MainData[kSht][5][0], " 1");
    EXPECT_EQ(st->MainData[kSht][3][0], "");
    EXPECT_EQ(st->MainData[kWhite][3][0], " 2");
    EXPECT_EQ(st->MainData[kFilter][3][0], " 1");
}

// Requests that no camera answers are owed nothing, so the filter position a
// camera reports later is not taken for them; the start of a step pulse asks
// for that report.
TEST_F(Dispatch, NothingIsOwedForWhatNoCameraAnswers)
{
    const Bytes filterRequest = test::replyFrame({0x23, 0x00});
    const Bytes detailRequest = test::replyFrame({0x23, 0x02});
    Bytes rejected = test::replyFrame({0x22, 0x00, 0x01});
    rejected.back() ^= 0xA5;
    st->CamNo = 5;
    struct Case {
        const char *what;
        std::function<void()> run;
        int filterReportFor;  // the camera the next 22 00 is taken for
    };
    // clang-format off
    const Case cases[] = {
        {"sent with the acknowledge prefix", [&] { dispatcher->noteSent(filterRequest, 3, false, true); }, 5},
        {"its reply rejected, the answer wait ran out",
         [&] {
             dispatcher->noteSent(filterRequest, 3);
             dispatcher->noteRejected(rejected, static_cast<int>(rejected.size()));
             dispatcher->noteAnswerLost();
         },
         5},
        {"its reply rejected, then another reply came",
         [&] {
             dispatcher->noteSent(filterRequest, 3);
             dispatcher->noteSent(detailRequest, 3);
             dispatcher->noteRejected(rejected, static_cast<int>(rejected.size()));
             dispatcher->noteRejected(rejected, static_cast<int>(rejected.size()));
             feed(reply({0x22, 0x02, 0x10}));
             EXPECT_EQ(st->MainData[kDtl][3][0], " 1");
         },
         5},
        {"its reply rejected, then repeated whole",
         [&] {
             dispatcher->noteSent(filterRequest, 3);
             dispatcher->noteSent(filterRequest, 3);
             dispatcher->noteSent(detailRequest, 3);
             dispatcher->noteRejected(rejected, static_cast<int>(rejected.size()));
             feed(reply({0x22, 0x00, 0x01}));
             feed(reply({0x22, 0x02, 0x10}));
             EXPECT_EQ(st->MainData[kFilter][3][0], " 1");
             EXPECT_EQ(st->MainData[kDtl][3][0], " 1");
         },
         3},
        {"a step pulse started", [&] { dispatcher->noteSent(test::replyFrame({0x20, 0x14, 0x01, 0xFE}), 4); }, 4},
        {"a step pulse ended", [&] { dispatcher->noteSent(test::replyFrame({0x20, 0x14, 0x00, 0xFE}), 4); }, 5},
        {"a step pulse with the prefix",
         [&] { dispatcher->noteSent(test::replyFrame({0x20, 0x14, 0x01, 0xFE}), 4, false, true); }, 5},
        {"a step pulse given up",
         [&] {
             dispatcher->noteSent(test::replyFrame({0x20, 0x14, 0x01, 0xFE}), 4);
             dispatcher->noteGivenUp(test::replyFrame({0x20, 0x14, 0x01, 0xFE}), 4);
         },
         5},
    };
    // clang-format on
    for (const Case &c : cases) {
        dispatcher->forgetRequests();
        for (int cam : {3, 4, 5})
            for (int k : {kFilter, kDtl})
                st->MainData[k][cam][0].clear();
        c.run();
        EXPECT_EQ(dispatcher->replyCamera(0x22, 0x00), c.filterReportFor) << c.what;
        feed(reply({0x22, 0x00, 0x02}));
        EXPECT_EQ(st->MainData[kFilter][c.filterReportFor][0], " 2") << c.what;
    }
}

}  // namespace
