#include "support/camsim.h"

#include "pty.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace scc::test {

using Clock = std::chrono::steady_clock;

Camsim::Camsim(std::string program) : program_(std::move(program)) {}

Camsim::~Camsim() { stop(SIGTERM); }

bool Camsim::start(const std::vector<std::string> &options, std::string &error,
                   const std::string &traceFile)
{
    stop(SIGTERM);
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) {
        error = "no pipes";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> args = {program_, "--pty"};
    args.insert(args.end(), options.begin(), options.end());
    std::string link;
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--link")
            link = args[i + 1];
    const bool tracing = !traceFile.empty();
    if (tracing) {
        args.push_back("--trace");
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, traceFile.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
    }
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned =
        posix_spawn(&pid_, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    stdin_ = in[1];
    err_ = err[0];
    fcntl(err_, F_SETFL, fcntl(err_, F_GETFL) | O_NONBLOCK);
    if (spawned != 0) {
        pid_ = 0;
        ::close(out[0]);
        error = "camsim does not start (" + program_ + ")";
        return false;
    }
    if (tracing) {
        // The trace takes its standard output: serving once its link is made.
        ::close(out[0]);
        device_ = link;
        for (const auto deadline = Clock::now() + std::chrono::seconds(5);
             Clock::now() < deadline;) {
            struct stat st {};
            if (!link.empty() && ::lstat(link.c_str(), &st) == 0)
                return true;
            ::poll(nullptr, 0, 20);
        }
        error = "camsim made no link";
        return false;
    }
    const std::string first = readFirstLine(out[0], std::chrono::seconds(5));
    ::close(out[0]);
    if (first.find('\n') == std::string::npos) {
        error = "camsim printed no device";
        return false;
    }
    device_ = first.substr(0, first.find('\n'));
    return true;
}

bool Camsim::command(const std::string &line)
{
    if (stdin_ < 0)
        return false;
    const std::string text = line + "\n";
    return ::write(stdin_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

long Camsim::counter(const std::string &name)
{
    if (err_ < 0)
        return -1;
    std::string said;
    const auto take = [&] {
        char c[4096];
        for (ssize_t n; (n = ::read(err_, c, sizeof c)) > 0;)
            said.append(c, static_cast<std::size_t>(n));
    };
    take();  // what it said before
    said.clear();
    if (!command("status"))
        return -1;
    for (const auto deadline = Clock::now() + std::chrono::seconds(3); Clock::now() < deadline;) {
        pollfd pfd{err_, POLLIN, 0};
        ::poll(&pfd, 1, 20);
        take();
        const auto at = said.rfind("packets ", 0) == 0 ? 0 : said.find("\npackets ");
        if (at == std::string::npos)
            continue;
        const auto end = said.find('\n', at + 1);
        if (end == std::string::npos)
            continue;
        const std::string report = " " + said.substr(at == 0 ? 0 : at + 1, end - at) + " ";
        const auto key = report.find(" " + name + " ");
        return key == std::string::npos ? -1 : std::atol(report.c_str() + key + name.size() + 2);
    }
    return -1;
}

int Camsim::stop(int signal, std::chrono::milliseconds grace)
{
    if (pid_ <= 0)
        return -1;
    ::kill(pid_, signal);
    int status = 0;
    pid_t ended = 0;
    for (const auto deadline = Clock::now() + grace;
         (ended = ::waitpid(pid_, &status, WNOHANG)) == 0 && Clock::now() < deadline;)
        ::poll(nullptr, 0, 5);
    if (ended == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    pid_ = 0;
    ::close(stdin_);
    ::close(err_);
    stdin_ = err_ = -1;
    return ended == 0 ? -1 : status;
}

}  // namespace scc::test
