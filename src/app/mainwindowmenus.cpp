#include "app/mainwindowmenus.h"

#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSerialPortInfo>
#include <algorithm>

#include "app/linkdriver.h"
#include "core/startup.h"
#include "link/qtserialport.h"

namespace scc {

namespace {

constexpr const char *kDemoCaption = "Simulated cameras (demo)";

QAction *entry(QMenu *menu, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

void separator(QMenu *menu, const char *name) { menu->addSeparator()->setObjectName(name); }

}  // namespace

MainMenus::MainMenus(QMenuBar &bar)
{
    QMenu *file = bar.addMenu("&File");
    file->setObjectName("file");
    open = entry(file, "OPEN", "&Open");
    recent = file->addMenu("Open &Recent");
    recent->setObjectName("RecentMenu");
    save = entry(file, "SAVE", "&Save");
    saveAs = entry(file, "SAVE_AS", "Save &As");
    separator(file, "d");
    quit = entry(file, "QUIT", "&Quit");
    // The desktop's usual keys for the file entries (Ctrl+O, Ctrl+S, ...).
    open->setShortcut(QKeySequence::Open);
    save->setShortcut(QKeySequence::Save);
    // Save As has Ctrl+Shift+S also where the desktop gives it no key.
    QList<QKeySequence> saveAsKeys = QKeySequence::keyBindings(QKeySequence::SaveAs);
    if (!saveAsKeys.contains(QKeySequence("Ctrl+Shift+S")))
        saveAsKeys.append(QKeySequence("Ctrl+Shift+S"));
    saveAs->setShortcuts(saveAsKeys);
    quit->setShortcut(QKeySequence::Quit);

    QMenu *camera = bar.addMenu("&Camera");
    camera->setObjectName("CAMERA");
    send = entry(camera, "SEND", "&PC to Camerao");
    read = entry(camera, "READ", "&Camera to PC");

    QMenu *setup = bar.addMenu("&Setup");
    setup->setObjectName("SETUP");
    cameraId = entry(setup, "Camera_ID", "&ID/Camera set...");
    separator(setup, "a");
    idCont = entry(setup, "IDcont", "Camera I&D on");
    idCont->setCheckable(true);
    separator(setup, "b");
    ack[0] = entry(setup, "ACK(0)", "&Ack On");
    ack[1] = entry(setup, "ACK(1)", "Ack O&ff");
    separator(setup, "c");
    speed[0] = entry(setup, "Speed(0)", " &9600bps");
    speed[1] = entry(setup, "Speed(1)", "&19200bps");
    // Either/or entries: each pair is one exclusive group, drawn as such.
    auto *ackGroup = new QActionGroup(&bar);
    auto *speedGroup = new QActionGroup(&bar);
    ackGroup->setObjectName("ACK");
    speedGroup->setObjectName("Speed");
    for (int i = 0; i < 2; ++i) {
        ack[i]->setCheckable(true);
        speed[i]->setCheckable(true);
        ackGroup->addAction(ack[i]);
        speedGroup->addAction(speed[i]);
    }
    speed[0]->setChecked(true);  // " 9600bps" is ticked from the start
    fastLink = entry(setup, "FastLink", "Fast &Link");
    fastLink->setCheckable(true);
    // The ports the system reports, the simulated line and a typed device path.
    setup->addSeparator();
    serialPort = setup->addMenu("Serial &Port");
    serialPort->setObjectName("SerialPort");
    linkMonitor = entry(setup, "LinkMonitor", "Link &Monitor...");
    remoteControl = entry(setup, "RemoteControl", "&Remote Control...");

    help = bar.addAction("&Help");
    help->setObjectName("HELP");
    bar.addAction(QString("Ver ") + kVersion)->setObjectName("Ver_NO");
}

void fillPortMenu(QMenu &menu, const LinkDriver &driver, QWidget *parent,
                  const std::function<void(const std::string &device)> &choose)
{
    menu.clear();
    auto addPort = [&](const QString &caption, const std::string &device) {
        QAction *action = menu.addAction(caption);
        action->setCheckable(true);
        // Only a port in use is ticked: not one that failed to open or was lost.
        action->setChecked(device == driver.portName() && driver.portOpen());
        QObject::connect(action, &QAction::triggered, action, [choose, device] { choose(device); });
    };
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports) {
        QString caption = info.systemLocation();
        if (!info.description().isEmpty())
            caption += "  (" + info.description() + ")";
        addPort(caption, info.systemLocation().toStdString());
    }
    // Every port chosen in this run (typed, a symlink, or lost) can be chosen
    // again here, whether or not the system lists it.
    for (const std::string &chosen : driver.chosenPorts()) {
        const bool bySystem =
            std::any_of(ports.begin(), ports.end(), [&](const QSerialPortInfo &i) {
                return i.systemLocation().toStdString() == chosen;
            });
        if (!bySystem)
            addPort(QString::fromStdString(chosen), chosen);
    }
    addPort(kDemoCaption, kDemoPort);
    menu.addSeparator();
    QAction *other = menu.addAction("Other...");
    other->setObjectName("OtherPort");
    const std::string now = driver.portName();
    QObject::connect(other, &QAction::triggered, other, [parent, choose, now] {
        bool ok = false;
        const QString device = QInputDialog::getText(
            parent, kProgramName, "Serial port device:", QLineEdit::Normal,
            QString::fromStdString(now == kDemoPort ? defaultPortName() : now), &ok);
        if (ok && !device.trimmed().isEmpty())
            choose(device.trimmed().toStdString());
    });
}

}  // namespace scc
