#pragma once
// How zem-batch answers SIGINT, SIGTERM and SIGHUP while a command that
// computes a result (run, comb) is going on: the first one is the Break
// button (the step completes, the result is saved), a second one during
// the save lets the save finish, a third ends the process at once, leaving
// no temporary file behind. Other commands keep the default action; their
// saves hold the signals back until the file is complete (save_target.h).
// SIGXCPU (the soft CPU time limit of `ulimit -t` or a batch system) is a
// Break too, however often the kernel repeats it, so that the run is saved
// before the hard limit ends the process.

namespace zem::batch {

// From now on the signals act as Break.
void InstallBreakSignals();
// A Break was asked for since the last call to ClearBreakRequest.
bool BreakRequested();
void ClearBreakRequest();
// The Break came from the CPU time limit.
bool CpuLimitReached();

}  // namespace zem::batch
