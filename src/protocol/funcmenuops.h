#pragma once
// What other parts of the program ask of the function menu window. The window's
// logic implements it; the panel's camera selection and the reply decoders call it.
#include <string>

namespace scc {

class FuncMenuOps {
public:
    virtual ~FuncMenuOps() = default;
    // Rebuilds the function list (and the note) for the selected camera.
    virtual void FuncListDsp() = 0;
    // Redraws the twelve item rows of the selected function (step 0); whether the
    // rows' commands are sent depends on EventEnable as the caller leaves it.
    virtual void DataFuncDsp() = 0;
    // Redraws the first row of the shown function whose item code starts with key.
    virtual void AnsItemDsp(const std::string &key) = 0;
};

}  // namespace scc
