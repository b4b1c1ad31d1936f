#pragma once
// A program started by a test as a user would: standard input an empty
// pipe, standard output and error named files of the test's own folder.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace zem::test {

// Starts `exe` with `args` (argv[0] is `exe`) in the current folder, or in
// `folder` when given. `outFile` and `errFile` are created or emptied; the
// same name for both makes them one file. Returns the child's pid.
pid_t startChild(const std::string& exe, const std::vector<std::string>& args, const std::string& outFile,
                 const std::string& errFile, const std::string& folder = "");

// The read end of a pipe whose write end is closed: an empty input.
int emptyInput();

// The exit code of the child, or minus the signal that ended it.
int waitChild(pid_t pid);

// As waitChild, but a child that does not end within `limit` is killed
// (then -SIGKILL).
int waitChild(pid_t pid, std::chrono::milliseconds limit);

}  // namespace zem::test
