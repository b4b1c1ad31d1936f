#pragma once
// The file-system calls the reader makes, behind one interface so that tests
// can make a reading fail part-way (an I/O error after n bytes, a file that
// ends early). Failures are reported as the system calls report them: a
// negative result with errno set.

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

namespace zem {

class ReadInput {
public:
    virtual ~ReadInput() = default;

    // open(2) for reading; only a regular file is opened (a FIFO would
    // block, a device could be read for ever), never blocking on the way.
    virtual int open(const std::string& name);
    // read(2): may return fewer bytes than asked, 0 at the end.
    virtual ssize_t read(int fd, char* data, std::size_t size);
    virtual int close(int fd);
};

// Lines of a file through a ReadInput, in blocks. Remembers the first
// failure (errno), including a line too long for the memory.
class LineReader {
public:
    LineReader(ReadInput& input, int fd) : m_input(input), m_fd(fd) {}

    // The next line without its line feed; false at the end or on a failure.
    bool next(std::string& line);

    int error() const { return m_error; }
    std::int64_t bytesRead() const { return m_total; }
    // The last line had no line feed: the file ended within it.
    bool unended() const { return m_unended; }

private:
    bool fill();

    ReadInput& m_input;
    int m_fd;
    char m_buf[1 << 16];
    std::size_t m_pos = 0, m_end = 0;
    std::int64_t m_total = 0;
    int m_error = 0;
    bool m_eof = false;
    bool m_unended = false;
};

// The real calls.
ReadInput& SystemReadInput();

// A name that can be read as a file: it exists, is a regular file (links
// followed) and may be opened for reading. FIFOs, devices and folders are
// not, so that looking never blocks or reads without end.
bool IsReadableRegularFile(const std::string& name);

}  // namespace zem
