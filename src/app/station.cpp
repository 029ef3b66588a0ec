#include "app/station.h"

#include <QSettings>
#include <QTimer>
#include <cstdio>

#include "app/qtdriver.h"
#include "app/remotecontrol.h"
#include "app/setupdocument.h"
#include "remote/remoteservice.h"
#include "link/link.h"
#include "program/program.h"

namespace scc {

Station::Station(const StationOptions &options, MessageRouter &router, TimerSource *timers,
                 PortOpener *ports)
    : options_(options), router_(router), controls_(*this)
{
    if (options_.settings)
        remembered_ = written_ = readStation(*options_.settings);
    if (!timers) {
        qtTimers_ = std::make_unique<QtTimerSource>();
        timers = qtTimers_.get();
    }
    timers_ = timers;
    if (!ports) {
        systemPorts_ = std::make_unique<SystemPorts>();
        ports = systemPorts_.get();
    }
    program_ = options_.typesFolders.empty()
                   ? std::make_unique<Program>(router_, controls_, &labels_, options_.typesFolder)
                   : std::make_unique<Program>(router_, controls_, &labels_, options_.typesFolders);
    driver_ = std::make_unique<LinkDriver>(*program_, router_, *timers, *ports);
    driver_->setMenuHints(options_.window);
    SetupDocument::Options document;
    document.recoveryPath = options_.recoveryPath;
    document.recent = remembered_.recent;
    document.lastFolder = remembered_.lastFolder;
    document_ = std::make_unique<SetupDocument>(*program_, router_, document);
    // The command line's remote control wins over the one remembered.
    RemoteSettings remote = options_.remote;
    if (!remote.enabled && remembered_.remoteOn) {
        remote.enabled = true;
        remote.port = static_cast<quint16>(remembered_.remotePort);
    }
    remote_ = std::make_unique<RemoteControl>(*program_, remoteField_, remote);
    // The remote clients hear of the port, and, without a window, of every
    // message the station tells.
    driver_->setPortListener([this](const std::string &event) { remote_->server().post(event); });
    router_.setListener(
        [this](const std::string &text, const std::string &) { remote_->tellClients(text); });
    // An operator's action ends when control comes back to the event loop.
    LinkSender &sender = program_->sender();
    sender.setActionHandler(
        [this, &sender] { QTimer::singleShot(0, &context_, [&sender] { sender.endAction(); }); });
    Link &link = program_->link();
    if (options_.fastLinkGap >= 0)
        link.setFastGap(options_.fastLinkGap);
    else if (remembered_.fastLinkGap >= 0)
        link.setFastGap(remembered_.fastLinkGap);
}

Station::~Station()
{
    router_.setListener({});
    driver_->setPortListener({});
    remote_.reset();
    stop();
    program_->sender().setActionHandler({});
}

void Station::start()
{
    if (options_.fastLink || (remembered_.fastLink && !options_.noFastLink))
        driver_->setFastLink(true);
    program_->startUp();
    if (remembered_.speed == "19200")
        program_->store().CommSpeed = remembered_.speed;
    driver_->choosePort(options_.port.empty() ? remembered_.port : options_.port);
    driver_->start();
    program_->startPanel(options_.ackCheck >= 0 ? options_.ackCheck : remembered_.ackCheck,
                         options_.idCont >= 0 ? options_.idCont : remembered_.idCont);
    if (!remote_->start())
        router_.message(Icon::Exclamation, remote_->failedText(),
                        remote_->failedDetail(router_.windowed()));
    if (options_.settings && !options_.settings->isWritable())
        settingsProblem_ = settingsUnwritableDetail(*options_.settings);
    started_ = true;
}

StationSettings Station::current() const
{
    const Store &st = program_->store();
    const Link &link = program_->link();
    StationSettings now = remembered_;
    now.recent = document_->recent();
    now.lastFolder = document_->lastFolder();
    now.port = driver_->portName();
    now.speed = st.CommSpeed == "19200" ? "19200" : "9600";
    if (st.AckCheck == 0 || st.AckCheck == 1)
        now.ackCheck = st.AckCheck;
    if (st.IdCont == 0 || st.IdCont == 1)
        now.idCont = st.IdCont;
    now.fastLink = link.fastLink();
    // The pause is remembered once it is not the link's default.
    if (now.fastLinkGap >= 0 || link.fastGap() != Link::kFastGapMs)
        now.fastLinkGap = link.fastGap();
    const RemoteSettings &remote = remote_->settings();
    now.remoteOn = remote.enabled && remote.port != 0;
    if (remote.port != 0)
        now.remotePort = remote.port;
    return now;
}

void Station::remember()
{
    if (!options_.settings || !started_)
        return;
    remembered_ = current();
    if (remembered_ == written_)
        return;
    writeStation(*options_.settings, remembered_);
    written_ = remembered_;
    options_.settings->sync();
    if (options_.settings->status() != QSettings::NoError && settingsProblem_.empty())
        settingsProblem_ = settingsUnwritableDetail(*options_.settings);
}

void Station::stop()
{
    driver_->stop();
    driver_->closePort();
}

void Station::setControls(MainControls *controls)
{
    controls_.view = controls;
    if (controls)
        controls_.showOn(*controls);
}

void Station::setCameraLabels(CameraLabels *labels)
{
    labels_.view = labels;
    if (!labels)
        return;
    for (int c = 0; c <= kCameras; ++c) {
        if (labels_.type[c])
            labels->setTypeLabel(c, *labels_.type[c]);
        if (labels_.id[c])
            labels->setIdLabel(c, *labels_.id[c]);
    }
}

void Station::RemoteField::showRemote(const std::string &line)
{
    if (view)
        view->showRemote(line);
    else if (!station.router_.windowed())
        std::fputs(MessageRouter::logLine(line, {}).c_str(), stderr);
}

void Station::Controls::setAckTimersEnabled(bool on) { station.driver_->setAckTimersEnabled(on); }

void Station::Controls::keep(bool &kept, bool on, void (MainControls::*show)(bool))
{
    kept = on;
    if (view)
        (view->*show)(on);
}

void Station::Controls::setReadAllEnabled(bool on)
{
    keep(readAll, on, &MainControls::setReadAllEnabled);
}
void Station::Controls::setFilterLabelEnabled(bool on)
{
    keep(filterLabel, on, &MainControls::setFilterLabelEnabled);
}
void Station::Controls::setTallyFrameEnabled(bool on)
{
    keep(tallyFrame, on, &MainControls::setTallyFrameEnabled);
}
void Station::Controls::setIdChecked(bool on) { keep(idChecked, on, &MainControls::setIdChecked); }

void Station::Controls::showOn(MainControls &to) const
{
    to.setReadAllEnabled(readAll);
    to.setFilterLabelEnabled(filterLabel);
    to.setTallyFrameEnabled(tallyFrame);
    to.setIdChecked(idChecked);
}

void Station::Labels::setTypeLabel(int camera, const std::string &text)
{
    if (camera >= 0 && camera <= kCameras)
        type[camera] = text;
    if (view)
        view->setTypeLabel(camera, text);
}

void Station::Labels::setIdLabel(int camera, const std::string &text)
{
    if (camera >= 0 && camera <= kCameras)
        id[camera] = text;
    if (view)
        view->setIdLabel(camera, text);
}

}  // namespace scc
