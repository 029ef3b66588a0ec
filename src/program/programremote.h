#pragma once
// The remote control's hands on the program: every remote command takes the
// path of the operator's click on the same control, through the panel logic,
// the auto set-up and the program's bulk transfers, so the store writes, the
// packets, the messages and the CALL, STORE and COPY rules are the panel's own;
// the panel window shows the result as it shows a camera's reply. Plain logic:
// no window is needed.
//
// What a remote command would have shown in a box is told instead (the
// command's answer, the status line, the link monitor), and so is a message
// the link raises later about a packet a remote command queued: a box would
// hold the line, every client and the operator until someone at the computer
// closed it. The operator's own packets keep their boxes.
#include <functional>
#include <string>

#include "link/link.h"
#include "remote/backlog.h"
#include "remote/remote.h"

namespace scc {

class Program;

class ProgramRemote final : public RemoteTarget, private LinkListener {
public:
    // What would have been a box: for client ("127.0.0.1:40312"), and later
    // (the command had been answered before the link raised it) or not.
    using Told =
        std::function<void(const std::string &client, const std::string &text, bool later)>;

    ProgramRemote(Program &program, Told told);
    ~ProgramRemote() override;
    ProgramRemote(const ProgramRemote &) = delete;
    ProgramRemote &operator=(const ProgramRemote &) = delete;

    int camera() const override;
    int scene() const override;
    int option(OptGroup group) const override;
    int level(LevelBar bar) const override;
    bool groupShown(PanelFrame frame) const override;
    bool copyPressed() const override;
    bool storePressed() const override;
    bool tally() const override;
    bool callOn() const override;
    bool callPressed() const override;
    std::string filterText() const override;
    std::string gainLabel(int range) const override;
    std::string portName() const override;
    bool ackOn() const override;
    bool idOn() const override;
    bool fastLink() const override;
    std::optional<Transfer> transfer() const override;
    int storedScene(int camera) const override;
    int storedOption(int camera, OptGroup group) const override;
    int storedLevel(int camera, LevelBar bar) const override;
    bool typeHas(int camera, PanelFrame frame) const override;
    std::string typeCode(int camera) const override;
    std::string cameraId(int camera) const override;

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
    std::string save() override;

    void beginAction(const std::string &client) override;
    std::string endAction() override;

    // What the remote commands keep waiting on the line.
    const RemoteBacklog &backlog() const { return backlog_; }

private:
    // A message of the program: told the remote way (true) or left to the box.
    bool route(const std::string &text);
    // The camera's live value of key, or its scene's while it has none.
    const std::string &shownValue(int camera, int key) const;
    // The link's verdicts say which packet its next message is about.
    void linkEvent(const LinkEvent &event) override;

    Program &p_;
    Told told_;
    RemoteBacklog backlog_;
    std::string client_;
    bool acting_ = false;         // a remote command is being carried out
    bool bulk_ = false;           // the command is a bulk transfer
    long callPress_ = -1;         // the panel's CALL presses at the last remote press
    bool aboutLastSent_ = false;  // the next message is about the last packet that left
};

}  // namespace scc
