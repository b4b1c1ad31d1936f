#pragma once
// Threads kept between Algadd steps: a run of hundreds of small steps would
// otherwise spend much of its time starting and joining threads.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zem {

class WorkerPool {
public:
    WorkerPool();
    // Stops and joins the helper threads; no run may be going on.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs task(0) .. task(count - 1), each exactly once, on the calling
    // thread and on up to workers - 1 helper threads. Tasks are handed out
    // in index order to whichever thread is free, so a task must not depend
    // on another one. Only the helpers a run wants are woken, and the run
    // ends when its tasks are done: a helper that comes late (not yet
    // scheduled) finds nothing left and holds nobody up. The caller's
    // floating-point status flags collect what the tasks of every thread
    // raised. When a task throws, run still waits for the others and then
    // rethrows the exception of the lowest index. When no thread can be
    // started (memory is short) the caller runs everything itself. Calls
    // from several threads at once are served one after the other.
    void run(std::size_t count, int workers, const std::function<void(std::size_t)>& task);

    // Helper threads started so far.
    std::size_t helpers() const;

private:
    struct Helper;
    int work(bool own);
    void grow(std::size_t helpers);
    void loop(Helper& h);

    std::mutex m_runLock;
    std::vector<std::unique_ptr<Helper>> m_helpers;
    std::atomic<bool> m_stop{false};

    // The current run; written by the caller before it opens the run.
    const std::function<void(std::size_t)>* m_task = nullptr;
    std::size_t m_count = 0;
    std::uint32_t m_generation = 0;
    alignas(64) std::atomic<std::size_t> m_next{0};
    alignas(64) std::atomic<std::uint32_t> m_open{0};    // the generation of the run helpers may join, 0: none
    alignas(64) std::atomic<std::uint32_t> m_active{0};  // helpers inside the run
    std::atomic<int> m_flags{0};
    std::mutex m_errorLock;
    std::exception_ptr m_error;
    std::size_t m_errorIndex = 0;
};

}  // namespace zem
