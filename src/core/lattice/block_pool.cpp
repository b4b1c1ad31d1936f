#include "core/lattice/block_pool.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace zem {

namespace {

constexpr std::size_t Page = 4096;
constexpr std::size_t Huge = std::size_t(2) << 20;

std::size_t roundUp(std::size_t v, std::size_t to)
{
    return (v + to - 1) / to * to;
}

}  // namespace

// The header lives in its own page behind a slab's blocks, so that the
// blocks fill whole 2 MB pages.
struct BlockPool::Slab {
    Slab* prev = nullptr;
    Slab* next = nullptr;
    void* free = nullptr;    // released blocks, linked through their first word
    std::size_t used = 0;    // blocks handed out
    std::size_t carved = 0;  // blocks ever handed out from the untouched end
    unsigned char* blocks = nullptr;
};

namespace {

void unlink(BlockPool::Slab*& head, BlockPool::Slab* s)
{
    if (s->prev)
        s->prev->next = s->next;
    else
        head = s->next;
    if (s->next)
        s->next->prev = s->prev;
    s->prev = s->next = nullptr;
}

void push(BlockPool::Slab*& head, BlockPool::Slab* s)
{
    s->prev = nullptr;
    s->next = head;
    if (head)
        head->prev = s;
    head = s;
}

}  // namespace

std::size_t shared_pool_keep_bytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long size = ::sysconf(_SC_PAGESIZE);
    const std::size_t physical = pages > 0 && size > 0 ? std::size_t(pages) * std::size_t(size) : 0;
    return std::min(physical / 16, std::size_t(2) << 30);
}

namespace {

std::mutex g_sharedLock;
std::vector<BlockPool*>& sharedPools()
{
    static auto* pools = new std::vector<BlockPool*>;
    return *pools;
}

}  // namespace

BlockPool* make_shared_block_pool(std::size_t blockBytes)
{
    const std::size_t keep = std::max<std::size_t>(4, shared_pool_keep_bytes() / BlockPool::slab_bytes(blockBytes));
    auto* pool = new BlockPool(blockBytes, keep);
    std::lock_guard<std::mutex> lk(g_sharedLock);
    sharedPools().push_back(pool);
    return pool;
}

// Short chunks come from the heap: every merge range of an Algadd step ends
// in one. By default a thread's heap hands its top back to the system once
// 128 KB of it are free, so the short chunks of a store that is cleared and
// rebuilt fault their pages in again. The heaps keep up to 32 MB free
// instead; blocks from 4 MB on still get their own mapping.
void keep_freed_heap()
{
    static const bool done = [] {
#if defined(__GLIBC__)
        ::mallopt(M_MMAP_THRESHOLD, 4 << 20);
        ::mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
        return true;
    }();
    (void)done;
}

namespace {

std::atomic<int> g_smallPageSlabs{0};

}  // namespace

SmallPageSlabs::SmallPageSlabs()
{
    g_smallPageSlabs.fetch_add(1, std::memory_order_relaxed);
}

SmallPageSlabs::~SmallPageSlabs()
{
    g_smallPageSlabs.fetch_sub(1, std::memory_order_relaxed);
}

bool SmallPageSlabs::active()
{
    return g_smallPageSlabs.load(std::memory_order_relaxed) > 0;
}

void* allocate_short_chunk(std::size_t bytes)
{
    keep_freed_heap();
    return ::operator new(bytes);
}

void trim_shared_block_pools() noexcept
{
    std::lock_guard<std::mutex> lk(g_sharedLock);
    for (BlockPool* p : sharedPools())
        p->trim();
}

std::size_t BlockPool::roundedBlock(std::size_t blockBytes)
{
    return roundUp(std::max<std::size_t>(blockBytes, sizeof(void*)), 64);
}

// As many blocks as fill whole 2 MB pages exactly, if a handful of pages do;
// else about 8 MB of blocks.
std::size_t BlockPool::blocksPerSlab(std::size_t block)
{
    for (std::size_t n = 1; n <= 512 && n * block <= 32 * Huge; ++n)
        if (n * block % Huge == 0)
            return n;
    return std::max<std::size_t>(1, 4 * Huge / block);
}

std::size_t BlockPool::slab_bytes(std::size_t blockBytes)
{
    const std::size_t block = roundedBlock(blockBytes);
    return blocksPerSlab(block) * block;
}

BlockPool::BlockPool(std::size_t blockBytes, std::size_t keepEmpty)
    : m_block(roundedBlock(blockBytes)), m_perSlab(blocksPerSlab(m_block)), m_keepEmpty(keepEmpty)
{
    m_span = roundUp(m_perSlab * m_block, Page);
    static_assert(sizeof(Slab) <= Page);
    m_align = Huge;
    while (m_align < m_span + Page)
        m_align *= 2;
}

BlockPool::~BlockPool()
{
    for (Slab* list : {m_partial, m_empty}) {
        while (list) {
            Slab* next = list->next;
            unmapSlab(list);
            list = next;
        }
    }
}

std::size_t BlockPool::slab_count() const
{
    std::lock_guard<std::mutex> lk(m_lock);
    return m_slabs;
}

BlockPool::Slab* BlockPool::mapSlab()
{
    // Map twice the alignment and keep the aligned part, so that a block's
    // slab is found by masking its address.
    const std::size_t reserve = 2 * m_align;
    void* raw = ::mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t base = (start + m_align - 1) & ~(std::uintptr_t(m_align) - 1);
    const std::uintptr_t keep = base + m_span + Page;
    if (base > start)
        ::munmap(raw, base - start);
    if (start + reserve > keep)
        ::munmap(reinterpret_cast<void*>(keep), start + reserve - keep);
#if defined(MADV_HUGEPAGE) && defined(MADV_NOHUGEPAGE)
    if (m_span % Huge == 0)
        ::madvise(reinterpret_cast<void*>(base), m_span, SmallPageSlabs::active() ? MADV_NOHUGEPAGE : MADV_HUGEPAGE);
#endif
    Slab* s = new (reinterpret_cast<void*>(base + m_span)) Slab;
    s->blocks = reinterpret_cast<unsigned char*>(base);
    ++m_slabs;
    return s;
}

void BlockPool::unmapSlab(Slab* s) noexcept
{
    ::munmap(s->blocks, m_span + Page);
    --m_slabs;
}

BlockPool::Slab* BlockPool::slabOf(const void* p) const
{
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t(m_align) - 1);
    return reinterpret_cast<Slab*>(base + m_span);
}

void BlockPool::trim() noexcept
{
    std::lock_guard<std::mutex> lk(m_lock);
    while (m_empty) {
        Slab* s = m_empty;
        unlink(m_empty, s);
        unmapSlab(s);
    }
    m_emptyCount = 0;
}

void* BlockPool::allocate()
{
    std::lock_guard<std::mutex> lk(m_lock);
    if (!m_partial) {
        Slab* s = m_empty;
        if (s) {
            unlink(m_empty, s);
            --m_emptyCount;
        } else {
            s = mapSlab();
        }
        push(m_partial, s);
    }
    Slab* s = m_partial;
    void* p;
    if (s->free) {
        p = s->free;
        s->free = *static_cast<void**>(p);
    } else {
        p = s->blocks + s->carved * m_block;
        ++s->carved;
    }
    if (++s->used == m_perSlab)
        unlink(m_partial, s);
    return p;
}

void BlockPool::release(void* p) noexcept
{
    if (!p)
        return;
    Slab* s = slabOf(p);
    std::lock_guard<std::mutex> lk(m_lock);
    const bool wasFull = s->used == m_perSlab;
    *static_cast<void**>(p) = s->free;
    s->free = p;
    --s->used;
    if (s->used > 0) {
        if (wasFull)
            push(m_partial, s);
        return;
    }
    if (!wasFull)
        unlink(m_partial, s);
    if (m_emptyCount < m_keepEmpty) {
        push(m_empty, s);
        ++m_emptyCount;
    } else {
        unmapSlab(s);
    }
}

}  // namespace zem
