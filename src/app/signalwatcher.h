#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, kill, Ctrl+C) end the
// program through its event loop: the signal handler only writes the
// signal's number into a pipe, and the loop reads it and calls the handler,
// which may do anything a handler of the loop may. Elsewhere than on Unix it
// watches nothing.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace scc {

class SignalWatcher : public QObject {
public:
    using Handler = std::function<void(int signal)>;

    // One watcher at a time; it takes the three signals until it goes, and
    // then gives them back their default action.
    explicit SignalWatcher(Handler handler, QObject *parent = nullptr);
    ~SignalWatcher() override;
    SignalWatcher(const SignalWatcher &) = delete;
    SignalWatcher &operator=(const SignalWatcher &) = delete;

    // False where the signals cannot be watched (not Unix, no pipe).
    bool watching() const { return notifier_ != nullptr; }

private:
    void readSignal();

    Handler handler_;
    QSocketNotifier *notifier_ = nullptr;
};

}  // namespace scc
