#include "itemdirectories.h"

#include "core/numform.h"

namespace scc {

namespace {

// The directory logic shared by both item directories: codeOf(m) is entry m's
// code, clearValues(m) empties its values, setCount writes the count.
template <typename Code, typename Clear, typename SetCount>
Added addToDirectory(const std::string &countText, int count, const std::string &code, Code codeOf,
                     Clear clearValues, SetCount setCount)
{
    if (countText.empty()) {
        codeOf(1) = code;
        clearValues(1);
        setCount(std::string("1"));
        return Added::New;
    }
    for (int m = 1; m <= count; ++m)
        if (codeOf(m) == code)
            return Added::Known;
    if (count >= kDirectory)
        return Added::Full;
    const int m = count + 1;
    setCount(numText(m));
    codeOf(m) = code;
    clearValues(m);
    return Added::New;
}

}  // namespace

Added addSceneItem(Store &st, const std::string &code)
{
    return addToDirectory(
        st.FScnData[0][0][0], st.sceneItemCount(), code,
        [&st](int m) -> std::string & { return st.FScnData[m][0][0]; },
        [&st](int m) {
            for (int c = 1; c <= kCameras; ++c)
                for (auto &value : st.FScnData[m][c])
                    value.clear();
        },
        [&st](std::string count) { st.FScnData[0][0][0] = std::move(count); });
}

Added addPlainItem(Store &st, const std::string &code)
{
    return addToDirectory(
        st.FuncData[0][0], st.plainItemCount(), code,
        [&st](int m) -> std::string & { return st.FuncData[m][0]; },
        [&st](int m) {
            for (int c = 1; c <= kCameras; ++c)
                st.FuncData[m][c].clear();
        },
        [&st](std::string count) { st.FuncData[0][0] = std::move(count); });
}

void FScnItemSet(Store &st, Notifier &ui, const std::string &code)
{
    if (addSceneItem(st, code) == Added::Full)
        ui.message(Icon::Error, kSceneItemsFull);
}

void FuncItemSet(Store &st, Notifier &ui, const std::string &code)
{
    if (addPlainItem(st, code) == Added::Full)
        ui.message(Icon::Error, kPlainItemsFull);
}

}  // namespace scc
