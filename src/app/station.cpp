#include "app/station.h"

#include "program/program.h"

namespace scc {

namespace {

// The command line's remote control wins over the one remembered.
RemoteSettings remoteSettings(const RemoteSettings &asked, const StationSettings &remembered)
{
    RemoteSettings remote = asked;
    if (!remote.enabled && remembered.remoteOn) {
        remote.enabled = true;
        remote.port = static_cast<quint16>(remembered.remotePort);
    }
    return remote;
}

} // namespace

Station::Station(const MainWindow::Options &options)
    : window_(std::make_unique<MainWindow>(options)),
      remote_(std::make_unique<RemoteControl>(window_->program(), window_->remoteView(),
                                              remoteSettings(options.remote, window_->remembered())))
{
    window_->attachRemote(remote_->server(), remote_->settings());
    if (!remote_->start()) {
        window_->setDeferMessages(true);
        window_->message(Icon::Exclamation, remote_->failedText(), remote_->failedDetail());
        window_->setDeferMessages(false);
    }
}

// The remote control goes first: it works the window's program.
Station::~Station() { remote_.reset(); }

} // namespace scc
