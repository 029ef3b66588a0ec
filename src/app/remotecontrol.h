#pragma once
// The remote control in the program: the panel as the remote-control commands
// work it (every command through the same handlers as the operator's click,
// the controls shown as if the operator had done it), the server, and the
// Setup > "Remote Control..." dialog.
#include <memory>
#include <string>

#include "remote/options.h"
#include "remote/remote.h"

class QWidget;

namespace scc {

class MainWindow;
class RemoteDialog;
class RemoteServer;

class MainWindowRemote final : public RemoteTarget {
public:
    explicit MainWindowRemote(MainWindow &window) : w_(window) {}

    int camera() const override;
    int scene() const override;
    int option(OptGroup group) const override;
    int level(LevelBar bar) const override;
    bool groupShown(PanelFrame frame) const override;
    bool copyPressed() const override;
    bool storePressed() const override;
    bool tally() const override;

    void selectCamera(int camera) override;
    void recallScene(int scene) override;
    void storeScene(int scene) override;
    void copyTo(int camera) override;
    void selectOption(OptGroup group, int index) override;
    void setLevel(LevelBar bar, int value) override;
    void gainStep(bool up) override;
    void filterStep(bool up) override;
    void call(bool on) override;
    void autoSetup(bool white) override;
    void readAll() override;
    void sendAll() override;
    void pageToCamera() override;

    void beginAction() override;
    std::string endAction() override;

private:
    MainWindow &w_;
    std::size_t mark_ = 0;
};

class RemoteControl {
public:
    explicit RemoteControl(MainWindow &window);
    ~RemoteControl();

    // Starts the server as the command line asked; false, with the reason in
    // errorText(), when it cannot listen.
    bool start(const RemoteSettings &settings);
    RemoteServer &server() { return *server_; }
    const RemoteSettings &settings() const { return settings_; }
    // Setup > "Remote Control...".
    void showDialog();
    RemoteDialog *dialog() const { return dialog_; }

private:
    MainWindow &w_;
    MainWindowRemote target_;
    RemoteSettings settings_;
    std::unique_ptr<RemoteServer> server_;
    RemoteDialog *dialog_ = nullptr;  // made on first use, owned by the main window
};

} // namespace scc
