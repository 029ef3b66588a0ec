// Figures of the camera definitions and setup files: the definition reload of
// eight full-size slots (every camera of its own full-size type), and saving
// and opening a full setup (both item directories full, every value set).
//
//   bench_files [repeats]     (default 20; prints the median and the fastest)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/startup.h"
#include "core/store.h"
#include "files/csdfile.h"
#include "files/fclfiles.h"
#include "fullsize.h"
#include "testdoubles.h"

using namespace scc;
namespace fs = std::filesystem;

namespace {

// Median and minimum of repeats runs of work, in milliseconds.
void measure(const char *what, int repeats, const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("  %-44s median %8.2f ms   fastest %8.2f ms\n", what, ms[ms.size() / 2],
                ms.front());
}

}  // namespace

int main(int argc, char **argv)
{
    const int repeats = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 20;
    const fs::path dir = fs::temp_directory_path() / "scc_bench_files";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::size_t bytes = 0;
    for (int n = 0; n < 8; ++n) {
        const std::string text = bench::fullSizeFcl(n);
        bytes += text.size();
        bench::writeFile((dir / ("full" + std::to_string(n) + ".fcl")).string(), text);
    }

    auto st = makeStore();
    test::RecordingNotifier ui;
    initialiseStore(*st);
    FclFiles files(*st, ui, dir.string());
    files.FclListSet();
    for (int c = 1; c <= kCameras; ++c)
        st->CamInfo[c][0] = bench::fullSizeCode(c - 1);

    std::printf("camera definitions and setup files, %d repeats each\n", repeats);
    std::printf("  eight full-size function list files, %.1f MB in all\n", bytes / 1e6);
    measure("definition reload, eight full-size slots", repeats, [&] { files.reload(); });
    if (!ui.shown.empty() || countOf(st->FclFile[0], kSlots) != 8)
        std::printf("  (unexpected: %zu messages, %s slots)\n", ui.shown.size(),
                    st->FclFile[0].c_str());

    bench::fillFullSetup(*st);
    const std::string path = (dir / "full.csd").string();
    measure("save of a full setup", repeats, [&] { CsdSave(*st, path); });
    std::printf("  %-44s %8.1f kB\n", "  its size", fs::file_size(path) / 1e3);
    auto other = makeStore();
    initialiseStore(*other);
    measure("open of a full setup (reading the file)", repeats, [&] { CsdLoad(*other, path); });
    FclFiles otherFiles(*other, ui, dir.string());
    otherFiles.FclListSet();
    measure("open of a full setup, with the reload", repeats, [&] {
        CsdLoad(*other, path);
        otherFiles.reload();
    });
    if (csdText(*other) != csdText(*st))
        std::printf("  (unexpected: the setup read back differs from the one saved)\n");
    fs::remove_all(dir);
    return 0;
}
