#pragma once
// Full-size camera types for the benchmarks: function list files that fill
// every table a type can fill (20 functions of 12 items with 20 parameters each,
// 350 variable-shutter entries, every form-control key), and a full setup.
//
// Types share their item codes, so eight of them loaded together still fit the
// item directories (functions 1..10 are scene functions, 11..20 plain ones:
// 120 codes each) and a reload shows no limit message.
#include <cstdio>
#include <fstream>
#include <string>

namespace scc::bench {

inline std::string hex2(int v)
{
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
    return buf;
}

// Type code of full-size type n (0..): "F00", "F01", ...
inline std::string fullSizeCode(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "F%02d", n % 100);
    return buf;
}

// The text of full-size type n, lines ended by CR LF as the program writes text.
inline std::string fullSizeFcl(int n)
{
    std::string t;
    auto line = [&t](const std::string &s) {
        t += s;
        t += "\r\n";
    };
    line("; full-size camera type " + std::to_string(n));
    line("[camera type]");
    line("CODE=" + fullSizeCode(n));
    line("NOTE=Full-size type " + std::to_string(n) + ": every table filled");
    line("[form control]");
    line("GAIN=3");
    line("IRIS=1");
    line("TALLY=1");
    line("FILTER=1");
    line("MONITOR=1");
    line("LENS=1");
    line("[function menu]");
    for (int f = 1; f <= 20; ++f) {
        line(std::string(f <= 10 ? "FS" : "F") + "=FUNCTION " + std::to_string(f));
        for (int i = 1; i <= 12; ++i) {
            // One register per item: the mode command for the scene functions,
            // the extended mode command for the plain ones.
            const int reg = 0x10 + ((f - 1) % 10) * 12 + (i - 1);
            line("M ITEM " + std::to_string(f) + "." + std::to_string(i) + "=" +
                 (f <= 10 ? "20 " : "28 ") + hex2(reg) + " 00");
            for (int p = 0; p < 20; ++p)
                line("+ VALUE " + std::to_string(p) + "=" + hex2(p));
        }
    }
    line("[variable shutter]");
    for (int s = 1; s <= 350; ++s)
        line("S 1/" + std::to_string(60 + s) + "=" + hex2(s >> 8) + " " + hex2(s));
    return t;
}

// Fills a store as a full setup: eight cameras of full-size types 0..7 with
// IDs, every main setting of every scene set, and both item directories full
// (300 codes each) with a value for every camera and scene. Call after the
// definitions are loaded, so the types' own codes come first.
template <typename Store> void fillFullSetup(Store &st)
{
    st.IdCont = 1;
    for (int c = 1; c <= 8; ++c) {
        st.CamInfo[c][0] = fullSizeCode(c - 1);
        st.CamInfo[c][1] = std::to_string(c);
        st.ScnNo[c] = static_cast<std::int16_t>(1 + c % 4);
    }
    for (int k = 1; k <= 18; ++k)
        for (int c = 1; c <= 8; ++c)
            for (int s = 1; s <= 4; ++s)
                st.MainData[k][c][s] = " " + std::to_string((k * 7 + c * 3 + s) % 100);
    for (int m = 1; m <= 300; ++m) {
        if (st.FScnData[m][0][0].empty())
            st.FScnData[m][0][0] = "X" + std::to_string(1000 + m);
        if (st.FuncData[m][0].empty())
            st.FuncData[m][0] = "Y" + std::to_string(1000 + m);
        for (int c = 1; c <= 8; ++c) {
            for (int s = 0; s <= 4; ++s)
                st.FScnData[m][c][s] = hex2(m + c + s);
            st.FuncData[m][c] = hex2(m + c);
        }
    }
    st.FScnData[0][0][0] = " 300";
    st.FuncData[0][0] = " 300";
}

inline bool writeFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace scc::bench
