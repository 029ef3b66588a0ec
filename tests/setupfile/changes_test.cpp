#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>

#include "core/startup.h"
#include "core/store.h"
#include "files/csdfile.h"

namespace scc {
namespace {

// The change mark looks only at the rows written since it last looked; it must
// still say exactly what comparing the whole file would. A long walk of writes
// of every kind (a value set and set back, a directory's count, a code, a row
// past the count, a table taken whole or iterated, a read through a writable
// store, the flags and scenes), asked after each few, against the whole text.
TEST(SetupChanges, TheMarkSaysWhatTheWholeFileWould)
{
    std::unique_ptr<Store> st = makeStore();
    initialiseStore(*st);
    st->FScnData[0][0][0] = " 6";
    st->FuncData[0][0] = " 6";
    for (int m = 1; m <= 8; ++m) {
        st->FScnData[m][0][0] = "20" + std::to_string(m) + "0FE";
        st->FuncData[m][0] = "21" + std::to_string(m) + "0FE";
    }
    CsdChanges changes;
    changes.markUnchanged(*st);
    std::string marked = csdText(*st);

    std::mt19937 random(28);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Few places and values, so that writes often set a value back as it was.
    const char *const values[] = {"", " 1"};
    auto value = [&] { return std::string(values[pick(2)]); };
    int changedSeen = 0, unchangedSeen = 0;
    for (int step = 0; step < 4000; ++step) {
        const int c = 1 + pick(2), s = pick(3), m = 5 + pick(3);
        switch (pick(14)) {
        case 0: st->FScnData[m][c][s] = value(); break;
        case 1: st->FuncData[m][c] = value(); break;
        case 2: st->MainData[1 + pick(2)][c][s] = value(); break;
        case 3: st->CamInfo[c][pick(4)] = value(); break;
        case 4: st->FScnData[0][0][0] = pick(2) ? " 6" : " 7"; break;
        case 5: st->FuncData[0][0] = pick(2) ? " 6" : " 5"; break;
        case 6:
            st->FScnData[m][0][0] = pick(2) ? "2000FE" : "20" + std::to_string(m) + "0FE";
            break;
        case 7: st->AckCheck = static_cast<std::int16_t>(pick(2)); break;
        case 8: st->ScnNo[c] = static_cast<std::int16_t>(pick(kScenes + 1)); break;
        case 9: {  // read through a writable store: a row counts as written
            const std::string seen = st->FuncData[m][c];
            EXPECT_EQ(seen, std::as_const(*st).FuncData[m][c]);
            break;
        }
        case 10:  // iterated: any row may have been written
            for (auto &row : st->FuncData)
                if (row[0] == "2130FE")
                    row[c] = value();
            break;
        case 11: {  // taken whole from another table
            auto copy = st->MainData;
            copy[1 + pick(2)][c][s] = value();
            st->MainData = copy;
            break;
        }
        case 12: st->MainKey[1 + pick(2)] = pick(2) ? "BAR=" : "Bar="; break;
        default: break;
        }
        if (pick(12) == 0) {  // saved: the setup as it is now is unchanged
            changes.markUnchanged(*st);
            marked = csdText(*st);
        }
        if (pick(3) != 0)
            continue;
        const bool differs = csdText(*st) != marked;
        ASSERT_EQ(changes.changed(*st), differs) << "step " << step;
        ASSERT_EQ(changes.changed(*st), differs) << "asked again, step " << step;
        ++(differs ? changedSeen : unchangedSeen);
    }
    // The walk went both ways many times.
    EXPECT_GT(changedSeen, 100);
    EXPECT_GT(unchangedSeen, 100);
}

// The table's rows keep the revision of their last write: a reader that looked
// at revision r finds exactly the rows written after it.
TEST(SetupChanges, RowsKeepTheRevisionOfTheirLastWrite)
{
    std::unique_ptr<Store> st = makeStore();
    const std::uint64_t r = st->FuncData.revision();
    st->FuncData[7][1] = " 1";
    EXPECT_GT(st->FuncData.rowRevision(7), r);
    EXPECT_LE(st->FuncData.rowRevision(6), r);
    EXPECT_EQ(std::as_const(*st).FuncData[8][1], "") << "a const read";
    EXPECT_LE(st->FuncData.rowRevision(8), r);
    const std::uint64_t before = st->FuncData.revision();
    for (auto &row : st->FuncData)
        (void)row;
    for (std::size_t i = 0; i < st->FuncData.size(); ++i)
        EXPECT_GT(st->FuncData.rowRevision(i), before) << "iterated: row " << i;
}

// A table no one has written yet reads, copies and takes rows like any other.
TEST(SetupChanges, ATableNeverWrittenBehavesAsEmptyRows)
{
    std::unique_ptr<Store> st = makeStore();
    const auto &fresh = std::as_const(*st).FScnData;
    EXPECT_EQ(fresh[300][8][4], "");
    auto copy = st->FScnData;  // copied before anything was made
    EXPECT_EQ(std::as_const(copy)[7][1][2], "");
    copy[7][1][2] = " 3";
    EXPECT_EQ(fresh[7][1][2], "") << "the copy is a table of its own";
    const std::uint64_t before = st->FScnData.revision();
    st->FScnData = copy;
    EXPECT_EQ(fresh[7][1][2], " 3");
    EXPECT_GT(st->FScnData.rowRevision(7), before);
    auto empty = std::as_const(*makeStore()).FScnData;
    st->FScnData = empty;
    EXPECT_EQ(fresh[7][1][2], "") << "taken from a table never made";
}

}  // namespace
}  // namespace scc
