// camsim: a line of simulated studio cameras on a pseudo-terminal or a serial port.
//
//   camsim --pty [--link PATH]           serve a new pseudo-terminal
//   camsim --device PATH [--speed BPS]   serve a real serial port
//
// The first line on standard output is the device the program should open.
// Lines typed on standard input switch tally, set auto results and faults while
// the line runs ("help" lists them).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <unistd.h>

#include "core/startup.h"
#include "link/link.h"
#include "sim/lineserver.h"
#include "sim/simline.h"
#include "sim/simport.h"

using namespace scc;

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

const char *kUsage =
    "Usage: camsim --pty [--link PATH] [options]\n"
    "       camsim --device PATH [--speed BPS] [options]\n"
    "\n"
    "A line of simulated studio cameras: frames with optional acknowledge prefix and\n"
    "camera address, ACK/NAK handshake, mode, analog, read, auto set-up, tally and\n"
    "filter step commands, bytes paced at the line speed (10 bits per byte).\n"
    "\n"
    "Line:\n"
    "  --pty                 create a pseudo-terminal and print its device path\n"
    "  --link PATH           also make PATH a symbolic link to that device\n"
    "  --device PATH         serve a serial device instead (to test against another PC)\n"
    "  --speed BPS           line speed, 9600 (default) or 19200; on a pseudo-terminal\n"
    "                        the speed then follows what the program sets\n"
    "Cameras:\n"
    "  --ids A,B,...         camera IDs in line order, at most 8 (default 1,2,...,8)\n"
    "  --cameras N           N cameras with the IDs 1..N\n"
    "  --filter-positions N  positions of the filter stepped by the pulse (default 3)\n"
    "  --turnaround MS       pause before the cameras answer a packet (default 0.5)\n"
    "  --auto-delay MS       time an auto set-up takes (default 1500)\n"
    "  --auto-result HEX     result code of every auto set-up (default 00, OK)\n"
    "Faults (all off by default; rates are chances 0..1 drawn from --seed):\n"
    "  --nak-every N         answer every N-th packet with NAK (not acted on)\n"
    "  --nak-rate P\n"
    "  --corrupt-every N     send every N-th reply with a wrong checksum\n"
    "  --corrupt-rate P\n"
    "  --withhold-ack-every N  act on every N-th packet without acknowledging it\n"
    "  --withhold-ack-rate P\n"
    "  --silent              cameras neither listen nor talk\n"
    "  --junk-every N        send bytes that are no frame before every N-th reply\n"
    "  --noise-every N       send a stray 02 and a short frame with a wrong checksum\n"
    "                        before every N-th reply\n"
    "  --split-writes        send bytes one write at a time\n"
    "  --seed S              seed of the fault generator (default 1)\n"
    "Other:\n"
    "  --trace               print every frame seen and sent, in hex\n"
    "  --help                this text\n"
    "  --version             the version of camsim\n"
    "\n"
    "Commands on standard input: tally N on|off, result HEX [KIND], silent on|off,\n"
    "split on|off, nak N, corrupt N, noise N, status, quit.\n";

bool parseInt(const std::string &text, long &out, int base = 10)
{
    if (text.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    out = std::strtol(text.c_str(), &end, base);
    return errno == 0 && end && *end == '\0';
}

bool parseRate(const std::string &text, double &out)
{
    char *end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && out >= 0.0 && out <= 1.0;
}

// Milliseconds, fractions allowed, 0 to 10 s.
bool parseMs(const std::string &text, double &out)
{
    char *end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && out >= 0.0 && out <= 10000.0;
}

std::vector<std::string> splitIds(const std::string &text)
{
    std::vector<std::string> ids;
    std::stringstream ss(text);
    std::string id;
    while (std::getline(ss, id, ','))
        ids.push_back(id);
    return ids;
}

struct Options {
    bool pty = false;
    std::string link;
    std::string device;
    int speed = 9600;
    std::vector<std::string> ids{"1", "2", "3", "4", "5", "6", "7", "8"};
    int filterPositions = 3;
    double turnaroundMs = 0.5;
    long autoDelay = 1500;
    int autoResult = 0x00;
    SimFaults faults;
    std::uint32_t seed = 1;
    bool trace = false;
};

// Returns 0 to go on, otherwise the exit code (after --help and --version: 0 is
// told by help, which says which).
enum class Info { None, Help, Version };
int parseArgs(int argc, char **argv, Options &o, Info &help)
{
    help = Info::None;
    auto fail = [](const std::string &msg) {
        std::cerr << "camsim: " << msg << "\n(camsim --help lists the options)\n";
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string &out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        long n = 0;
        double p = 0;
        if (a == "--help" || a == "-h") {
            help = Info::Help;
            return 0;
        } else if (a == "--version") {
            help = Info::Version;
            return 0;
        } else if (a == "--pty") {
            o.pty = true;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--silent") {
            o.faults.silent = true;
        } else if (a == "--split-writes") {
            o.faults.splitWrites = true;
        } else if (a == "--link") {
            if (!value(o.link))
                return fail("--link needs a path");
        } else if (a == "--device") {
            if (!value(o.device))
                return fail("--device needs a path");
        } else if (a == "--speed") {
            if (!value(v) || !parseInt(v, n) || (n != 9600 && n != 19200))
                return fail("--speed takes 9600 or 19200");
            o.speed = static_cast<int>(n);
        } else if (a == "--ids") {
            if (!value(v))
                return fail("--ids needs a list such as 1,2,3");
            o.ids = splitIds(v);
            if (o.ids.empty() || o.ids.size() > 8)
                return fail("--ids takes one to eight IDs");
            for (const std::string &id : o.ids)
                if (id.empty() || id.size() > 3)
                    return fail("a camera ID has one to three characters: '" + id + "'");
        } else if (a == "--cameras") {
            if (!value(v) || !parseInt(v, n) || n < 1 || n > 8)
                return fail("--cameras takes 1 to 8");
            o.ids.clear();
            for (long k = 1; k <= n; ++k)
                o.ids.push_back(std::to_string(k));
        } else if (a == "--filter-positions") {
            if (!value(v) || !parseInt(v, n) || n < 1 || n > 8)
                return fail("--filter-positions takes 1 to 8");
            o.filterPositions = static_cast<int>(n);
        } else if (a == "--turnaround") {
            if (!value(v) || !parseMs(v, o.turnaroundMs))
                return fail("--turnaround takes milliseconds (0 to 10000)");
        } else if (a == "--auto-delay") {
            if (!value(v) || !parseInt(v, n) || n < 0)
                return fail("--auto-delay takes milliseconds");
            o.autoDelay = n;
        } else if (a == "--auto-result") {
            if (!value(v) || !parseInt(v, n, 16) || n < 0 || n > 255)
                return fail("--auto-result takes a hex code 00..FF");
            o.autoResult = static_cast<int>(n);
        } else if (a == "--nak-every" || a == "--corrupt-every" || a == "--withhold-ack-every" ||
                   a == "--junk-every" || a == "--noise-every") {
            if (!value(v) || !parseInt(v, n) || n < 0)
                return fail(a + " takes a count");
            FaultRule &r = a == "--nak-every"       ? o.faults.nak
                           : a == "--corrupt-every" ? o.faults.corrupt
                           : a == "--junk-every"    ? o.faults.junk
                           : a == "--noise-every"   ? o.faults.noise
                                                    : o.faults.withholdAck;
            r.every = static_cast<int>(n);
        } else if (a == "--nak-rate" || a == "--corrupt-rate" || a == "--withhold-ack-rate") {
            if (!value(v) || !parseRate(v, p))
                return fail(a + " takes a chance between 0 and 1");
            FaultRule &r = a == "--nak-rate"       ? o.faults.nak
                           : a == "--corrupt-rate" ? o.faults.corrupt
                                                   : o.faults.withholdAck;
            r.probability = p;
        } else if (a == "--seed") {
            if (!value(v) || !parseInt(v, n) || n < 0)
                return fail("--seed takes a number");
            o.seed = static_cast<std::uint32_t>(n);
        } else {
            return fail("unknown option " + a);
        }
    }
    if (o.pty == !o.device.empty())
        return fail("give either --pty or --device PATH");
    if (!o.link.empty() && !o.pty)
        return fail("--link goes with --pty");
    return 0;
}

std::string stamp(SimTime t, SimTime start)
{
    const double s = std::chrono::duration<double>(t - start).count();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%10.4f", s);
    return buf;
}

void status(SimLine &line)
{
    const SimLine::Stats &s = line.stats();
    std::cerr << "packets " << s.packets << ", bad checksums " << s.badChecksums << ", ACK "
              << s.acks << ", NAK " << s.naks << ", replies " << s.replies << " (repeated "
              << s.repeats << ", unanswered " << s.unanswered << "), input overrun " << s.overrun
              << " bytes\n";
    for (int i = 0; i < line.cameraCount(); ++i) {
        const SimCamera &c = line.camera(i);
        std::cerr << "camera " << i + 1 << " ID '" << c.id() << "': tally "
                  << (c.tally() ? "on" : "off") << ", call " << (c.call() ? "on" : "off")
                  << ", filter " << (c.mode(0x00) & 7) << ", bars " << (c.mode(0x08) & 1)
                  << ", master black "
                  << static_cast<int>(static_cast<std::int8_t>(c.analog(0x2B) >> 8)) << "\n";
    }
}

// One line typed on standard input. Returns false on "quit".
bool command(SimLine &line, const std::string &text)
{
    std::stringstream ss(text);
    std::string word, a, b;
    ss >> word >> a >> b;
    long n = 0;
    if (word.empty())
        return true;
    if (word == "quit" || word == "exit")
        return false;
    if (word == "tally" && parseInt(a, n) && n >= 1 && n <= line.cameraCount() &&
        (b == "on" || b == "off")) {
        line.setTally(static_cast<int>(n - 1), b == "on");
        std::cerr << "tally of camera " << n << " " << b << "\n";
    } else if (word == "result" && parseInt(a, n, 16) && n >= 0 && n <= 255) {
        long kind = -1;
        if (!b.empty() && !parseInt(b, kind, 16))
            kind = -2;
        if (kind == -2) {
            std::cerr << "result HEX [KIND]\n";
            return true;
        }
        for (int i = 0; i < line.cameraCount(); ++i)
            for (int k : {0x00, 0x10, 0x20, 0x30, 0x31, 0x32})
                if (kind < 0 || kind == k)
                    line.camera(i).setAutoResult(k, static_cast<std::uint8_t>(n));
        std::cerr << "auto set-up result " << a << "\n";
    } else if ((word == "silent" || word == "split") && (a == "on" || a == "off")) {
        (word == "silent" ? line.faults().silent : line.faults().splitWrites) = a == "on";
        std::cerr << word << " " << a << "\n";
    } else if ((word == "nak" || word == "corrupt" || word == "noise") && parseInt(a, n) &&
               n >= 0) {
        (word == "nak"       ? line.faults().nak
         : word == "corrupt" ? line.faults().corrupt
                             : line.faults().noise)
            .once = static_cast<int>(n);
        std::cerr << "the next " << n
                  << (word == "nak"       ? " packets answered with NAK\n"
                      : word == "corrupt" ? " replies corrupted\n"
                                          : " replies preceded by noise\n");
    } else if (word == "status") {
        status(line);
    } else {
        std::cerr << "commands: tally N on|off, result HEX [KIND], silent on|off, split on|off,\n"
                     "          nak N, corrupt N, noise N, status, quit\n";
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    Options o;
    Info help = Info::None;
    if (const int rc = parseArgs(argc, argv, o, help); rc != 0)
        return rc;
    if (help == Info::Help) {
        std::cout << kUsage;
        return 0;
    }
    if (help == Info::Version) {
        std::cout << "camsim " << kVersion << "\n";
        return 0;
    }

    SimLine line(o.ids);
    line.setSpeed(o.speed);
    line.setAutoDelay(o.autoDelay);
    line.setTurnaround(std::chrono::duration_cast<SimTime>(
        std::chrono::duration<double, std::milli>(o.turnaroundMs)));
    line.faults() = o.faults;
    line.setSeed(o.seed);
    for (int i = 0; i < line.cameraCount(); ++i) {
        line.camera(i).setFilterPositions(o.filterPositions);
        for (int k : {0x00, 0x10, 0x20, 0x30, 0x31, 0x32})
            line.camera(i).setAutoResult(k, static_cast<std::uint8_t>(o.autoResult));
    }
    line.setClock(steadyClock());
    const SimTime start = line.now();
    if (o.trace) {
        line.setTrace([start](const SimLine::Event &e) {
            std::cout << stamp(e.time, start)
                      << (e.dir == SimLine::Event::Dir::FromProgram ? " PC  > " : " CAM < ")
                      << monitorText(e.bytes) << (e.bytes.empty() ? " " : "   ") << e.what << "\n";
            std::cout.flush();
        });
    }

    // Before anything is made that must be taken away again (the link): a stop
    // request from now on ends the loop below, which cleans up. Closing the
    // terminal camsim runs in stops it the same way, unless it was started to
    // outlive it (nohup).
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: the wait in pump() ends at once
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    struct sigaction hup {};
    if (sigaction(SIGHUP, nullptr, &hup) == 0 && hup.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    LineServer server(line);
    std::string error;
    const bool opened = o.pty ? server.openPty(error) : server.openDevice(o.device, o.speed, error);
    if (!opened) {
        std::cerr << "camsim: " << error << "\n";
        return 1;
    }

    bool linked = false;
    if (!o.link.empty()) {
        struct stat st {};
        if (lstat(o.link.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                std::cerr << "camsim: " << o.link << " exists and is not a symbolic link\n";
                return 1;
            }
            ::unlink(o.link.c_str());
        }
        if (::symlink(server.path().c_str(), o.link.c_str()) != 0) {
            std::cerr << "camsim: cannot link " << o.link << ": " << std::strerror(errno) << "\n";
            return 1;
        }
        linked = true;
    }

    std::cout << (linked ? o.link : server.path()) << std::endl;
    std::cerr << "camsim: " << line.cameraCount() << " camera(s), IDs";
    for (int i = 0; i < line.cameraCount(); ++i)
        std::cerr << " '" << line.camera(i).id() << "'";
    std::cerr << ", " << line.speed() << " bit/s, on " << server.path()
              << (linked ? " (linked from " + o.link + ")" : std::string()) << "\n";

#ifdef __linux__
    // The cameras answer on the microsecond their turnaround ends: the kernel's
    // default slack of 50 us on every wake-up would add to each exchange.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
#endif
    bool stdinOpen = true;
    std::string pending;
    int rc = 0;
    while (!g_stop) {
        if (!server.pump(20)) {
            std::cerr << "camsim: " << server.error() << "\n";
            rc = 1;
            break;
        }
        if (!stdinOpen)
            continue;
        // A camsim started in the background of a shell leaves the console alone.
        if (isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) != getpgrp())
            continue;
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (::poll(&in, 1, 0) <= 0 || !(in.revents & (POLLIN | POLLHUP)))
            continue;
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            stdinOpen = false;  // no console: serve on without one
            continue;
        }
        pending.append(buf, static_cast<std::size_t>(n));
        std::size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos) {
            const std::string text = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (!command(line, text))
                g_stop = 1;
        }
    }

    server.close();
    if (linked)
        ::unlink(o.link.c_str());
    std::cerr << "camsim: stopped\n";
    return rc;
}
