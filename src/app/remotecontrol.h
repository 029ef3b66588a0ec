#pragma once
// The remote control in the program: the panel as the remote-control commands
// work it (every command through the same handlers as the operator's click,
// the controls shown as if the operator had done it), the server, and the
// Setup > "Remote Control..." dialog.
#include <functional>
#include <memory>
#include <string>

#include "link/link.h"
#include "remote/backlog.h"
#include "remote/options.h"
#include "remote/remote.h"

class QLabel;
class QTimer;
class QWidget;

namespace scc {

class MainWindow;
class RemoteDialog;
class RemoteServer;

class MainWindowRemote final : public RemoteTarget {
public:
    // Told what a remote command of the client would have shown in a box.
    using Told = std::function<void(const std::string &client, const std::string &text)>;

    MainWindowRemote(MainWindow &window, Told told);

    int camera() const override;
    int scene() const override;
    int option(OptGroup group) const override;
    int level(LevelBar bar) const override;
    bool groupShown(PanelFrame frame) const override;
    bool copyPressed() const override;
    bool storePressed() const override;
    bool tally() const override;
    bool callOn() const override;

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

    void beginAction(const std::string &client) override;
    std::string endAction() override;

    // What the remote commands keep waiting on the line.
    const RemoteBacklog &backlog() const { return backlog_; }

private:
    MainWindow &w_;
    Told told_;
    RemoteBacklog backlog_;
    std::string client_;
    bool bulk_ = false;  // the command is a bulk transfer
};

// Subscribed to the link for the end of each bulk transfer, told to clients.
class RemoteControl final : private LinkListener {
public:
    // How long a remote command's mistake stays in the status line.
    static constexpr int kStatusMs = 20000;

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
    // The status line's field that shows the last remote command's mistake.
    QLabel *statusLabel() const { return status_; }

private:
    void tell(const std::string &client, const std::string &text);
    void bulkEnded(Link::BulkKind kind, int camera) override;

    MainWindow &w_;
    MainWindowRemote target_;
    RemoteSettings settings_;
    std::unique_ptr<RemoteServer> server_;
    RemoteDialog *dialog_ = nullptr;  // made on first use, owned by the main window
    QLabel *status_ = nullptr;        // in the main window's status line
    QTimer *statusClear_ = nullptr;
};

} // namespace scc
