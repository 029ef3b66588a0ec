#pragma once
// A panel for the remote control that records every operator action it is asked
// for and shows whatever state a test gives it.
#include <map>
#include <string>
#include <vector>

#include "remote/remote.h"

namespace scc::test {

class RecordingTarget final : public RemoteTarget {
public:
    // Shown state.
    int cam = 1, scn = 1;
    std::map<OptGroup, int> options{{OptGroup::Bar, 0},   {OptGroup::Dtl, 1},  {OptGroup::Sht, 0},
                                    {OptGroup::Gain, 0},  {OptGroup::White, 0}, {OptGroup::Iris, 2},
                                    {OptGroup::Monsel, 16}};
    std::map<LevelBar, int> levels;
    bool monitor = true, filter = true, tallyGroup = true;
    bool copy = false, store = false, tallyOn = false;
    // What the next action tells the operator (a message box text).
    std::string tell;

    bool callPressed = false;

    std::vector<std::string> actions;
    std::vector<std::string> clients;  // whose command each action was
    int openActions = 0;  // beginAction without its endAction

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
        callPressed = on;
    }
    void autoSetup(bool white) override { act(white ? "auto white" : "auto black"); }
    void readAll() override { act("read"); }
    void sendAll() override { act("send"); }
    void pageToCamera() override { act("page"); }

    bool callOn() const override { return callPressed; }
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

} // namespace scc::test
