/*
 * Recycles aligned memory blocks: take hands ownership of one to the caller and give hands it
 * back. A block in use is off the list, so the destructor frees only those that were returned. One
 * mutex keeps the list and its byte total in step, while fresh allocation runs outside it.
 */
#include "core/algadd/scratch_cache.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace zem {

ScratchCache::ScratchCache(std::size_t limitBytes, std::size_t maxBlocks) : m_limit(limitBytes), m_maxBlocks(maxBlocks)
{
    m_kept.reserve(maxBlocks + 1);  // give() then never allocates
}

ScratchCache::~ScratchCache()
{
    trim();
}

void ScratchCache::trim() noexcept
{
    std::lock_guard<std::mutex> lk(m_lock);
    for (const Block& b : m_kept)
        std::free(b.p);
    m_kept.clear();
    m_keptBytes = 0;
}

ScratchCache::Block ScratchCache::take(std::size_t bytes)
{
    // Whole granules, at least one: 3 MB becomes 4 MB, 0 bytes become 2 MB.
    const std::size_t rounded = (std::max<std::size_t>(bytes, 1) + Granule - 1) / Granule * Granule;
    {
        std::lock_guard<std::mutex> lk(m_lock);
        auto best = m_kept.end();
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
            if (it->bytes >= rounded && (best == m_kept.end() || it->bytes < best->bytes))
                best = it;
        if (best != m_kept.end()) {
            // Copied first, since erase invalidates the iterator.
            const Block b = *best;
            m_keptBytes -= b.bytes;
            m_kept.erase(best);
            return b;
        }
    }
    void* p = std::aligned_alloc(Granule, rounded);
    if (!p)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(p, rounded, MADV_HUGEPAGE);
#endif
    return Block{p, rounded};
}

void ScratchCache::give(Block b) noexcept
{
    if (!b.p)
        return;
    std::lock_guard<std::mutex> lk(m_lock);
    // Kept, a block over the limit by itself would push out every smaller one before being freed.
    if (b.bytes > m_limit || m_maxBlocks == 0) {
        std::free(b.p);
        return;
    }
    // Added before evicting, so the new block may itself be the one freed.
    m_kept.push_back(b);
    m_keptBytes += b.bytes;
    // The largest are the likeliest to serve the next large step.
    while (m_kept.size() > m_maxBlocks || m_keptBytes > m_limit) {
        // With a limit of 8 MB, giving 6 MB to kept blocks of 2 and 4 frees both.
        auto smallest = std::min_element(m_kept.begin(), m_kept.end(),
                                         [](const Block& x, const Block& y) { return x.bytes < y.bytes; });
        m_keptBytes -= smallest->bytes;
        std::free(smallest->p);
        m_kept.erase(smallest);
    }
}

std::size_t ScratchCache::kept_bytes() const
{
    std::lock_guard<std::mutex> lk(m_lock);
    return m_keptBytes;
}

std::size_t ScratchCache::kept_blocks() const
{
    std::lock_guard<std::mutex> lk(m_lock);
    return m_kept.size();
}

}  // namespace zem
