#include "itemdirectories.h"

#include "core/numform.h"

namespace scc {

namespace {

// The directory logic shared by both item directories: codeOf(m) is entry m's
// code, add(m) writes the code into entry m and empties its values, setCount
// writes the count. A code already there is looked up without a write, so
// that the store's row revisions move only for an entry added.
template <typename Code, typename Add, typename SetCount>
Added addToDirectory(const std::string &countText, int count, const std::string &code, Code codeOf,
                     Add add, SetCount setCount)
{
    if (countText.empty()) {
        add(1);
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
    add(m);
    return Added::New;
}

}  // namespace

Added addSceneItem(Store &st, const std::string &code)
{
    const Store &seen = st;
    return addToDirectory(
        seen.FScnData[0][0][0], seen.sceneItemCount(), code,
        [&seen](int m) -> const std::string & { return seen.FScnData[m][0][0]; },
        [&st, &code](int m) {
            auto &entry = st.FScnData[m];
            entry[0][0] = code;
            for (int c = 1; c <= kCameras; ++c)
                for (auto &value : entry[c])
                    value.clear();
        },
        [&st](std::string count) { st.FScnData[0][0][0] = std::move(count); });
}

Added addPlainItem(Store &st, const std::string &code)
{
    const Store &seen = st;
    return addToDirectory(
        seen.FuncData[0][0], seen.plainItemCount(), code,
        [&seen](int m) -> const std::string & { return seen.FuncData[m][0]; },
        [&st, &code](int m) {
            auto &entry = st.FuncData[m];
            entry[0] = code;
            for (int c = 1; c <= kCameras; ++c)
                entry[c].clear();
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
