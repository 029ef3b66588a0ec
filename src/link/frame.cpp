#include "frame.h"

#include <vector>

#include "link.h"

namespace scc {

static int hexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

// Decodes UTF-8 text into character codes; false when the text is not UTF-8.
static bool utf8Codes(const std::string &text, std::vector<unsigned> &codes)
{
    codes.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t extra = 0;
        unsigned code = lead;
        if (lead < 0x80) {
            extra = 0;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            code = lead & 0x07u;
        } else {
            return false;
        }
        if (text.size() - i <= extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cont = static_cast<std::uint8_t>(text[i + k]);
            if ((cont & 0xC0u) != 0x80u)
                return false;
            code = (code << 6) | (cont & 0x3Fu);
        }
        codes.push_back(code);
        i += extra + 1;
    }
    return true;
}

// The character codes of an ID text, one per character. Texts from the windows
// are UTF-8, so a character may take several bytes; a text that is not UTF-8 is
// taken byte by byte.
static std::vector<unsigned> idCharacters(const std::string &text)
{
    std::vector<unsigned> codes;
    if (!utf8Codes(text, codes)) {
        codes.clear();
        for (char ch : text)
            codes.push_back(static_cast<std::uint8_t>(ch));
    }
    return codes;
}

FrameResult framePacket(const Store &st, std::string_view cmdHex, Bytes &packet)
{
    packet.clear();
    if (cmdHex.empty() || cmdHex.size() % 2 != 0)
        return FrameResult::BadText;
    for (char ch : cmdHex)
        if (hexDigit(ch) < 0)
            return FrameResult::BadText;
    const std::size_t n = cmdHex.size() / 2;
    if (n > 255)
        return FrameResult::TooLong;

    Bytes out;
    out.reserve(n + 9);
    if (st.AckCheck != 0)
        out.push_back(ACK);
    unsigned sum = static_cast<unsigned>(n);
    if (st.IdCont == 1 && st.CamNo >= 1 && st.CamNo <= kCameras) {
        const std::string &id = st.CamInfo[st.CamNo][1];
        if (id.empty())
            return FrameResult::NoCameraId;
        // Right-aligned in three characters: blanks in front, only the last
        // three characters used, each sent as the low byte of its code.
        std::vector<unsigned> chars = idCharacters(id);
        chars.insert(chars.begin(), 3, static_cast<unsigned>(' '));
        out.push_back(SOH);
        for (std::size_t k = chars.size() - 3; k < chars.size(); ++k) {
            const auto byte = static_cast<std::uint8_t>(chars[k] & 0xFFu);
            out.push_back(byte);
            sum += byte;
        }
        sum += 2;
    }
    out.push_back(STX);
    out.push_back(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const auto byte = static_cast<std::uint8_t>(hexDigit(cmdHex[2 * i]) * 16 +
                                                    hexDigit(cmdHex[2 * i + 1]));
        out.push_back(byte);
        sum += byte;
    }
    const unsigned c = (0xFFFFu - (sum & 0xFFFFu)) & 0xFFFFu;
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    packet = std::move(out);
    return FrameResult::Ok;
}

bool SumCheck(const std::uint8_t *packet, std::size_t length)
{
    if (length < 4 || packet[0] != STX)
        return true;
    unsigned sum = 0;
    for (std::size_t i = 1; i < length - 2; ++i)
        sum = (sum + packet[i]) & 0xFFFFu;
    const unsigned received = packet[length - 1] * 256u + packet[length - 2];
    return received != 0xFFFFu - sum;
}

FrameResult SendCmd(Store &st, Link &link, Notifier &ui, std::string_view cmdHex)
{
    Bytes packet;
    const FrameResult result = framePacket(st, cmdHex, packet);
    if (result == FrameResult::NoCameraId)
        ui.message(Icon::Exclamation, "No Camera ID");
    if (result == FrameResult::Ok && !link.append(std::move(packet)))
        return FrameResult::QueueFull;
    return result;
}

} // namespace scc
