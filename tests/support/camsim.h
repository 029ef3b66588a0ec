#pragma once
// The camsim command on a pseudo-terminal, for tests and benchmarks: started
// with the options given, it prints the device it serves; its standard input
// takes its commands (faults, "status") and its error output gives back its
// counters. POSIX only.
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace scc::test {

class Camsim {
public:
    // program: the camsim executable.
    explicit Camsim(std::string program);
    // Stops it as stop(SIGTERM) does.
    ~Camsim();
    Camsim(const Camsim &) = delete;
    Camsim &operator=(const Camsim &) = delete;

    // Starts "camsim --pty OPTIONS..." and waits until it serves (it has printed
    // its device); false with the reason in error otherwise. traceFile: its
    // trace of the line (--trace) goes there, and it is serving once its --link
    // path exists.
    bool start(const std::vector<std::string> &options, std::string &error,
               const std::string &traceFile = {});
    // The device it serves (its --link path when given one).
    const std::string &device() const { return device_; }
    bool running() const { return pid_ > 0; }

    // A line of its console; false when it could not be written.
    bool command(const std::string &line);
    // A counter of its status report: "packets", "NAK", "replies",
    // "repeated", ... (-1 when it does not answer).
    long counter(const std::string &name);

    // Sends the signal and waits up to grace for it to end (then kills it).
    // The wait status when it ended by itself, -1 when it had to be killed or
    // was not running.
    int stop(int signal, std::chrono::milliseconds grace = std::chrono::seconds(3));

private:
    std::string program_;
    std::string device_;
    pid_t pid_ = 0;
    int stdin_ = -1;
    int err_ = -1;
};

}  // namespace scc::test
