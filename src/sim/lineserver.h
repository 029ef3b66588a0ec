#pragma once
// Serves a simulated camera line on a POSIX terminal: a new pseudo-terminal
// (whose other end another program opens as its serial port) or a real serial
// device. The line must run on the steady clock (steadyClock()).
#include <optional>
#include <string>

#include "sim/simline.h"

namespace scc {

class LineServer {
public:
    explicit LineServer(SimLine &line) : line_(line) {}
    ~LineServer();
    LineServer(const LineServer &) = delete;
    LineServer &operator=(const LineServer &) = delete;

    // Creates a pseudo-terminal; path() is then the device the other program opens.
    // The line speed follows what that program sets on its end.
    bool openPty(std::string &error);
    // Opens a serial device at the speed, 8 data bits, no parity, 1 stop bit.
    bool openDevice(const std::string &device, int bitsPerSecond, std::string &error);
    void close();

    bool isOpen() const { return fd_ >= 0; }
    const std::string &path() const { return path_; }

    // Moves the bytes that are due in both directions, waiting at most timeoutMs
    // for the next byte or event. Returns false when the terminal failed for good
    // (error() says why); a signal only cuts the wait short.
    bool pump(int timeoutMs);
    const std::string &error() const { return error_; }

private:
    bool flushOut();
    void followSpeed();

    SimLine &line_;
    int fd_ = -1;      // the end the simulator reads and writes
    int holdFd_ = -1;  // pseudo-terminal: our own handle on the other end
    std::string path_;
    std::string error_;
    bool pty_ = false;
    // When the end of the cameras' last answer reached the program.
    std::optional<SimTime> answered_;
    static constexpr SimTime kSpin = std::chrono::microseconds(200);
};

// Speed in bit/s of a termios speed constant, 0 when unknown; and back (0 when
// the speed has no constant).
int speedOfTermios(unsigned long constant);
unsigned long termiosOfSpeed(int bitsPerSecond);

}  // namespace scc
