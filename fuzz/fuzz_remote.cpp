// The remote-control line protocol: any bytes from a client, cut into two reads
// where the first byte says, through the line splitter, the parser and the
// command mapping, with and without a token. What must hold: every answer is
// "OK", "ERR reason" or the state line and stays short; before its token a
// connection commands nothing; every action reaches the panel inside one
// operator action and only with values the panel's own controls can take (a
// camera 0..8, a scene 1..4, a copy target 1..8, an option button the group has,
// a level -128..127); the state line names each group once.
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "fuzzcheck.h"
#include "remote/remote.h"

using namespace scc;

namespace {

// The panel as the remote control sees it: its state follows the actions, so a
// later command of the same input meets what an earlier one did.
class CheckingTarget final : public RemoteTarget {
public:
    int cam = 1, scn = 1;
    int options[7] = {0, 1, 0, 0, 0, 2, 16};
    int levels[7] = {};
    bool copy = false, store = false, tallyOn = false;
    int actions = 0;
    int open = 0;

    int camera() const override { return cam; }
    int scene() const override { return scn; }
    int option(OptGroup g) const override { return options[static_cast<int>(g)]; }
    int level(LevelBar b) const override { return levels[static_cast<int>(b)]; }
    bool groupShown(PanelFrame) const override { return true; }
    bool copyPressed() const override { return copy; }
    bool storePressed() const override { return store; }
    bool tally() const override { return tallyOn; }

    void selectCamera(int c) override
    {
        act();
        FUZZ_CHECK(c >= 0 && c <= kCameras, "camera " + std::to_string(c));
        cam = c;
    }
    void recallScene(int s) override
    {
        act();
        FUZZ_CHECK(s >= 1 && s <= kScenes, "scene " + std::to_string(s));
        scn = s;
    }
    void storeScene(int s) override
    {
        act();
        FUZZ_CHECK(s >= 1 && s <= kScenes, "store " + std::to_string(s));
        scn = s;
    }
    void copyTo(int c) override
    {
        act();
        FUZZ_CHECK(c >= 1 && c <= kCameras, "copy " + std::to_string(c));
        FUZZ_CHECK(cam >= 1, "copy from GROUP");
        cam = c;
    }
    void selectOption(OptGroup g, int index) override
    {
        act();
        FUZZ_CHECK(!optionCaption(g, index).empty(),
                   "option " + std::to_string(static_cast<int>(g)) + " " + std::to_string(index));
        options[static_cast<int>(g)] = index;
    }
    void setLevel(LevelBar b, int value) override
    {
        act();
        FUZZ_CHECK(value >= -128 && value <= 127, "level " + std::to_string(value));
        levels[static_cast<int>(b)] = value;
    }
    void gainStep(bool) override { act(); }
    void filterStep(bool) override { act(); }
    void call(bool on) override
    {
        act();
        tallyOn = on;
    }
    void autoSetup(bool) override { act(); }
    void readAll() override
    {
        act();
        FUZZ_CHECK(cam >= 1, "read all under GROUP");
    }
    void sendAll() override { act(); }
    void pageToCamera() override { act(); }

    bool callOn() const override { return false; }
    bool callPressed() const override { return false; }
    std::string filterText() const override { return "3200K"; }
    std::string gainLabel(int range) const override
    {
        FUZZ_CHECK(range >= 0 && range <= 2, "gain label " + std::to_string(range));
        return "0dB";
    }
    std::string portName() const override { return "demo"; }
    bool ackOn() const override { return true; }
    bool idOn() const override { return false; }
    bool fastLink() const override { return false; }
    std::optional<Transfer> transfer() const override { return std::nullopt; }
    int storedScene(int c) const override { return checkCamera(c), 1; }
    int storedOption(int c, OptGroup g) const override
    {
        checkCamera(c);
        return options[static_cast<int>(g)];
    }
    int storedLevel(int c, LevelBar b) const override
    {
        checkCamera(c);
        return levels[static_cast<int>(b)];
    }
    bool typeHas(int c, PanelFrame) const override { return checkCamera(c), true; }
    std::string typeCode(int c) const override { return checkCamera(c), "S20"; }
    std::string cameraId(int c) const override { return checkCamera(c), "1"; }
    std::string save() override
    {
        act();
        return {};
    }
    void beginAction(const std::string &) override { ++open; }
    std::string endAction() override
    {
        --open;
        return {};
    }

private:
    static void checkCamera(int c)
    {
        FUZZ_CHECK(c >= 1 && c <= 8, "stored state of camera " + std::to_string(c));
    }
    void act()
    {
        ++actions;
        FUZZ_CHECK(open == 1, "an action outside one operator action");
    }
};

void checkAnswer(const std::string &answer)
{
    FUZZ_CHECK(answer.empty() || answer == "OK" || answer.rfind("ERR ", 0) == 0 ||
                   answer.rfind("camera=", 0) == 0 || answer.rfind("studiocam ", 0) == 0 ||
                   answer.rfind("1=", 0) == 0,
               "answer \"" + answer + "\"");
    FUZZ_CHECK(answer.size() <= 400, "answer of " + std::to_string(answer.size()) + " bytes");
    FUZZ_CHECK(answer.find('\n') == std::string::npos && answer.find('\r') == std::string::npos,
               "a line end inside an answer");
    if (answer.rfind("camera=", 0) == 0) {
        std::set<std::string> keys;
        std::size_t at = 0;
        while (at < answer.size()) {
            const std::size_t end = answer.find(' ', at);
            const std::string word = answer.substr(at, end == std::string::npos ? end : end - at);
            const std::size_t eq = word.find('=');
            FUZZ_CHECK(eq != std::string::npos && eq > 0, "state word \"" + word + "\"");
            FUZZ_CHECK(keys.insert(word.substr(0, eq)).second, "state key twice: " + word);
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    for (const bool locked : {false, true}) {
        CheckingTarget target;
        Remote remote(target, locked ? "s3cret" : "");
        RemoteSession session = remote.session();
        const char *bytes = reinterpret_cast<const char *>(data);
        const std::size_t cut = size ? data[0] % (size + 1) : 0;
        session.feed(bytes, cut);
        session.feed(bytes + cut, size - cut);
        while (session.hasLine() && !session.closing()) {
            const int before = target.actions;
            const bool authorised = session.authorised();
            checkAnswer(remote.next(session));
            FUZZ_CHECK(authorised || target.actions == before, "a command before the token");
        }
        FUZZ_CHECK(target.open == 0, "an operator action left open");
        for (const std::string &event : remote.events())
            FUZZ_CHECK(event.rfind("* ", 0) == 0 && event.size() <= 64, "event \"" + event + "\"");
    }
    return 0;
}
