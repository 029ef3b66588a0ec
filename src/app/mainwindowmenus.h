#pragma once
// The main window's menu bar: File (with Open Recent), Camera, Setup (with the
// Serial Port menu), Help and the version, each entry named by its role
// ("OPEN", "ACK(0)", "Speed(1)", ...) and with the desktop's usual keys; and the
// Serial Port menu's entries, made each time it opens.
#include <functional>
#include <string>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace scc {

class LinkDriver;

struct MainMenus {
    explicit MainMenus(QMenuBar &bar);

    QAction *open, *save, *saveAs, *quit;
    QMenu *recent;
    QAction *send, *read;
    QAction *cameraId, *idCont, *ack[2], *speed[2], *fastLink;
    QMenu *serialPort;
    QAction *linkMonitor, *remoteControl, *help;
};

// Fills the Serial Port menu: the ports the system reports, those chosen in
// this run that it does not, the simulated line and "Other..." (a device path
// typed in a dialog over parent). Only a port in use is ticked. choose is
// called with the device picked.
void fillPortMenu(QMenu &menu, const LinkDriver &driver, QWidget *parent,
                  const std::function<void(const std::string &device)> &choose);

}  // namespace scc
