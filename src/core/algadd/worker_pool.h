#pragma once
// Threads kept between Algadd steps: a run of hundreds of small steps would
// otherwise spend much of its time starting and joining threads.

#include <cstddef>
#include <functional>

namespace zem {

// Runs task(0) .. task(count - 1), each exactly once, on the calling thread
// and on up to workers - 1 pool threads. Tasks are handed out in index
// order to whichever thread is free, so a task must not depend on another
// one. The caller's floating-point status flags collect what the tasks of
// every thread raised. When a task throws, run still waits for the others
// and then rethrows the exception of the lowest index. When no thread can
// be started (memory is short) the caller runs everything itself. Calls
// from several threads at once are served one after the other.
void run_parallel(std::size_t count, int workers, const std::function<void(std::size_t)>& task);

}  // namespace zem
