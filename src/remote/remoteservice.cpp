#include "remote/remoteservice.h"

namespace scc {

RemoteService::RemoteService(RemoteTarget &target, QObject *parent)
    : QObject(parent), target_(target)
{}

// The server goes first: what it tells while closing its connections still
// finds this object whole.
RemoteService::~RemoteService() { server_.reset(); }

RemoteServerApi *RemoteService::server()
{
    if (server_)
        return server_.get();
    const RemoteServerEntry *entry = remoteServerEntry(why_);
    if (!entry)
        return nullptr;
    RemoteServerHooks hooks;
    hooks.clientCountChanged = [this](int count) { emit clientCountChanged(count); };
    hooks.trouble = [this](const QString &text) { emit trouble(text); };
    server_ = entry->make(target_, modalGateState(), hooks);
    if (idleMs_ >= 0)
        server_->setIdleTimeout(idleMs_);
    if (hold_)
        server_->setHold(hold_);
    return server_.get();
}

bool RemoteService::listen(const QString &address, quint16 port, const std::string &token)
{
    RemoteServerApi *s = server();
    return s && s->listen(address, port, token);
}

void RemoteService::stop()
{
    if (server_)
        server_->stop();
}

void RemoteService::setIdleTimeout(qint64 ms)
{
    idleMs_ = ms;
    if (server_)
        server_->setIdleTimeout(ms);
}

void RemoteService::setHold(std::function<bool(RemoteLoad)> hold)
{
    hold_ = std::move(hold);
    if (server_)
        server_->setHold(hold_);
}

void RemoteService::post(const std::string &event)
{
    if (server_)
        server_->post(event);
}

void RemoteService::resume()
{
    if (server_)
        server_->resume();
}

}  // namespace scc
