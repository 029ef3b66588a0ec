#pragma once
// A panel for the remote control that records every operator action it is asked
// for and shows whatever state a test gives it.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/store.h"
#include "remote/remote.h"

namespace scc::test {

class RecordingTarget final : public RemoteTarget {
public:
    // Shown state.
    int cam = 1, scn = 1;
    std::map<OptGroup, int> options{
        {OptGroup::Bar, 0},   {OptGroup::Dtl, 1},  {OptGroup::Sht, 0},    {OptGroup::Gain, 0},
        {OptGroup::White, 0}, {OptGroup::Iris, 2}, {OptGroup::Monsel, 16}};
    std::map<LevelBar, int> levels;
    std::map<OptGroup, int> storedDefault = options;  // every camera's, unless set
    bool monitor = true, filter = true, tallyGroup = true;
    bool copy = false, store = false, tallyOn = false;
    // What the next action tells the operator (a message box text).
    std::string tell;

    bool callByRemote = false;  // by the remote control, the operator's hand away
    bool callHeld = false;      // by whoever

    std::vector<std::string> actions;
    std::vector<std::string> clients;  // whose command each action was
    int openActions = 0;               // beginAction without its endAction

    int camera() const override { return cam; }
    int scene() const override { return scn; }
    int option(OptGroup g) const override { return options.at(g); }
    int level(LevelBar b) const override { return levels.count(b) ? levels.at(b) : 0; }
    bool groupShown(PanelFrame f) const override
    {
        return f == PanelFrame::Monitor ? monitor : f == PanelFrame::Filter ? filter : tallyGroup;
    }
    bool copyPressed() const override { return copy; }
    bool storePressed() const override { return store; }
    bool tally() const override { return tallyOn; }

    void selectCamera(int c) override { act("camera " + std::to_string(c)); }
    void recallScene(int s) override { act("scene " + std::to_string(s)); }
    void storeScene(int s) override { act("store " + std::to_string(s)); }
    void copyTo(int c) override { act("copy " + std::to_string(c)); }
    void selectOption(OptGroup g, int i) override
    {
        act("option " + std::to_string(static_cast<int>(g)) + " " + std::to_string(i));
    }
    void setLevel(LevelBar b, int v) override
    {
        act("level " + std::to_string(static_cast<int>(b)) + " " + std::to_string(v));
    }
    void gainStep(bool up) override { act(up ? "gain up" : "gain down"); }
    void filterStep(bool up) override { act(up ? "filter up" : "filter down"); }
    void call(bool on) override
    {
        act(on ? "call on" : "call off");
        callByRemote = on;
        callHeld = on;
    }
    void autoSetup(bool white) override { act(white ? "auto white" : "auto black"); }
    void readAll() override { act("read"); }
    void sendAll() override { act("send"); }
    void pageToCamera() override { act("page"); }

    bool callOn() const override { return callByRemote; }
    bool callPressed() const override { return callHeld; }

    // What else the state line says.
    std::string filterBox = "3200K", port = "demo";
    std::string gainLabels[3] = {"0dB", "9dB", "18dB"};
    bool ack = true, id = false, fast = false;
    std::optional<Transfer> bulk;
    // Stored state of each camera: as the shown one unless set.
    std::map<int, std::map<OptGroup, int>> storedOptions;
    std::map<int, std::map<LevelBar, int>> storedLevels;
    std::map<int, bool> noMonitor;  // cameras whose type has no MONITOR SEL
    std::string types[kCameras + 1], ids[kCameras + 1];
    std::string saveRefusal;  // what save() answers
    int saves = 0;

    std::string filterText() const override { return filterBox; }
    std::string gainLabel(int range) const override { return gainLabels[range]; }
    std::string portName() const override { return port; }
    bool ackOn() const override { return ack; }
    bool idOn() const override { return id; }
    bool fastLink() const override { return fast; }
    std::optional<Transfer> transfer() const override { return bulk; }
    int storedScene(int camera) const override { return camera == cam ? scn : 1; }
    int storedOption(int camera, OptGroup g) const override
    {
        const auto c = storedOptions.find(camera);
        if (c != storedOptions.end() && c->second.count(g))
            return c->second.at(g);
        return storedDefault.at(g);
    }
    int storedLevel(int camera, LevelBar b) const override
    {
        const auto c = storedLevels.find(camera);
        if (c != storedLevels.end() && c->second.count(b))
            return c->second.at(b);
        return 0;
    }
    bool typeHas(int camera, PanelFrame f) const override
    {
        return f != PanelFrame::Monitor || !noMonitor.count(camera);
    }
    std::string typeCode(int camera) const override { return types[camera]; }
    std::string cameraId(int camera) const override { return ids[camera]; }
    std::string save() override
    {
        act("save");
        ++saves;
        return saveRefusal;
    }
    void beginAction(const std::string &client) override
    {
        ++openActions;
        clients.push_back(client);
    }
    std::string endAction() override
    {
        --openActions;
        std::string told;
        told.swap(tell);
        return told;
    }

private:
    void act(const std::string &what)
    {
        // An action outside beginAction/endAction would escape the once-per-action rule.
        actions.push_back(openActions == 1 ? what : what + " (outside an action)");
    }
};

}  // namespace scc::test
