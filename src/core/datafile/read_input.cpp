#include "core/datafile/read_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zem {

int ReadInput::open(const std::string& name)
{
    return ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
