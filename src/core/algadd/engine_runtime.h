#pragma once
// What the step engine keeps from step to step, in one object: the thread
// count, the cache of its large temporary arrays and the worker threads
// (stopped when the runtime goes). The Workbench owns one, made from the
// settings the program's main read from the environment, once; a test or
// benchmark that steps on its own makes its own.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/algadd/scratch_cache.h"
#include "core/algadd/worker_pool.h"

namespace zem {

class EngineRuntime {
public:
    struct Settings {
        int threads = 0;  // > 0: the threads of a step; else the CPUs this process may use
        // ZEM_THREADS as it was read, for a program that checks it itself.
        std::string threadsText;

        // threads: ZEM_THREADS when it holds a positive number.
        static Settings fromEnvironment();
    };

    // Also makes the heap settings of the store's short chunks (once per
    // process), before the first chunk is taken.
    explicit EngineRuntime(const Settings& settings);
    EngineRuntime();  // the default settings: as many threads as CPUs
    EngineRuntime(const EngineRuntime&) = delete;
    EngineRuntime& operator=(const EngineRuntime&) = delete;

    // The override if set, else the settings' count, else usable_cpu_count().
    int threads() const;
    // n > 0 overrides the settings; n <= 0 goes back to them.
    void setThreads(int n) { m_override.store(n > 0 ? n : 0); }

    ScratchCache& scratch() { return m_scratch; }
    // Gives back what the engine and the store keep for later steps (the
    // scratch arrays, the empty slabs of the shared pools, the heaps' freed
    // memory), so that what follows an allocation failure - the save of the
    // steps that were made - finds room.
    void releaseKeptMemory() noexcept;
    WorkerPool& pool() { return m_pool; }

    // The coordinates in which the destinations of the last step made with
    // this runtime differed: the likely layout of the next step of the same
    // table, which then needs no guess from a sample of its sources.
    struct LastLayout {
        int table = -1;
        int count = 0;
        std::int32_t n = 0;
        std::vector<int> live;
    };
    LastLayout lastLayout() const;
    void setLastLayout(LastLayout last);

private:
    const int m_settingsThreads;
    std::atomic<int> m_override{0};
    ScratchCache m_scratch;
    mutable std::mutex m_layoutLock;
    LastLayout m_lastLayout;
    WorkerPool m_pool;  // last, so its threads stop first
};

}  // namespace zem
