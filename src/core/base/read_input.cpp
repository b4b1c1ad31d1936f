/*
 * Opens regular files and cuts their bytes into lines. LineReader::next searches the current block
 * for a line feed and calls fill for another block when it is used up, so a line may span several
 * blocks. End of file and errors are remembered, and fill reads no more after either. The reader
 * does not close the descriptor; that stays with the caller.
 */
#include "core/base/read_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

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
    // O_NONBLOCK keeps the open from hanging if the name became a FIFO after the stat; it is taken
    // off again once the file is known to be regular.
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

bool LineReader::next(std::string& line)
{
    line.clear();
    try {
        for (;;) {
            if (m_pos == m_end && !fill()) {
                // Text left over at the end of the file still counts as a line: "a\nb" gives "a",
                // then "b" with the flag set. After a read error the part is not returned as a
                // line.
                m_unended = !line.empty() && m_error == 0;
                return m_unended;
            }
            const char* b = m_buf + m_pos;
            const void* nl = std::memchr(b, '\n', m_end - m_pos);
            if (nl) {
                const std::size_t n = std::size_t(static_cast<const char*>(nl) - b);
                line.append(b, n);
                m_pos += n + 1;
                return true;
            }
            line.append(b, m_end - m_pos);
            m_pos = m_end;
        }
    } catch (const std::bad_alloc&) {
        // Gives the memory of the oversized line back, which clear alone would not do.
        line.clear();
        line.shrink_to_fit();
        m_error = ENOMEM;
        return false;
    }
}

bool LineReader::fill()
{
    m_pos = m_end = 0;
    if (m_error != 0 || m_eof)
        return false;
    for (;;) {
        const ssize_t n = m_input.read(m_fd, m_buf, sizeof m_buf);
        // A signal interrupted the read before any byte came, so it is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_error = errno;
            return false;
        }
        if (n == 0) {
            m_eof = true;
            return false;
        }
        m_end = std::size_t(n);
        m_total += n;
        return true;
    }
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
