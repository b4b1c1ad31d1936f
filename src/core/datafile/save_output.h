#pragma once
// The file-system calls a save makes, behind one interface so that tests can
// make any of them fail (a full disk after n bytes, an I/O error, a failing
// flush or rename). Failures are reported as the system calls report them:
// a negative result with errno set.

#include <cstddef>
#include <string>

#include <sys/types.h>

namespace zem {

class SaveOutput {
public:
    virtual ~SaveOutput() = default;

    // mkstemp: `pattern` ends in "XXXXXX" and holds the created name after.
    virtual int createTemp(std::string& pattern);
    // write(2): may write fewer bytes than asked.
    virtual ssize_t write(int fd, const char* data, std::size_t size);
    // fsync(2): the written bytes reach the disk.
    virtual int flush(int fd);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
};

// The real calls.
SaveOutput& SystemSaveOutput();

}  // namespace zem
