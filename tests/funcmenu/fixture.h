#pragma once
// The function menu over the camera type of data/menu.fcl, given to camera 1
// (and camera 2), with a sink that records the commands handed to it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/interfaces.h"
#include "core/store.h"
#include "files/fclfiles.h"
#include "funcmenu/funcmenu.h"
#include "testdoubles.h"

namespace scc::test {

// Functions of menu.fcl: 1 "F" Plain (Bars 2008BF OFF/00 ON/40, Level 3018
// unsigned 8-bit, Shutter 2A10, Auto white 4010, Wide 3100 16-bit 0..1000 step
// 10), 2 "FS" Scene (Gamma 2813F3 00/04/08, Many 2900FE with 20 parameters,
// Bars again 2008FE OFF/00 ON/01, Signed 302B signed 8-bit, Bar bit 1 2008FD OFF/00 ON/02),
// 3 "FX" Odd, 4 "F" Empty.
// Shutter table 1/100 01, 1/250 02, 1/500 03.
struct MenuFixture {
    MenuFixture()
        : st(makeStore()), files(*st, ui, std::string(SCC_TEST_DATA_DIR) + "/data"), menu(*st, sink)
    {
        st->CamNo = 1;
        st->EventEnable = 1;
        files.FclListSet();
        st->CamInfo[1][0] = "MNU";
        st->CamInfo[2][0] = "MNU";
        files.reload();
        menu.FuncListDsp();
    }
    // Value of plain / scene item code for camera 1.
    std::string &plain(const std::string &code)
    {
        return st->FuncData[st->plainItemNumber(code)][1];
    }
    std::string &scene(const std::string &code)
    {
        return st->FScnData[st->sceneItemNumber(code)][1][0];
    }

    std::unique_ptr<Store> st;
    RecordingNotifier ui;
    FclFiles files;
    RecordingSink sink;
    FuncMenu menu;
};

}  // namespace scc::test
