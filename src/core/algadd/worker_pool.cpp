#include "core/algadd/worker_pool.h"

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <limits>
#include <system_error>
#include <thread>

#include "core/base/helper_signals.h"
#include "core/numbers/ratyp.h"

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

constexpr std::size_t NoError = std::numeric_limits<std::size_t>::max();

}  // namespace

// go is the generation of the last run this helper was asked to join.
struct WorkerPool::Helper {
    alignas(64) std::atomic<std::uint32_t> go{0};
    std::thread thread;
};

WorkerPool::WorkerPool() = default;

WorkerPool::~WorkerPool()
{
    m_stop.store(true);
    for (auto& h : m_helpers) {
        h->go.fetch_add(1);
        h->go.notify_one();
    }
    for (auto& h : m_helpers)
        h->thread.join();
}

std::size_t WorkerPool::helpers() const
{
    return m_helpers.size();
}

void WorkerPool::run(std::size_t count, int workers, const std::function<void(std::size_t)>& task)
{
    std::lock_guard<std::mutex> serial(m_runLock);
    if (count == 0)
        return;
    const std::size_t wanted = std::min<std::size_t>(count, std::size_t(workers > 1 ? workers : 1)) - 1;
    grow(wanted);
    const std::size_t woken = std::min(wanted, m_helpers.size());

    m_task = &task;
    m_count = count;
    m_next.store(0, std::memory_order_relaxed);
    m_flags.store(0, std::memory_order_relaxed);
    m_error = nullptr;
    m_errorIndex = NoError;
    if (++m_generation == 0)
        ++m_generation;  // 0 stands for no run
    const std::uint32_t gen = m_generation;
    m_open.store(gen);
    for (std::size_t i = 0; i < woken; ++i) {
        m_helpers[i]->go.store(gen, std::memory_order_release);
        m_helpers[i]->go.notify_one();  // no system call for a helper that is still spinning
    }

    // The caller's own tasks raise their flags where they are.
    work(false);
    // Every task is taken; helpers that have not joined yet stay out, the
    // ones inside finish theirs.
    m_open.store(0);
    if (!spinFor([&] { return m_active.load() == 0; })) {
        for (std::uint32_t a = m_active.load(); a != 0; a = m_active.load())
            m_active.wait(a);
    }
    m_task = nullptr;

    if (const int flags = m_flags.load())
        std::feraiseexcept(flags);
    if (m_error) {
        std::exception_ptr e = m_error;
        m_error = nullptr;
        std::rethrow_exception(e);
    }
}

// Takes tasks until none is left; with own, collects the flags they raised.
int WorkerPool::work(bool own)
{
    int flags = 0;
    for (;;) {
        const std::size_t i = m_next.fetch_add(1);
        if (i >= m_count)
            break;
        if (own)
            std::feclearexcept(FE_ALL_EXCEPT);
        try {
            (*m_task)(i);
        } catch (...) {
            std::lock_guard<std::mutex> lk(m_errorLock);
            if (i < m_errorIndex) {
                m_errorIndex = i;
                m_error = std::current_exception();
            }
        }
        if (own)
            flags |= std::fetestexcept(FE_ALL_EXCEPT);
    }
    return flags;
}

void WorkerPool::grow(std::size_t helpers)
{
    while (m_helpers.size() < helpers) {
        auto h = std::make_unique<Helper>();
        Helper& ref = *h;
        try {
            const HelperSignals quiet;
            h->thread = std::thread([this, &ref] { loop(ref); });
        } catch (const std::system_error&) {
            return;  // fewer helpers; the caller takes their share
        }
        m_helpers.push_back(std::move(h));
    }
}

void WorkerPool::loop(Helper& h)
{
    std::uint32_t seen = 0;
    bool spin = false;  // only a helper that was woken for the last run spins for the next
    for (;;) {
        if (spin)
            spinFor([&] { return h.go.load(std::memory_order_acquire) != seen; });
        spin = false;
        for (std::uint32_t g = h.go.load(std::memory_order_acquire); g == seen;
             g = h.go.load(std::memory_order_acquire))
            h.go.wait(g);
        if (m_stop.load()) {
            // The unbounded mode's steps use FLINT, whose integers this thread keeps.
            release_thread_big_caches();
            return;
        }
        seen = h.go.load(std::memory_order_acquire);
        // Inside before looking whether the run is still open: the caller
        // closes it, then waits for those inside.
        m_active.fetch_add(1);
        if (m_open.load() == seen)
            m_flags.fetch_or(work(true));
        // Awake now, late or not: the next phase is likely to follow at once.
        spin = true;
        if (m_active.fetch_sub(1) == 1)
            m_active.notify_one();
    }
}

}  // namespace zem
