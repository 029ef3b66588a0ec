#include "app/remotecontrol.h"

#include "link/link.h"
#include "link/linkmonitor.h"
#include "program/program.h"
#include "protocol/autosetup.h"
#include "remote/remoteservice.h"

namespace scc {

RemoteControl::RemoteControl(Program &program, RemoteView &view, const RemoteSettings &settings)
    : program_(program),
      view_(view),
      target_(program, [this](const std::string &client, const std::string &text,
                              bool later) { tell(client, text, later); }),
      settings_(settings),
      server_(std::make_unique<RemoteService>(target_))
{
    // A command that may queue packets waits while those that remote commands
    // queued would take the line for more than about a second, or while a
    // remote bulk transfer is still waiting and this is another one: the
    // operator's click never waits long behind remote work. And while the
    // transmit queue is half full, so a script never fills it.
    server_->setHold([this](RemoteLoad load) { return target_.backlog().holds(load); });
    server_->setIdleTimeout(static_cast<qint64>(settings_.idleMinutes) * 60 * 1000);
    program_.link().subscribe(this);
    QObject::connect(server_.get(), &RemoteService::trouble, server_.get(),
                     [this](const QString &text) {
                         view_.showRemote(text.toStdString());
                         program_.linkMonitor().note("remote: " + text.toStdString());
                     });
    program_.autoMessage().setResultHandler([this](bool white, const std::string &text) {
        server_->post(std::string(white ? "auto white " : "auto black ") + text);
    });
}

RemoteControl::~RemoteControl()
{
    program_.link().unsubscribe(this);
    program_.autoMessage().setResultHandler({});
    server_.reset();
}

void RemoteControl::bulkEnded(Link::BulkKind kind, int)
{
    server_->post(kind == Link::BulkKind::Reading ? "read done" : "send done");
}

void RemoteControl::linkEvent(const LinkEvent &) { server_->resume(); }

bool RemoteControl::start()
{
    server_->setIdleTimeout(static_cast<qint64>(settings_.idleMinutes) * 60 * 1000);
    if (!settings_.enabled)
        return true;
    return server_->listen(settings_.address, settings_.port, settings_.token);
}

std::string RemoteControl::failedText() const
{
    return "The remote control could not listen on port " + std::to_string(settings_.port) + ".";
}

std::string RemoteControl::failedDetail(bool withWindow) const
{
    // Without a window there is no menu to choose another port in, and
    // without the server (its module missing) another port does not help.
    const std::string why = server_->errorText().toStdString();
    return withWindow && server_->made() ? why + "\nSetup > Remote Control... can try another port."
                                         : why;
}

void RemoteControl::tellClients(const std::string &text) { server_->post("message " + text); }

// In the status line for a while, and in the link monitor among the line's
// events; the line and every client go on. A later message is also told to
// every client: the command it concerns has been answered long ago.
void RemoteControl::tell(const std::string &client, const std::string &text, bool later)
{
    view_.showRemote("Remote " + client + ": " + text);
    // A command's mistake was its answer; a later message answers nothing.
    program_.linkMonitor().note("remote " + client + ": " + (later ? "" : "ERR ") + text);
    if (later)
        tellClients(text);
}

}  // namespace scc
