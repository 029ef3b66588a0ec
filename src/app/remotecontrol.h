#pragma once
// The remote control in the station: the server, with the program as the
// remote-control commands work it (ProgramRemote: every command through the
// same handlers as the operator's click), and what the operator is told of it.
// Built over the program, before any window; the window shows it through a
// RemoteView and offers the Setup > "Remote Control..." dialog over server()
// and settings().
#include <memory>
#include <string>

#include "link/link.h"
#include "program/programremote.h"
#include "remote/options.h"
#include "remote/remoteview.h"

namespace scc {

class Program;
class RemoteService;

// Subscribed to the link for the end of each bulk transfer, told to clients.
class RemoteControl final : private LinkListener {
public:
    RemoteControl(Program &program, RemoteView &view, const RemoteSettings &settings);
    ~RemoteControl() override;
    RemoteControl(const RemoteControl &) = delete;
    RemoteControl &operator=(const RemoteControl &) = delete;

    // Starts the server as the settings ask; false when it cannot listen, with
    // the message to tell in failedText() and failedDetail().
    bool start();
    std::string failedText() const;
    std::string failedDetail(bool withWindow) const;

    RemoteService &server() { return *server_; }
    RemoteSettings &settings() { return settings_; }
    const RemoteSettings &settings() const { return settings_; }
    ProgramRemote &target() { return target_; }

    // A message the station told without a box, to every client as
    // "* message TEXT".
    void tellClients(const std::string &text);

private:
    void tell(const std::string &client, const std::string &text, bool later);
    void bulkEnded(Link::BulkKind kind, int camera) override;
    // A packet left, was given up or dropped: a held remote line may go now.
    void linkEvent(const LinkEvent &event) override;

    Program &program_;
    RemoteView &view_;
    ProgramRemote target_;
    RemoteSettings settings_;
    std::unique_ptr<RemoteService> server_;
};

}  // namespace scc
