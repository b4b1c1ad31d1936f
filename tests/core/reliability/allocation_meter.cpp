/*
 * Replaces the plain global operator new and delete with versions that go through allocate and
 * release, which keep shared atomic totals. An AllocationMeter notes the live total when built and
 * later reports the peak relative to it.
 */
#include "allocation_meter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};
std::atomic<std::size_t> g_largest{0};
std::atomic<std::size_t> g_count{0};
std::atomic<std::size_t> g_failIn{0};  // countdown to the failing allocation; 0 = none

// Each block carries its size in front, so delete knows what goes.
constexpr std::size_t Header = alignof(std::max_align_t);

void* allocate(std::size_t n)
{
    ++g_count;
    for (std::size_t left = g_failIn.load(); left != 0;) {
        // A failed exchange reloads left, so concurrent allocations each take their own step.
        // After FailAllocation(3) two requests lower it to 1; the third stores 0 and throws.
        if (g_failIn.compare_exchange_weak(left, left - 1)) {
            if (left == 1)
                throw std::bad_alloc();
            break;
        }
    }
    void* p = std::malloc(n + Header);
    if (!p)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    const std::size_t live = g_live += n;
    std::size_t peak = g_peak.load();
    // Retries only while this total still exceeds the stored peak, so a higher one from another
    // thread survives.
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    std::size_t largest = g_largest.load();
    while (n > largest && !g_largest.compare_exchange_weak(largest, n)) {
    }
    // Skipping a whole alignment unit keeps malloc's alignment for the caller.
    return static_cast<char*>(p) + Header;
}

void release(void* p) noexcept
{
    if (!p)
        return;
    void* block = static_cast<char*>(p) - Header;
    g_live -= *static_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace

void* operator new(std::size_t n)
{
    return allocate(n);
}
void* operator new[](std::size_t n)
{
    return allocate(n);
}
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}

namespace zem::test {

AllocationMeter::AllocationMeter() : m_start(g_live.load())
{
    // Restarts the shared peak, so measurements must not overlap.
    g_peak = m_start;
    g_largest = 0;
}

AllocationFigures AllocationMeter::figures() const
{
    const std::size_t peak = g_peak.load();
    // Start 1000 and peak 1600 give 600; the test prevents unsigned wraparound.
    return {g_largest.load(), peak > m_start ? peak - m_start : 0};
}

std::size_t AllocationCount()
{
    return g_count.load();
}

void FailAllocation(std::size_t n)
{
    g_failIn = n;
}

}  // namespace zem::test
