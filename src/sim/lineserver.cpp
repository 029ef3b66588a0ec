#include "lineserver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace scc {

namespace {
struct SpeedEntry {
    speed_t constant;
    int bps;
};
// clang-format off
const SpeedEntry kSpeeds[] = {
    {B1200, 1200}, {B2400, 2400}, {B4800, 4800}, {B9600, 9600},
    {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200},
};
// clang-format on

std::string sysError(const std::string &what) { return what + ": " + std::strerror(errno); }

bool makeRaw(int fd, speed_t speed, std::string &error)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        error = sysError("tcgetattr");
        return false;
    }
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (speed != 0) {
        cfsetispeed(&tio, speed);
        cfsetospeed(&tio, speed);
    }
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        error = sysError("tcsetattr");
        return false;
    }
    return true;
}
}  // namespace

int speedOfTermios(unsigned long constant)
{
    for (const SpeedEntry &e : kSpeeds)
        if (e.constant == constant)
            return e.bps;
    return 0;
}

unsigned long termiosOfSpeed(int bitsPerSecond)
{
    for (const SpeedEntry &e : kSpeeds)
        if (e.bps == bitsPerSecond)
            return e.constant;
    return 0;
}

LineServer::~LineServer() { close(); }

void LineServer::close()
{
    if (holdFd_ >= 0)
        ::close(holdFd_);
    if (fd_ >= 0)
        ::close(fd_);
    holdFd_ = fd_ = -1;
}

bool LineServer::openPty(std::string &error)
{
    close();
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        error = sysError("posix_openpt");
        return false;
    }
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
        error = sysError("grantpt/unlockpt");
        ::close(master);
        return false;
    }
    const char *name = ptsname(master);
    if (!name) {
        error = sysError("ptsname");
        ::close(master);
        return false;
    }
    path_ = name;
    // Keep the other end open ourselves: the terminal then survives the other
    // program closing and opening it again, and we can set it raw (no echo, no
    // line editing) before anyone uses it.
    const int hold = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (hold < 0) {
        error = sysError("open " + path_);
        ::close(master);
        return false;
    }
    if (!makeRaw(hold, termiosOfSpeed(line_.speed()), error)) {
        ::close(hold);
        ::close(master);
        return false;
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fd_ = master;
    holdFd_ = hold;
    pty_ = true;
    return true;
}

bool LineServer::openDevice(const std::string &device, int bitsPerSecond, std::string &error)
{
    close();
    const unsigned long constant = termiosOfSpeed(bitsPerSecond);
    if (constant == 0) {
        error = "unsupported speed " + std::to_string(bitsPerSecond);
        return false;
    }
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = sysError("open " + device);
        return false;
    }
    if (!makeRaw(fd, static_cast<speed_t>(constant), error)) {
        ::close(fd);
        return false;
    }
    line_.setSpeed(bitsPerSecond);
    fd_ = fd;
    path_ = device;
    pty_ = false;
    return true;
}

void LineServer::followSpeed()
{
    if (!pty_ || holdFd_ < 0)
        return;
    termios tio{};
    if (tcgetattr(holdFd_, &tio) != 0)
        return;
    const int bps = speedOfTermios(cfgetospeed(&tio));
    if (bps > 0 && bps != line_.speed())
        line_.setSpeed(bps);
}

bool LineServer::flushOut()
{
    // Each read of the line is one write: whole runs of bytes normally, single
    // bytes while the line splits its writes.
    for (;;) {
        const Bytes out = line_.read();
        if (out.empty())
            return true;
        const ssize_t n = ::write(fd_, out.data(), out.size());
        if (n > 0 && line_.answerEnd() == SimTime::max())
            answered_ = line_.now();
        if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) {
            error_ = sysError("write");
            return false;
        }
        // A full buffer (nobody reading the other end) loses the bytes, as a
        // line with no listener would: a reply among them is owed nothing.
        if (n < static_cast<ssize_t>(out.size()))
            line_.lost();
    }
}

bool LineServer::pump(int timeoutMs)
{
    if (fd_ < 0) {
        error_ = "not open";
        return false;
    }
    followSpeed();
    line_.sync();
    if (!flushOut())
        return false;

    long long waitUs = std::max(0, timeoutMs) * 1000LL;
    const SimTime next = line_.nextEvent();
    const SimTime now = line_.now();
    bool answerDue = false;  // the wait ends with the end of an answer
    if (next != SimTime::max()) {
        const long long delta = std::max<long long>(
            std::chrono::duration_cast<std::chrono::microseconds>(next - now).count(), 0);
        answerDue = delta <= waitUs && next == line_.answerEnd();
        waitUs = std::min(waitUs, delta);
    }
    // The cameras answer like hardware, not like a process the kernel wakes
    // some tens of microseconds late: the last kSpin before the end of an
    // answer reaches the program, and the first kSpin after it has (when the
    // program's next packet is due), are watched without sleeping. Only
    // there: an idle line, and the bytes in between, cost what they did.
    const long long spinUs = std::chrono::duration_cast<std::chrono::microseconds>(kSpin).count();
    if (answered_ && now - *answered_ < kSpin)
        waitUs = 0;
    else if (answerDue)
        waitUs = waitUs <= spinUs ? 0 : waitUs - spinUs;  // wakes early, watches the rest
    pollfd pfd{fd_, POLLIN, 0};
#ifdef __linux__
    // To the microsecond: a wait rounded up to whole milliseconds would add up to
    // a millisecond to every answer of the cameras.
    const timespec wait{static_cast<time_t>(waitUs / 1000000),
                        static_cast<long>(waitUs % 1000000) * 1000};
    const int ready = ::ppoll(&pfd, 1, &wait, nullptr);
#else
    const int ready = ::poll(&pfd, 1, static_cast<int>((waitUs + 999) / 1000));
#endif
    if (ready < 0) {
        if (errno == EINTR)
            return true;
        error_ = sysError("poll");
        return false;
    }
    if (ready > 0 && (pfd.revents & POLLIN)) {
        std::uint8_t buf[4096];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0)
            line_.write(Bytes(buf, buf + n));
        else if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) {
            error_ = sysError("read");
            return false;
        }
    } else if (ready > 0 && (pfd.revents & (POLLERR | POLLNVAL))) {
        error_ = "the terminal failed";
        return false;
    } else if (ready > 0 && (pfd.revents & POLLHUP)) {
        if (!pty_) {
            error_ = "the device hung up";
            return false;
        }
        // Should not happen while we hold the other end; do not spin on it.
        ::poll(nullptr, 0, 1);
    }
    line_.sync();
    return flushOut();
}

}  // namespace scc
