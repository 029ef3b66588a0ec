#include "store.h"

#include "numform.h"

namespace scc {

int countOf(const std::string &entry, int limit)
{
    long long n = intValue(entry);
    if (n < 0)
        return 0;
    return n > limit ? limit : static_cast<int>(n);
}

int Store::slotOf(int camera) const
{
    if (camera < 1 || camera > kCameras)
        return 0;
    long long d = intValue(CamInfo[camera][3]);
    return (d < 0 || d > kSlots) ? 0 : static_cast<int>(d);
}

int Store::sceneItemCount() const { return countOf(FScnData[0][0][0], kDirectory); }
int Store::plainItemCount() const { return countOf(FuncData[0][0], kDirectory); }

int Store::sceneItemNumber(const std::string &code) const
{
    const int count = sceneItemCount();
    for (int m = 1; m <= count; ++m)
        if (FScnData[m][0][0] == code)
            return m;
    return count + 1;
}

int Store::plainItemNumber(const std::string &code) const
{
    const int count = plainItemCount();
    for (int m = 1; m <= count; ++m)
        if (FuncData[m][0] == code)
            return m;
    return count + 1;
}

void Store::storeReported(int k, int c, std::string value)
{
    if (k < 0 || k > kMainKeys || c < 0 || c > kCameras)
        return;
    MainData[k][c][0] = std::move(value);
    MainReported[k][c] = true;
}

void Store::storeReportedItem(int m, int c, std::string value)
{
    if (m < 0 || m > kDirectory || c < 0 || c > kCameras)
        return;
    FScnData[m][c][0] = std::move(value);
    ItemReported[m][c] = true;
}

void Store::clearReported(int camera)
{
    for (int c = 0; c <= kCameras; ++c) {
        if (camera >= 0 && c != camera)
            continue;
        for (auto &key : MainReported)
            key[c] = false;
        for (auto &item : ItemReported)
            item[c] = false;
    }
}

std::unique_ptr<Store> makeStore()
{
    // Every member has its initializer: `new Store` builds them without first
    // clearing the whole 4 MB, as make_unique's value-initialization would.
    return std::unique_ptr<Store>(new Store);
}

}  // namespace scc
