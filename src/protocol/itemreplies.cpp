#include "itemreplies.h"

#include "core/gatescope.h"
#include "core/numform.h"
#include "protocol/maskfield.h"

namespace scc {

namespace {

// Command byte of the reply minus 2, upper-case hex without leading zeros,
// followed by the register text: 22 08 gives 2008, 3A 2B gives 382B.
std::string replyKey(const std::string &d1, const std::string &d2)
{
    static const char *hex = "0123456789ABCDEF";
    long long command = hexValue(d1) - 2;
    unsigned long long bits = static_cast<unsigned long long>(command) & 0xFFFF;
    std::string digits;
    do {
        digits.insert(digits.begin(), hex[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    return digits + d2;
}

bool validCamera(int camera)
{
    // Camera 0 (GROUP) has no item values: its row of the item tables is the
    // directory itself.
    return camera >= 1 && camera <= kCameras;
}

// The menu only shows what the reply brought: nothing is sent back. It shows
// the selected camera's items, so a reply for another camera is not drawn.
void redraw(Store &st, FuncMenuOps *menu, int camera, const std::string &key)
{
    if (!menu || camera != st.CamNo)
        return;
    const GateScope closed(st.EventEnable, kGateClosed);
    menu->AnsItemDsp(key);
}

}  // namespace

std::string RecM_Regen2(const std::string &data, const std::string &mask)
{
    const MaskField f = maskFieldOf(hexValue(mask));
    if (f.count == 0)
        return "00";
    return hex2(fieldValue(hexValue(data) & 0xFF, f) << f.shift);
}

void RecModeFunc(Store &st, FuncMenuOps *menu, int camera, const std::string &d1,
                 const std::string &d2, const std::string &d3)
{
    const std::string key = replyKey(d1, d2);
    if (validCamera(camera)) {
        const int c = camera;
        // The directories are looked through read-only: only the entries a
        // reply writes count as written.
        const Store &seen = st;
        const int scene = st.sceneItemCount();
        for (int m = 1; m <= scene; ++m) {
            const std::string &code = seen.FScnData[m][0][0];
            if (code.compare(0, 4, key) == 0)
                st.storeReportedItem(m, c, RecM_Regen2(d3, code.size() > 4 ? code.substr(4) : ""));
        }
        const int plain = st.plainItemCount();
        for (int m = 1; m <= plain; ++m) {
            const std::string &code = seen.FuncData[m][0];
            if (code.compare(0, 4, key) == 0)
                st.FuncData[m][c] = RecM_Regen2(d3, code.size() > 4 ? code.substr(4) : "");
        }
    }
    redraw(st, menu, camera, key);
}

void RecAnalogFunc(Store &st, FuncMenuOps *menu, int camera, const std::string &d1,
                   const std::string &d2, const std::string &d3, const std::string &d4)
{
    const std::string key = replyKey(d1, d2);
    if (validCamera(camera)) {
        long long raw = hexValue(d3 + d4) & 0xFFFF;
        if (raw > 0x7FFF)
            raw -= 0x10000;
        const std::string value = numText(raw);
        const int c = camera;
        const Store &seen = st;
        const int scene = st.sceneItemCount();
        for (int m = 1; m <= scene; ++m)
            if (seen.FScnData[m][0][0] == key)
                st.storeReportedItem(m, c, value);
        const int plain = st.plainItemCount();
        for (int m = 1; m <= plain; ++m)
            if (seen.FuncData[m][0] == key)
                st.FuncData[m][c] = value;
    }
    redraw(st, menu, camera, key);
}

}  // namespace scc
