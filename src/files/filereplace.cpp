#include "files/filereplace.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <share.h>
#else
#include <unistd.h>
#endif

namespace scc {
namespace fs = std::filesystem;

namespace {

std::string reasonOf(int err)
{
    if (err == 0)
        return "the file could not be written";
    return std::generic_category().message(err);
}

// The file a path names, past any symbolic links; a link that points nowhere
// names the file it points to, which the save then creates.
bool followLinks(fs::path p, fs::path &out, int &err)
{
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(p, ec);
        if (!fs::is_symlink(status)) {
            out = p;
            return true;
        }
        const fs::path link = fs::read_symlink(p, ec);
        if (ec) {
            err = ec.value();
            return false;
        }
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    err = ELOOP;
    return false;
}

#ifdef _WIN32
int openFile(const fs::path &p, int flags, int mode)
{
    int fd = -1;
    const errno_t e = _wsopen_s(&fd, p.c_str(), flags | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, mode);
    if (e != 0) {
        errno = e;
        return -1;
    }
    return fd;
}
int writeSome(int fd, const char *data, std::size_t size)
{
    return _write(fd, data, static_cast<unsigned>(size > 0x40000000 ? 0x40000000 : size));
}
int syncFile(int fd) { return _commit(fd); }
int closeFile(int fd) { return _close(fd); }
constexpr int kNewFileMode = _S_IREAD | _S_IWRITE;
#else
int openFile(const fs::path &p, int flags, int mode)
{
    int fd;
    do
        fd = ::open(p.c_str(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}
long writeSome(int fd, const char *data, std::size_t size) { return ::write(fd, data, size); }
int syncFile(int fd) { return ::fsync(fd); }
int closeFile(int fd) { return ::close(fd); }
// The system takes the creator's umask off, as for any new file.
constexpr int kNewFileMode = 0666;
#endif

// Gives the new file the replaced file's permissions and, for a program that
// may give files away, its owner. Where that fails the save still goes on: the
// contents matter more.
void keepOwnerAndMode(int fd, const fs::path &target)
{
#ifdef _WIN32
    (void)fd;
    (void)target;  // the read-only attribute was checked; nothing else to keep
#else
    struct stat before {};
    if (::stat(target.c_str(), &before) != 0)
        return;
    if (::geteuid() == 0 && ::fchown(fd, before.st_uid, before.st_gid) != 0) {
        // The owner could not be kept: the file stays root's, its mode is kept below.
    }
    ::fchmod(fd, before.st_mode & 07777);
#endif
}

// Writes all bytes, then puts them on the disk; 0 or the error.
int writeAll(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto n = writeSome(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno ? errno : EIO;
        }
        done += static_cast<std::size_t>(n);
    }
    return syncFile(fd) == 0 ? 0 : (errno ? errno : EIO);
}

// A plain write into the file itself (a device): opened, truncated, written.
std::string writeInPlace(const fs::path &target, const std::string &bytes)
{
    const int fd = openFile(target, O_WRONLY | O_TRUNC, 0);
    if (fd < 0)
        return reasonOf(errno);
    int err = writeAll(fd, bytes);
    if (closeFile(fd) != 0 && err == 0)
        err = errno;
    return err == 0 ? std::string() : reasonOf(err);
}

// Creates a new file beside target under a name no other file has; -1 and errno
// when the folder does not allow it.
int createBeside(const fs::path &target, fs::path &temp)
{
    std::random_device device;
    std::mt19937 pick(device());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char tag[16];
        std::snprintf(tag, sizeof tag, ".%08x.tmp", static_cast<unsigned>(pick()));
        // Hidden, and built from the name as the system holds it (no
        // conversion of the operator's characters).
        fs::path name(".");
        name += target.filename().native();
        name += tag;
        temp = target.parent_path() / name;
        const int fd = openFile(temp, O_WRONLY | O_CREAT | O_EXCL, kNewFileMode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::string replaceFile(const std::string &path, const std::string &bytes)
{
    fs::path target;
    int err = 0;
    if (!followLinks(fs::u8path(path), target, err))
        return reasonOf(err);

    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    const bool exists = fs::exists(status);
    if (exists && fs::is_directory(status))
        return reasonOf(EISDIR);
    if (exists && !fs::is_regular_file(status))
        return writeInPlace(target, bytes);

    if (exists) {
        // A plain write would open the file for writing: where that is refused
        // (write-protected, a read-only file system), so is the save.
        const int probe = openFile(target, O_WRONLY, 0);
        if (probe < 0)
            return reasonOf(errno);
        closeFile(probe);
    }

    fs::path temp;
    const int fd = createBeside(target, temp);
    if (fd < 0)
        return reasonOf(errno);
    if (exists)
        keepOwnerAndMode(fd, target);
    err = writeAll(fd, bytes);
    if (closeFile(fd) != 0 && err == 0)
        err = errno ? errno : EIO;
    if (err == 0) {
        fs::rename(temp, target, ec);
        if (!ec) {
#ifndef _WIN32
            // The rename itself on the disk too.
            const fs::path folder =
                target.parent_path().empty() ? fs::path(".") : target.parent_path();
            const int dirFd = openFile(folder, O_RDONLY, 0);
            if (dirFd >= 0) {
                ::fsync(dirFd);
                closeFile(dirFd);
            }
#endif
            return {};
        }
    }
    std::error_code ignored;
    fs::remove(temp, ignored);
    return ec ? ec.message() : reasonOf(err);
}

}  // namespace scc
