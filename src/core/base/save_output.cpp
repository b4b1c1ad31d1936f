/*
 * Wraps the system calls of a save, with the work lying in the temporary file. createTemp prefers
 * a file without a name and falls back to a named one; a changed pattern tells the caller which it
 * got. Only an unnamed file needs nameTemp, which links it into the folder before it can be
 * renamed over the target.
 */
#include "core/base/save_output.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace zem {

namespace {

std::string folderOf(const std::string& pattern)
{
    const std::size_t slash = pattern.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : pattern.substr(0, slash);
}

}  // namespace

int SaveOutput::createTemp(std::string& pattern)
{
#ifdef O_TMPFILE
    // Opened for reading too, since a save in place copies the contents back out of this file.
    // Mode 0600 keeps it private until the caller sets the final mode.
    const int unnamed = ::open(folderOf(pattern).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0)
        return unnamed;
        // Folders that cannot hold such a file fail in several ways; a named
        // file tells the real reason, if any.
#endif
    std::vector<char> path(pattern.begin(), pattern.end());
    // mkostemp needs a writable, null-terminated array and puts the chosen name into it.
    path.push_back('\0');
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0)
        pattern.assign(path.data());
    return fd;
}

int SaveOutput::nameTemp(int fd, std::string& pattern)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random(std::random_device{}() ^ std::uint64_t(::getpid()) << 32);
    // A shorter pattern would make the start index below wrap around, as it is unsigned.
    if (pattern.size() < 6) {
        errno = EINVAL;
        return -1;
    }
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    // The name is made in place: once the file has it, nothing may fail.
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = pattern.size() - 6; i < pattern.size(); ++i)
            pattern[i] = letters[random() % (sizeof letters - 1)];
        // The /proc entry is a symbolic link to the open file, so it must be followed. linkat does
        // not replace an existing name: it fails with EEXIST, and another random name is tried.
        if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, pattern.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

ssize_t SaveOutput::write(int fd, const char* data, std::size_t size)
{
    return ::write(fd, data, size);
}

int SaveOutput::flush(int fd)
{
    return ::fsync(fd);
}

int SaveOutput::close(int fd)
{
    return ::close(fd);
}

int SaveOutput::rename(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str());
}

int SaveOutput::setAttribute(int fd, const char* name, const void* value, std::size_t size)
{
    // With flags 0 the attribute is created or, if already there, replaced.
    return ::fsetxattr(fd, name, value, size, 0);
}

SaveOutput& SystemSaveOutput()
{
    static SaveOutput output;  // stateless
    return output;
}

}  // namespace zem
