#pragma once
// The camera data store: the one program-wide body of state. Every entry is a
// text in a fixed-size table; the index ranges below are inclusive and hard.
//   camera c 0..8 (0 = GROUP), scene s 0..4 (0 = live settings),
//   definition slot d 0..8 (0 = no type), function f 0..20, item i 0..12,
//   parameter p 0..20, shutter entry h 0..350, main key k 0..30,
//   item number m 0..300, catalogue entry n 0..64.
// A list keeps its count as number-form text in entry 0. The store is large:
// create it once with makeStore(), never on the stack.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace scc {

// A table of the store whose every write moves its revision: an entry is
// reached for writing only through the non-const index (or iteration), which
// counts. A read through a non-const store counts as well; that costs a later
// comparison, never a missed change. Read through a const store, nothing moves.
// Each row keeps the revision of its last write, so that a reader can look at
// the rows written since it last looked and at no other.
template <class Row, std::size_t N> class Revised {
public:
    Revised() = default;
    Revised(const Revised &other)
    {
        if (other.rows_)
            copyRows(other);
        std::copy(other.written_, other.written_ + N, written_);
        all_ = other.all_;
        revision_ = other.revision_;
    }
    // Taking another table's rows is a write like any other, of every row.
    Revised &operator=(const Revised &other)
    {
        if (this == &other)
            return *this;
        copyRows(other);
        all_ = ++revision_;
        return *this;
    }

    Row &operator[](std::size_t i)
    {
        written_[i] = ++revision_;
        return rows()[i];
    }
    // A table never written reads as empty rows without being made.
    const Row &operator[](std::size_t i) const { return rows_ ? rows_[i] : emptyRow(); }
    // Iteration may write any row.
    Row *begin()
    {
        all_ = ++revision_;
        return rows();
    }
    Row *end() { return rows() + N; }
    const Row *begin() const { return rows(); }
    const Row *end() const { return rows() + N; }
    static constexpr std::size_t size() { return N; }

    // Moves with every write; never goes back.
    std::uint64_t revision() const { return revision_; }
    // The revision of row i's last write: above r when row i was written
    // after the table's revision was r.
    std::uint64_t rowRevision(std::size_t i) const
    {
        return written_[i] > all_ ? written_[i] : all_;
    }

private:
    template <class T> static void copyRow(T &to, const T &from) { to = from; }
    template <class T, std::size_t M> static void copyRow(T (&to)[M], const T (&from)[M])
    {
        for (std::size_t i = 0; i < M; ++i)
            copyRow(to[i], from[i]);
    }
    void copyRows(const Revised &other)
    {
        Row *to = rows();
        for (std::size_t i = 0; i < N; ++i)
            copyRow(to[i], other[i]);
    }
    static const Row &emptyRow()
    {
        static const Row empty{};
        return empty;
    }
    // The rows are made on the first write or iteration: the item directories
    // alone are 13,000 texts that a start-up without camera types never
    // touches, and building them cost it a hundred page faults.
    Row *rows() const
    {
        if (!rows_)
            rows_.reset(new Row[N]);
        return rows_.get();
    }

    mutable std::unique_ptr<Row[]> rows_;
    std::uint64_t written_[N] = {};
    std::uint64_t all_ = 0;  // every row written at once (iteration, assignment)
    std::uint64_t revision_ = 0;
};

// A table of the store kept per definition slot, made the first time its slot
// is reached (read or written) and kept from then on. The item parameters of
// all nine slots are some 100,000 texts (3.3 MB), their items and shutter
// entries 13,000 more; slots that no camera type fills need never touch them,
// where building them all at once cost the start-up a thousand page faults.
template <class Table, std::size_t N> class PerSlot {
public:
    Table &operator[](std::size_t d) { return slot(d); }
    const Table &operator[](std::size_t d) const { return slot(d); }

private:
    struct Made {
        Table table;
    };
    Table &slot(std::size_t d) const
    {
        if (!slots_[d])
            slots_[d].reset(new Made);  // each text built once, not cleared first
        return slots_[d]->table;
    }
    mutable std::unique_ptr<Made> slots_[N];
};

constexpr int kCameras = 8;
constexpr int kScenes = 4;
constexpr int kSlots = 8;
constexpr int kCatalogue = 64;
constexpr int kFunctions = 20;
constexpr int kItems = 12;
constexpr int kParams = 20;
constexpr int kShutter = 350;
constexpr int kMainKeys = 30;
constexpr int kDirectory = 300;

// Main keys in use (1..18), as indexes into MainKey / MainData.
enum MainKeyIndex : int {
    kBar = 1,
    kDtl,
    kSht,
    kGain,
    kWhite,
    kIris,
    kMonsel,
    kAMblk,
    kAIris,
    kADtl,
    kARGain,
    kABGain,
    kARBlk,
    kABBlk,
    kLow,
    kMid,
    kHigh,
    kFilter
};

struct Store {
    // Camera rows: 0 type code, 1 ID, 2 catalogue entry, 3 definition slot.
    Revised<std::string[4], kCameras + 1> CamInfo;
    // Camera-type catalogue: (0,1) count; (n,0) code, (n,1) file name, (n,2) note.
    std::string FclList[kCatalogue + 1][3];
    // (0) slot count; (d) file name loaded into slot d.
    std::string FclFile[kSlots + 1];
    // (d,0,0) function count; (d,f,0) kind "F"/"FS", (d,f,1) name.
    std::string FuncList[kSlots + 1][kFunctions + 1][2];
    // (d,f,0,0) item count; (d,f,i,0) kind, (d,f,i,1) name, (d,f,i,2) code.
    PerSlot<std::string[kFunctions + 1][kItems + 1][3], kSlots + 1> ItemList;
    // (d,f,i,0,0) parameter count; (d,f,i,p,0) name, (d,f,i,p,1) value.
    // "A" items: (d,f,i,1..4,1) size, minimum, maximum, step.
    PerSlot<std::string[kFunctions + 1][kItems + 1][kParams + 1][2], kSlots + 1> ItemParam;
    // (d,0,0) count; (d,h,0) name, (d,h,1) value.
    PerSlot<std::string[kShutter + 1][2], kSlots + 1> ShtData;
    // (0) "18"; (1..18) the main keys with their "=".
    Revised<std::string, kMainKeys + 1> MainKey;
    // (k,c,s) value of main setting k for camera c in scene s.
    Revised<std::string[kCameras + 1][kScenes + 1], kMainKeys + 1> MainData;
    // Scene-item directory in (m,0,0), count in (0,0,0); values (m,c,s).
    Revised<std::string[kCameras + 1][kScenes + 1], kDirectory + 1> FScnData;
    // Plain-item directory in (m,0), count in (0,0); values (m,c).
    Revised<std::string[kCameras + 1], kDirectory + 1> FuncData;

    // Live settings that a camera reported since the operator last changed
    // them, by main key (k,c) and scene item (m,c): what the camera holds now,
    // whichever camera was selected when the report came. They are kept over
    // the reload of its live set each time it is selected again.
    bool MainReported[kMainKeys + 1][kCameras + 1] = {};
    bool ItemReported[kDirectory + 1][kCameras + 1] = {};

    std::int16_t CamNo = 0;                 // selected camera, 0 = GROUP
    std::int16_t ScnNo[kCameras + 1] = {};  // selected scene of each camera

    // Form-control values per definition slot, from "[form control]".
    std::int16_t FormCtlGain[kSlots + 1] = {};
    std::int16_t FormCtlIris[kSlots + 1] = {};
    std::int16_t FormCtlTally[kSlots + 1] = {};
    std::int16_t FormCtlFilter[kSlots + 1] = {};
    std::int16_t FormCtlMonitor[kSlots + 1] = {};
    std::int16_t FormCtlLens[kSlots + 1] = {};

    // Program-wide flags.
    std::int16_t AckCheck = 0;     // 0: acknowledge checking on (handshake mode)
    std::int16_t IdCont = 0;       // 1: camera-ID addressing on
    std::int16_t EventEnable = 0;  // the event gate

    // Main-window values.
    std::string CommSpeed;            // "9600" or "19200"
    std::int16_t ScnEventEnable = 0;  // gate of the scene buttons
    std::int16_t TallyOn = 0;         // tally state last reported by the camera
    std::int16_t CallOn = 0;          // 1 while CALL is held down
    std::int16_t FilterPulse = 0;     // Timer4 ticks until the step pulse ends
    std::int16_t AutoTimer = 0;       // auto message window countdown

    // Moves with every write of the tables a setup file keeps (types and IDs,
    // main keys and settings, item directories and values); the flags and the
    // scene numbers a file keeps are plain values, compared directly.
    std::uint64_t setupRevision() const
    {
        return CamInfo.revision() + MainKey.revision() + MainData.revision() + FScnData.revision() +
               FuncData.revision();
    }

    // Definition slot of camera c (0 for GROUP, for no type, or out of range).
    int slotOf(int camera) const;
    // Slot of the selected camera.
    int slot() const { return slotOf(CamNo); }

    // Item number of a code in the scene-item / plain-item directory: the first
    // exact match in 1..count, count + 1 when absent.
    int sceneItemNumber(const std::string &code) const;
    int plainItemNumber(const std::string &code) const;
    int sceneItemCount() const;
    int plainItemCount() const;

    // Live main setting k / scene item m of camera c as a reply stores it,
    // marked as reported.
    void storeReported(int k, int c, std::string value);
    void storeReportedItem(int m, int c, std::string value);
    // Forgets the marks of camera c, or of every camera for -1 (the operator
    // has put a whole set onto the camera: a recall, a copy, a setup opened).
    void clearReported(int camera);
};

// A fresh, empty store on the heap.
std::unique_ptr<Store> makeStore();

// A count entry read leniently and kept inside 0..limit.
int countOf(const std::string &entry, int limit);

}  // namespace scc
