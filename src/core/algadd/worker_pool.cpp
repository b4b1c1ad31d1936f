#include "core/algadd/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cfenv>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zem {

namespace {

// A helper that has just finished spins this long for the next run before
// it sleeps: the phases of a step follow each other within microseconds,
// and waking a sleeping thread can take longer than a phase itself.
constexpr auto SpinTime = std::chrono::microseconds(500);

inline void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Spins until ready() or SpinTime has passed; returns ready().
template <class F>
bool spinFor(F&& ready)
{
    const auto until = std::chrono::steady_clock::now() + SpinTime;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready())
                return true;
            cpuRelax();
        }
        if (std::chrono::steady_clock::now() >= until)
            return ready();
    }
}

class Pool {
public:
    void run(std::size_t count, int workers, const std::function<void(std::size_t)>& task)
    {
        std::lock_guard<std::mutex> serial(m_runLock);
        if (count == 0)
            return;
        const std::size_t helpers = std::min<std::size_t>(count, std::size_t(workers > 1 ? workers : 1)) - 1;
        grow(helpers);
        std::vector<std::exception_ptr> errors(count);
        {
            std::lock_guard<std::mutex> lk(m_lock);
            m_task = &task;
            m_errors = &errors;
            m_count = count;
            m_next.store(0);
            m_wanted = std::min(helpers, m_threads.size());
            m_joined = 0;
            m_left.store(m_wanted);
            m_flags = 0;
            m_generation.fetch_add(1);
        }
        m_wake.notify_all();
        // The caller's own tasks raise their flags where they are.
        work(errors, task, false);
        int flags = 0;
        spinFor([&] { return m_left.load() == 0; });
        {
            std::unique_lock<std::mutex> lk(m_lock);
            m_done.wait(lk, [&] { return m_left.load() == 0; });
            flags = m_flags;
            m_task = nullptr;
            m_errors = nullptr;
        }
        if (flags)
            std::feraiseexcept(flags);
        for (auto& e : errors)
            if (e)
                std::rethrow_exception(e);
    }

private:
    // Takes tasks until none is left; returns the flags they raised when own is set.
    int work(std::vector<std::exception_ptr>& errors, const std::function<void(std::size_t)>& task, bool own)
    {
        int flags = 0;
        for (;;) {
            const std::size_t i = m_next.fetch_add(1);
            if (i >= m_count)
                break;
            if (own)
                std::feclearexcept(FE_ALL_EXCEPT);
            try {
                task(i);
            } catch (...) {
                errors[i] = std::current_exception();
            }
            if (own)
                flags |= std::fetestexcept(FE_ALL_EXCEPT);
        }
        return flags;
    }

    void grow(std::size_t helpers)
    {
        while (m_threads.size() < helpers) {
            try {
                m_threads.emplace_back([this, id = m_threads.size()] { loop(id); });
            } catch (const std::system_error&) {
                return;  // fewer helpers; the caller takes their share
            }
        }
    }

    void loop(std::size_t id)
    {
        std::uint64_t seen = 0;
        bool tookPart = false;  // only a helper that took part in the last run spins for the next
        std::unique_lock<std::mutex> lk(m_lock);
        for (;;) {
            if (tookPart && m_generation.load() == seen) {
                lk.unlock();
                spinFor([&] { return m_generation.load() != seen; });
                lk.lock();
            }
            m_wake.wait(lk, [&] { return m_generation.load() != seen; });
            seen = m_generation.load();
            // Only the first m_wanted helpers of a run take part, so that a
            // run for two threads does not keep sixteen busy.
            tookPart = id < m_wanted && m_joined < m_wanted;
            if (!tookPart)
                continue;
            ++m_joined;
            const auto* task = m_task;
            auto* errors = m_errors;
            lk.unlock();
            const int flags = work(*errors, *task, true);
            lk.lock();
            m_flags |= flags;
            if (m_left.fetch_sub(1) == 1)
                m_done.notify_one();
        }
    }

    std::mutex m_runLock;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_threads;
    const std::function<void(std::size_t)>* m_task = nullptr;
    std::vector<std::exception_ptr>* m_errors = nullptr;
    std::size_t m_count = 0;
    std::atomic<std::size_t> m_next{0};
    std::size_t m_wanted = 0;
    std::size_t m_joined = 0;
    std::atomic<std::size_t> m_left{0};
    int m_flags = 0;
    std::atomic<std::uint64_t> m_generation{0};
};

}  // namespace

void run_parallel(std::size_t count, int workers, const std::function<void(std::size_t)>& task)
{
    // Never destroyed: its threads wait until the process ends.
    static Pool* pool = new Pool;
    pool->run(count, workers, task);
}

}  // namespace zem
