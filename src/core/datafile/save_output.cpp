/*
 * Forwards the steps of a save straight to POSIX and C library calls, with no retry and no
 * message, so the caller sees the raw result and errno.
 */
#include "core/datafile/save_output.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace zem {

int SaveOutput::createTemp(std::string& pattern)
{
    // mkstemp writes into its argument, so it gets a writable, null-terminated copy; on failure
    // `pattern` keeps its old text.
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    const int fd = ::mkstemp(path.data());
    if (fd >= 0)
        pattern.assign(path.data());
    return fd;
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

SaveOutput& SystemSaveOutput()
{
    static SaveOutput output;  // stateless
    return output;
}

}  // namespace zem
