// Setup data files: any file's bytes opened as the program opens a setup file
// (read, then the camera types' definitions reloaded), saved, and opened again.
// The second open gives the same setup as the first: the same saved text, types,
// IDs, slots, scenes and link flags.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <map>
#include <string>

#include "core/numform.h"
#include "core/startup.h"
#include "core/store.h"
#include "files/csdfile.h"
#include "files/fclfiles.h"
#include "fuzzcheck.h"

using namespace scc;

namespace {

struct QuietNotifier : Notifier {
    using Notifier::message;
    void message(Icon, const std::string &, const std::string &) override {}
};

// What an open replaces, back to the state after start-up, so every input
// starts from the same store.
void resetOpened(Store &st)
{
    for (int c = 1; c <= kCameras; ++c) {
        st.CamInfo[c][0].clear();
        st.CamInfo[c][1].clear();
        st.ScnNo[c] = 1;
        for (int k = 1; k <= 18; ++k)
            for (int s = 1; s <= kScenes; ++s)
                st.MainData[k][c][s].clear();
    }
    st.AckCheck = 0;
    st.IdCont = 0;
    st.FScnData[0][0][0].clear();
    st.FuncData[0][0].clear();
}

void checkOpened(const Store &st)
{
    FUZZ_CHECK(st.AckCheck == 0 || st.AckCheck == 1, "AckCheck " + std::to_string(st.AckCheck));
    FUZZ_CHECK(st.IdCont == 0 || st.IdCont == 1, "IdCont " + std::to_string(st.IdCont));
    for (int c = 1; c <= kCameras; ++c)
        FUZZ_CHECK(st.ScnNo[c] >= 1 && st.ScnNo[c] <= kScenes,
                   "scene " + std::to_string(st.ScnNo[c]));
    const long long scene = intValue(st.FScnData[0][0][0]), plain = intValue(st.FuncData[0][0]);
    FUZZ_CHECK(scene >= 0 && scene <= kDirectory, "scene directory " + st.FScnData[0][0][0]);
    FUZZ_CHECK(plain >= 0 && plain <= kDirectory, "plain directory " + st.FuncData[0][0]);
    const long long slots = intValue(st.FclFile[0]);
    FUZZ_CHECK(slots >= 0 && slots <= kSlots, "slots " + st.FclFile[0]);
}

struct World {
    // Two camera types, one of them a sample type, so that opens give slots
    // while each input stays quick to load.
    World() : first(makeStore()), second(makeStore())
    {
        const std::string types = folder + "/types";
        std::filesystem::create_directories(types);
        std::vector<std::string> lines;
        std::string sample;
        if (readLines(std::string(SCC_SOURCE_DIR) + "/data/types/sc100.fcl", lines))
            for (const auto &line : lines)
                sample += line + "\r\n";
        fuzz::writeFile(types + "/sc100.fcl", sample);
        fuzz::writeFile(types + "/small.fcl",
                        "[camera type]\r\nCODE=S20\r\n[function menu]\r\nFS=ONE\r\n"
                        "M ITEM=2010FC\r\n+ A=01\r\nF=TWO\r\nA LEVEL=3040\r\n+ MIN=-5\r\n");
        for (Store *st : {first.get(), second.get()}) {
            initialiseStore(*st);
            FclFiles catalogue(*st, ui, types);
            catalogue.FclListSet();
        }
        firstFiles = std::make_unique<FclFiles>(*first, ui, types);
        secondFiles = std::make_unique<FclFiles>(*second, ui, types);
    }
    const std::string folder = fuzz::scratchFolder();
    QuietNotifier ui;
    std::unique_ptr<Store> first, second;
    std::unique_ptr<FclFiles> firstFiles, secondFiles;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static World w;
    const std::string input = w.folder + "/input.csd", saved = w.folder + "/saved.csd";
    fuzz::writeFile(input, data, size);

    // The open sequence: read, then the definitions of the types the file names.
    resetOpened(*w.first);
    const CsdLoadResult opened = CsdLoad(*w.first, input);
    FUZZ_CHECK(opened.opened, "could not open: " + opened.reason);
    w.firstFiles->reload();
    checkOpened(*w.first);

    const CsdSaveResult result = CsdSave(*w.first, saved);
    FUZZ_CHECK(result.ok, "save failed: " + result.reason);
    std::string text;
    {
        std::ifstream in(saved, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    resetOpened(*w.second);
    const CsdLoadResult reopened = CsdLoad(*w.second, saved);
    FUZZ_CHECK(reopened.opened && reopened.stoppedAtLine == 0,
               "the saved file stops at line " + std::to_string(reopened.stoppedAtLine));
    w.secondFiles->reload();
    checkOpened(*w.second);

    const Store &a = *w.first, &b = *w.second;
    FUZZ_CHECK(csdText(b) == text,
               "the second open saves another text:\n" + text + "\n--\n" + csdText(b));
    FUZZ_CHECK(a.AckCheck == b.AckCheck && a.IdCont == b.IdCont, "link flags");
    for (int c = 1; c <= kCameras; ++c)
        for (int col = 0; col < 4; ++col)
            FUZZ_CHECK(a.CamInfo[c][col] == b.CamInfo[c][col],
                       "camera " + std::to_string(c) + " column " + std::to_string(col) + ": \"" +
                           a.CamInfo[c][col] + "\" then \"" + b.CamInfo[c][col] + "\"");
    FUZZ_CHECK(a.FclFile[0] == b.FclFile[0], "slot count");
    return 0;
}
