#include "core/algadd/engine_runtime.h"

#include <cstdlib>
#include <mutex>

#include "core/base/cpu_count.h"
#include "core/lattice/block_pool.h"

namespace zem {

namespace {

std::mutex g_installLock;
std::unique_ptr<EngineRuntime> g_runtime;

}  // namespace

EngineRuntime::Settings EngineRuntime::Settings::fromEnvironment()
{
    Settings s;
    if (const char* env = std::getenv("ZEM_THREADS")) {
        const int v = std::atoi(env);
        if (v > 0)
            s.threads = v;
    }
    return s;
}

// The engine keeps at most 8 blocks, within the bound of the shared pools.
EngineRuntime::EngineRuntime(const Settings& settings)
    : m_settingsThreads(settings.threads), m_scratch(shared_pool_keep_bytes(), 8)
{}

void EngineRuntime::install(const Settings& settings)
{
    keep_freed_heap();
    auto fresh = std::make_unique<EngineRuntime>(settings);
    std::lock_guard<std::mutex> lk(g_installLock);
    g_runtime = std::move(fresh);
}

EngineRuntime& EngineRuntime::current()
{
    std::lock_guard<std::mutex> lk(g_installLock);
    if (!g_runtime)
        g_runtime = std::make_unique<EngineRuntime>(Settings::fromEnvironment());
    return *g_runtime;
}

int EngineRuntime::threads() const
{
    const int set = m_override.load();
    if (set > 0)
        return set;
    if (m_settingsThreads > 0)
        return m_settingsThreads;
    return usable_cpu_count();
}

}  // namespace zem
