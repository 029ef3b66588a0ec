#pragma once
// A pseudo-terminal standing in for the serial line: the program opens its
// device end as its port, the test reads and writes the master end as the
// cameras would. Linux only; SCC_HAVE_PTY says whether it is there. Below it,
// a POSIX helper for reading what a child process prints.
#if defined(__linux__)
#define SCC_HAVE_PTY 1

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace scc::test {

class Pty {
public:
    Pty() { open(); }
    ~Pty() { close(); }
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    // A new non-blocking master end (the old one closed); ok() is false where
    // the system gives none.
    void open()
    {
        close();
        device_.clear();
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0)
            return;
        const char *name =
            grantpt(master_) == 0 && unlockpt(master_) == 0 ? ptsname(master_) : nullptr;
        if (!name) {
            close();
            return;
        }
        device_ = name;
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }

    bool ok() const { return master_ >= 0; }
    int master() const { return master_; }
    // The device the program opens ("/dev/pts/N"); kept after close().
    const std::string &device() const { return device_; }
    // Closes the master end: the far end of the line is gone (an adapter pulled).
    void close()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    std::string device_;
};

}  // namespace scc::test

#endif

#if defined(__unix__)
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace scc::test {

// Reads fd until a line has come or the time is up, as a test waits for
// camsim to print the device it serves. What was read is returned whole; it
// holds no '\n' when the line did not come.
inline std::string readFirstLine(int fd, std::chrono::milliseconds timeout)
{
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 50) > 0) {
            char c[128];
            const ssize_t n = ::read(fd, c, sizeof c);
            if (n <= 0)
                break;
            text.append(c, static_cast<std::size_t>(n));
        }
    }
    return text;
}

}  // namespace scc::test

#endif
