#pragma once
// The subcommands of zem-batch. Each returns the process exit code.

#include <iosfwd>
#include <string>
#include <vector>

#include "batch/batch_cli.h"

namespace zem::batch {

// Done as asked.
inline constexpr int ExitOk = 0;
// Failed: nothing or not everything was written (a message said why).
inline constexpr int ExitFailed = 1;
// The command line is wrong; nothing was read or written.
inline constexpr int ExitUsage = 2;
// Stopped early, and what was computed up to there is saved.
inline constexpr int ExitPartial = 3;

// Thrown for a bad command line; RunBatch prints it with the usage hint.
struct UsageError {
    std::string text;
};

// Runs zem-batch with its arguments (without the program name) and the
// engine settings main read from the environment.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const EngineRuntime::Settings& engine);

// Runs one parsed command in a fresh workbench.
// `parsed` is the command's own part of the parsed command line.
int Execute(const Command& command, const CLI::App& parsed, Args& args, std::ostream& out, std::ostream& err);

int cmdNew(Session& s, Args& a);
int cmdSet(Session& s, Args& a);
int cmdInfo(Session& s, Args& a);
int cmdRun(Session& s, Args& a);
int cmdSums1(Session& s, Args& a);
int cmdSums2(Session& s, Args& a);
int cmdList(Session& s, Args& a);
int cmdComb(Session& s, Args& a);
#ifdef ZEM_BATCH_RENDER
int cmdGraph1(Session& s, Args& a);
int cmdGraph2(Session& s, Args& a);
#endif

// A checked integer option value; UsageError names the option and the value.
int IntValue(const std::string& option, const std::string& text, int lo, int hi);

}  // namespace zem::batch
