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

    // A new file in the folder of `pattern`, which ends in "XXXXXX". Where
    // the file system allows it the file has no name yet (so that nothing is
    // left behind when the process dies) and `pattern` is left as it is;
    // otherwise `pattern` holds the created name after.
    virtual int createTemp(std::string& pattern);
    // Gives a file of createTemp that has no name the name `pattern` with
    // its "XXXXXX" replaced (in place, so nothing is allocated once the
    // file has its name); `pattern` holds that name after.
    virtual int nameTemp(int fd, std::string& pattern);
    // write(2): may write fewer bytes than asked.
    virtual ssize_t write(int fd, const char* data, std::size_t size);
    // fsync(2): the written bytes reach the disk.
    virtual int flush(int fd);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    // fsetxattr(2): an extended attribute (an ACL is one) for the new file.
    virtual int setAttribute(int fd, const char* name, const void* value, std::size_t size);
};

// The real calls.
SaveOutput& SystemSaveOutput();

}  // namespace zem
