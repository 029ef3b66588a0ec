#pragma once
// The station: the main window over its program, and the remote control over
// the same program. The window does not know the remote control; it shows it
// through a RemoteView and offers its dialog over the server it is given.
#include <memory>

#include "app/mainwindow.h"
#include "app/remotecontrol.h"

namespace scc {

class Station {
public:
    // The remote control listens as options.remote asks, else as the station
    // remembered (on the loopback address only); a port it cannot have is told
    // once the window is up.
    explicit Station(const MainWindow::Options &options);
    ~Station();

    MainWindow &window() { return *window_; }
    RemoteControl &remote() { return *remote_; }

private:
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<RemoteControl> remote_;
};

} // namespace scc
