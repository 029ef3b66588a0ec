// Framing a command text into a packet, and checking reply frames.
#include <gtest/gtest.h>

#include "core/store.h"
#include "testdoubles.h"
#include "linkcalls.h"
#include "link/frame.h"
#include "link/link.h"

using namespace scc;
using scc::test::RecordingNotifier;
using scc::test::FakePort;

namespace {

struct FrameCase {
    const char *name;
    int ackCheck;
    int idCont;
    int camNo;
    std::string id;  // ID of camera camNo
    std::string hex;
    FrameResult result;
    Bytes packet;
};

Bytes zeros255Packet()
{
    Bytes p{0x02, 0xFF};
    p.insert(p.end(), 255, 0x00);
    p.push_back(0x00);  // S = 0xFF, C = 0xFF00
    p.push_back(0xFF);
    return p;
}

std::vector<FrameCase> frameCases()
{
    const Bytes none;
    // clang-format off
    return {
        {"plain", 0, 0, 1, "", "400000", FrameResult::Ok, {0x02, 0x03, 0x40, 0x00, 0x00, 0xBC, 0xFF}},
        {"ack_prefix", 1, 0, 1, "", "400000", FrameResult::Ok,
         {0x06, 0x02, 0x03, 0x40, 0x00, 0x00, 0xBC, 0xFF}},
        {"id_one_char", 0, 1, 1, "5", "400000", FrameResult::Ok,
         {0x01, 0x20, 0x20, 0x35, 0x02, 0x03, 0x40, 0x00, 0x00, 0x45, 0xFF}},
        {"id_two_chars", 0, 1, 2, "12", "400000", FrameResult::Ok,
         {0x01, 0x20, 0x31, 0x32, 0x02, 0x03, 0x40, 0x00, 0x00, 0x37, 0xFF}},
        {"id_three_chars", 0, 1, 8, "ABC", "400000", FrameResult::Ok,
         {0x01, 0x41, 0x42, 0x43, 0x02, 0x03, 0x40, 0x00, 0x00, 0xF4, 0xFE}},
        {"id_four_chars_cut", 0, 1, 1, "1234", "400000", FrameResult::Ok,
         {0x01, 0x32, 0x33, 0x34, 0x02, 0x03, 0x40, 0x00, 0x00, 0x21, 0xFF}},
        // Store texts hold one byte per character (Latin-1): a character
        // outside ASCII goes out as its byte, C4 for the letter A with diaeresis.
        {"id_non_ascii", 0, 1, 1, "\xC4", "400000", FrameResult::Ok,
         {0x01, 0x20, 0x20, 0xC4, 0x02, 0x03, 0x40, 0x00, 0x00, 0xB6, 0xFE}},
        {"id_three_non_ascii", 0, 1, 1, "\xC4\xD6\xDC", "400000", FrameResult::Ok,
         {0x01, 0xC4, 0xD6, 0xDC, 0x02, 0x03, 0x40, 0x00, 0x00, 0x44, 0xFD}},
        {"id_holds_start_byte", 0, 1, 1, "\x02", "2301", FrameResult::Ok,
         {0x01, 0x20, 0x20, 0x02, 0x02, 0x02, 0x23, 0x01, 0x95, 0xFF}},
        {"ack_off_and_addressed", 1, 1, 1, "5", "400000", FrameResult::Ok,
         {0x06, 0x01, 0x20, 0x20, 0x35, 0x02, 0x03, 0x40, 0x00, 0x00, 0x45, 0xFF}},
        {"group_never_addressed", 0, 1, 0, "", "400000", FrameResult::Ok,
         {0x02, 0x03, 0x40, 0x00, 0x00, 0xBC, 0xFF}},
        {"read_request", 0, 0, 1, "", "2301", FrameResult::Ok, {0x02, 0x02, 0x23, 0x01, 0xD9, 0xFF}},
        {"lower_case_digits", 0, 0, 1, "", "2308aB", FrameResult::Ok,
         {0x02, 0x03, 0x23, 0x08, 0xAB, 0x26, 0xFF}},
        {"max_255_bytes", 0, 0, 1, "", std::string(510, '0'), FrameResult::Ok, zeros255Packet()},
        {"no_camera_id", 0, 1, 3, "", "400000", FrameResult::NoCameraId, none},
        {"empty_text", 0, 0, 1, "", "", FrameResult::BadText, none},
        {"odd_length", 0, 0, 1, "", "40000", FrameResult::BadText, none},
        {"not_hex", 0, 0, 1, "", "40G000", FrameResult::BadText, none},
        {"blank_inside", 0, 0, 1, "", " 40000", FrameResult::BadText, none},
        {"sign_inside", 0, 0, 1, "", "-1", FrameResult::BadText, none},
        {"256_bytes", 0, 0, 1, "", std::string(512, 'F'), FrameResult::TooLong, none},
    };
    // clang-format on
}

}  // namespace

TEST(FramePacket, WorkedExamplesEdgeCasesAndRefusals)
{
    auto st = makeStore();
    for (const FrameCase &c : frameCases()) {
        SCOPED_TRACE(c.name);
        st->AckCheck = static_cast<std::int16_t>(c.ackCheck);
        st->IdCont = static_cast<std::int16_t>(c.idCont);
        st->CamNo = static_cast<std::int16_t>(c.camNo);
        for (int cam = 0; cam <= kCameras; ++cam)
            st->CamInfo[cam][1] = cam == c.camNo ? c.id : "9";
        if (c.camNo == 0)
            st->CamInfo[0][1] = "";  // GROUP has no ID and must not need one
        Bytes packet{0xAA};          // left empty on refusal
        EXPECT_EQ(framePacket(*st, c.hex, packet), c.result);
        EXPECT_EQ(packet, c.packet);
        // A frame without prefix or address is itself a valid reply frame.
        if (c.result == FrameResult::Ok && !packet.empty() && packet[0] == STX) {
            EXPECT_FALSE(SumCheck(packet));
        }
        // Whatever the prefix and address (an ID byte may be 02), the command
        // bytes are found again.
        if (c.result == FrameResult::Ok) {
            Bytes command;
            for (std::size_t i = 0; i + 1 < c.hex.size(); i += 2)
                command.push_back(
                    static_cast<std::uint8_t>(std::stoi(c.hex.substr(i, 2), nullptr, 16)));
            EXPECT_EQ(commandBytes(packet), command);
        }
    }
}

TEST(SumCheck, StartByteAndChecksum)
{
    struct Case {
        const char *name;
        Bytes frame;
        bool bad;
    };
    // clang-format off
    const Case cases[] = {
        {"low_byte_below_10", {0x02, 0x01, 0xF5, 0x09, 0xFF}, false},
        {"data_changed", {0x02, 0x01, 0xF6, 0x09, 0xFF}, true},
        {"length_zero", {0x02, 0x00, 0xFF, 0xFF}, false},
        {"read_request", {0x02, 0x02, 0x23, 0x01, 0xD9, 0xFF}, false},
        {"wrong_start", {0x03, 0x02, 0x23, 0x01, 0xD9, 0xFF}, true},
        {"high_byte_wrong", {0x02, 0x02, 0x23, 0x01, 0xD9, 0xFE}, true},
        {"bytes_swapped", {0x02, 0x02, 0x23, 0x01, 0xFF, 0xD9}, true},
        {"too_short", {0x02, 0x00, 0xFF}, true},
        {"empty", {}, true},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SumCheck(c.frame), c.bad);
    }
}

TEST(SendCmd, NoCameraIdIsToldOnceAndNothingIsQueued)
{
    auto st = makeStore();
    RecordingNotifier ui;
    FakePort port;
    Link link(*st, ui);
    link.setPort(&port);
    st->IdCont = 1;
    st->CamNo = 2;
    st->CamInfo[1][1] = "1";  // another camera's ID does not help

    EXPECT_EQ(SendCmd(*st, link, ui, "400000"), FrameResult::NoCameraId);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].first, Icon::Exclamation);
    EXPECT_EQ(ui.shown[0].second, "No Camera ID");
    EXPECT_NE(ui.details[0].find("Camera 2 has no ID"), std::string::npos) << ui.details[0];
    EXPECT_EQ(link.SendCnt(), 0);

    st->CamInfo[2][1] = "2";
    EXPECT_EQ(SendCmd(*st, link, ui, "400000"), FrameResult::Ok);
    EXPECT_EQ(ui.shown.size(), 1u);
    ASSERT_EQ(link.SendCnt(), 1);
    EXPECT_EQ(link.SendBuff(1),
              (Bytes{0x01, 0x20, 0x20, 0x32, 0x02, 0x03, 0x40, 0x00, 0x00, 0x48, 0xFF}));
}

// The commands of one operator action meet the same failure: it is told once
// per action, and the next action tells it again.
TEST(LinkSender, AFailureIsToldOncePerAction)
{
    struct Case {
        const char *name;
        bool idMissing;
        bool portMissing;
        const char *text;
    };
    for (const Case &c :
         {Case{"no_camera_id", true, false, kNoCameraIdText},
          Case{"no_port", false, true, kNoPortText}, Case{"both", true, true, kNoCameraIdText}}) {
        SCOPED_TRACE(c.name);
        auto st = makeStore();
        RecordingNotifier ui;
        FakePort port;
        Link link(*st, ui);
        int sendMonitorShown = 0;
        test::LinkCalls calls(link);
        calls.written = [&](const Bytes &) { ++sendMonitorShown; };
        if (!c.portMissing)
            link.setPort(&port);
        st->IdCont = 1;
        st->CamNo = 3;
        st->CamInfo[3][1] = c.idMissing ? "" : "3";
        LinkSender sender(*st, link, ui);
        int pending = 0;
        sender.setActionHandler([&] {
            ++pending;
            EXPECT_EQ(ui.shown.size(), static_cast<std::size_t>(pending))
                << "asked after the box has closed";
        });

        for (int action = 1; action <= 2; ++action) {
            for (int i = 0; i < 39; ++i)
                sender.SendCmd("2301");
            EXPECT_EQ(ui.shown.size(), static_cast<std::size_t>(action));
            sender.endAction();
        }
        EXPECT_EQ(pending, 2);
        EXPECT_EQ(ui.texts(), (std::vector<std::string>{c.text, c.text}));
        EXPECT_EQ(ui.shown[0].first, Icon::Exclamation);
        EXPECT_NE(ui.details[0].find(c.idMissing ? "ID/Camera set" : "Serial Port"),
                  std::string::npos)
            << ui.details[0];
        for (int i = 0; i < 10; ++i)
            link.linkTick();
        EXPECT_EQ(link.SendCnt(), 0);
        EXPECT_TRUE(port.writes.empty());
        EXPECT_EQ(sendMonitorShown, 0);
    }
}

TEST(SendCmd, TextThatCannotBeFramedIsDroppedSilently)
{
    auto st = makeStore();
    RecordingNotifier ui;
    FakePort port;
    Link link(*st, ui);
    link.setPort(&port);
    st->CamNo = 1;
    for (const std::string &text :
         {std::string(), std::string("123"), std::string("zz"), std::string(512, '0')})
        EXPECT_NE(SendCmd(*st, link, ui, text), FrameResult::Ok) << text.size();
    EXPECT_EQ(link.SendCnt(), 0);
    EXPECT_TRUE(ui.shown.empty());

    LinkSender sender(*st, link, ui);
    sender.SendCmd("2301");
    ASSERT_EQ(link.SendCnt(), 1);
    EXPECT_EQ(link.SendBuff(1), (Bytes{0x02, 0x02, 0x23, 0x01, 0xD9, 0xFF}));
}
