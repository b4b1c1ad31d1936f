/*
 * Supplies the thread count for a step and looks after memory and layout kept between steps. The
 * count is worked out on each request, so a changed override takes effect at the next one.
 */
#include "core/algadd/engine_runtime.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/base/cpu_count.h"
#include "core/lattice/block_pool.h"

namespace zem {

EngineRuntime::Settings EngineRuntime::Settings::fromEnvironment()
{
    Settings s;
    if (const char* env = std::getenv("ZEM_THREADS")) {
        s.threadsText = env;
        // atoi reads leading digits, so "8x" gives 8, while "abc" gives 0 and leaves threads at
        // its default.
        const int v = std::atoi(env);
        if (v > 0)
            s.threads = v;
    }
    return s;
}

// The engine keeps at most 8 blocks, within the bound of the shared pools.
EngineRuntime::EngineRuntime(const Settings& settings)
    : m_settingsThreads(settings.threads), m_scratch(shared_pool_keep_bytes(), 8)
{
    keep_freed_heap();
}

EngineRuntime::EngineRuntime() : EngineRuntime(Settings{})
{}

int EngineRuntime::threads() const
{
    // Loaded once, so the value tested is the value returned even if setThreads runs meanwhile.
    const int set = m_override.load();
    if (set > 0)
        return set;
    if (m_settingsThreads > 0)
        return m_settingsThreads;
    return usable_cpu_count();
}

EngineRuntime::LastLayout EngineRuntime::lastLayout() const
{
    // The copy is made under the lock, so the caller's vector is independent of later updates.
    std::lock_guard<std::mutex> lk(m_layoutLock);
    return m_lastLayout;
}

void EngineRuntime::setLastLayout(LastLayout last)
{
    std::lock_guard<std::mutex> lk(m_layoutLock);
    m_lastLayout = std::move(last);
}

void EngineRuntime::releaseKeptMemory() noexcept
{
    m_scratch.trim();
    trim_shared_block_pools();
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

}  // namespace zem
