#include "core/datafile/read_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zem {

int ReadInput::open(const std::string& name)
{
    // Looked at before it is opened (opening some devices does something),
    // and again after (the name may have changed in between).
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

ssize_t ReadInput::read(int fd, char* data, std::size_t size)
{
    return ::read(fd, data, size);
}

int ReadInput::close(int fd)
{
    return ::close(fd);
}

ReadInput& SystemReadInput()
{
    static ReadInput input;  // stateless
    return input;
}

bool IsReadableRegularFile(const std::string& name)
{
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(name.c_str(), R_OK) == 0;
}

}  // namespace zem
