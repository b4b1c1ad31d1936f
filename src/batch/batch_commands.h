#pragma once
// The subcommands of zem-batch. Each returns the process exit code:
// 0 success, 1 the command failed (a message said why), 2 usage error.

#include <iosfwd>
#include <string>
#include <vector>

namespace zem::batch {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

// Thrown for a bad command line; main prints it with the usage hint.
struct UsageError {
    std::string text;
};

// Runs zem-batch with its arguments (without the program name).
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string UsageText();

}  // namespace zem::batch
