#include "program.h"

#include "bulk/bulk.h"

namespace scc {

Program::Program(Notifier &ui, MainControls &controls, CameraLabels *labels,
                 const std::string &typesFolder)
    : Program(makeStore(), nullptr, ui, controls, labels, std::vector<std::string>{typesFolder})
{}

Program::Program(Notifier &ui, MainControls &controls, CameraLabels *labels,
                 const std::vector<std::string> &typesFolders)
    : Program(makeStore(), nullptr, ui, controls, labels, typesFolders)
{}

Program::Program(Store &store, Notifier &ui, MainControls &controls, CameraLabels *labels,
                 const std::string &typesFolder)
    : Program(nullptr, &store, ui, controls, labels, std::vector<std::string>{typesFolder})
{}

Program::Program(std::unique_ptr<Store> owned, Store *store, Notifier &ui, MainControls &controls,
                 CameraLabels *labels, const std::vector<std::string> &typesFolders)
    : relay_(ui),
      controls_(controls),
      owned_(std::move(owned)),
      st_(store ? store : owned_.get()),
      link_(*st_, relay_),
      sender_(*st_, link_, relay_),
      linkMonitor_(link_),
      fcl_(*st_, relay_, typesFolders),
      funcMenu_(*st_, sender_),
      autoMessage_(*st_, sender_),
      panel_(*st_, sender_, controls),
      dispatcher_(*st_, panel_, autoMessage_),
      dispatcherLink_(link_, dispatcher_),
      cameraSet_(*st_, fcl_, &funcMenu_, labels)
{
    panel_.setFuncMenu(&funcMenu_);
    panel_.setNotifier(&relay_);
    dispatcher_.setFuncMenu(&funcMenu_);
}

void Program::beginMessages()
{
    relay_.told = 0;
    relay_.first.clear();
}

void Program::startUp()
{
    initialiseStore(*st_);
    fcl_.FclListSet();
}

void Program::startPanel(int ackCheck, int idCont)
{
    st_->AckCheck = static_cast<std::int16_t>(ackCheck);
    SetAckCont(*st_, controls_, st_->AckCheck);
    st_->IdCont = static_cast<std::int16_t>(idCont);
    SetIDCont(*st_, controls_);
    panel_.MainFormSet();
    // What the station starts with is the unchanged setup.
    csd_.changes.markUnchanged(*st_);
}

void Program::usePort(SerialPort *port)
{
    link_.setPort(port);
    dispatcher_.forgetRequests();
}

CsdLoadResult Program::open(const std::string &path)
{
    // Nothing held on the old setup's controls goes on into the new one.
    panel_.endPresses();
    CsdLoadResult result = CsdLoad(*st_, path);
    // Not a setup file: the setup stays as it was, and so does the file the
    // next Save writes to.
    if (result.opened && !result.recognised) {
        relay_.message(Icon::Exclamation, kNotSetupFileText, notSetupFileDetail(path));
        return result;
    }
    // Not read at all: nothing was read, so the setup, its file and whether it
    // has changed stay as they were.
    if (!result.opened) {
        relay_.message(Icon::Exclamation,
                       "The setup file " + path + " could not be read: " + result.reason);
        return result;
    }
    csd_.CsdFile = path;
    if (result.stoppedAtLine > 0)
        relay_.message(Icon::Exclamation, "The setup file " + csd_.CsdFile +
                                              " could not be read past line " +
                                              std::to_string(result.stoppedAtLine) +
                                              "; what comes before it has been loaded.");
    fcl_.reload();
    InitSet();
    // A setup read only in part is not the file's: it is a changed setup, and
    // the file is not replaced by it without asking.
    csd_.changes.markUnchanged(*st_);
    csd_.partialLine = result.stoppedAtLine;
    if (result.stoppedAtLine > 0)
        csd_.changes.markChanged();
    return result;
}

void Program::InitSet()
{
    // Link settings as the file gave them, then the camera labels and the
    // camera set dialog, the panel and the function menu (shown, not sent).
    SetAckCont(*st_, controls_, st_->AckCheck);
    SetIDCont(*st_, controls_);
    cameraSet_.showStore();
    panel_.InitSet();
}

bool Program::save()
{
    if (csd_.partialLine > 0) {
        const int answer = relay_.choose(
            Icon::Exclamation, kPartlyReadText,
            csd_.CsdFile + " could not be read past line " + std::to_string(csd_.partialLine) +
                " when it was opened. Replace replaces the whole file with the setup as it is now.",
            {"Replace", "Save As...", "Cancel"}, 2, 2);
        if (answer == 1)
            return saveAs_ ? saveAs_() : false;
        if (answer != 0)
            return false;
    }
    const CsdSaveResult result = CsdSave(*st_, csd_.CsdFile);
    if (!result.ok) {
        relay_.message(Icon::Exclamation, csdSaveFailedText(csd_.CsdFile, result.reason));
        return false;
    }
    csd_.partialLine = 0;
    csd_.changes.markUnchanged(*st_);
    return true;
}

void Program::readAll()
{
    link_.beginBulk(Link::BulkKind::Reading, st_->CamNo);
    ReadAll(*st_, sender_);
    link_.endBulk();
}

void Program::sendAll()
{
    link_.beginBulk(Link::BulkKind::Sending, st_->CamNo);
    SendAll(*st_, sender_, funcMenu_);
    link_.endBulk();
}

void Program::pageSend()
{
    link_.beginBulk(Link::BulkKind::Sending, st_->CamNo);
    PageSend(*st_, funcMenu_);
    link_.endBulk();
}

}  // namespace scc
