#pragma once
// Memory for the store's full chunks. A growing store touches hundreds of MB
// of fresh memory per run of steps; in 4 KB pages that is a page fault per
// 4 KB, much of a large step's time and the part that scales worst over
// threads. Blocks of one size are carved from slabs mapped on their own, on
// 2 MB pages where the system offers them. Emptied slabs are kept for the
// next blocks up to a bound (a run after a deletion reuses them without
// faulting and zeroing them afresh); beyond it they go back to the system.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

#include "core/base/address_sanitizer.h"

namespace zem {

class BlockPool {
public:
    // keepEmpty: empty slabs kept mapped for later blocks.
    BlockPool(std::size_t blockBytes, std::size_t keepEmpty);
    // Unmaps every slab; the blocks must all have been released.
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // A block of block_bytes(), aligned to 64 bytes; std::bad_alloc when the
    // system has no memory left.
    void* allocate();
    // p must come from allocate() of this pool.
    void release(void* p) noexcept;

    // The bytes of blocks in one slab of a pool for blocks of blockBytes.
    static std::size_t slab_bytes(std::size_t blockBytes);

    std::size_t block_bytes() const { return m_block; }
    std::size_t blocks_per_slab() const { return m_perSlab; }
    // Slabs mapped now, in use or kept empty.
    std::size_t slab_count() const;
    // Gives the kept empty slabs back to the system.
    void trim() noexcept;

    struct Slab;

private:
    static std::size_t roundedBlock(std::size_t blockBytes);
    static std::size_t blocksPerSlab(std::size_t block);
    Slab* mapSlab();
    void unmapSlab(Slab* s) noexcept;
    Slab* slabOf(const void* p) const;

    std::size_t m_block;
    std::size_t m_perSlab;
    std::size_t m_span;   // bytes of blocks in a slab, whole 2 MB pages where it fits
    std::size_t m_align;  // slabs start at multiples of this power of two
    std::size_t m_keepEmpty;

    mutable std::mutex m_lock;
    Slab* m_partial = nullptr;  // slabs with a block to give and one in use
    Slab* m_empty = nullptr;    // slabs with no block in use
    std::size_t m_emptyCount = 0;
    std::size_t m_slabs = 0;
};

// While one lives, slabs mapped anew are kept on 4 KB pages instead of
// being offered 2 MB ones; slabs keep the pages they were mapped with. For
// a fresh store written on many threads at once: the kernel zeroes a 2 MB
// page whole at its first touch, past the caches, so the points written
// into it then come from memory once more, while a 4 KB page is zeroed
// just before it is written, in the cache (a reading on 15 threads spent
// twice the kernel time on 2 MB pages). Written on one thread, the fewer
// faults of 2 MB pages win.
class SmallPageSlabs {
public:
    SmallPageSlabs();
    ~SmallPageSlabs();
    SmallPageSlabs(const SmallPageSlabs&) = delete;
    SmallPageSlabs& operator=(const SmallPageSlabs&) = delete;
    // Whether one lives now.
    static bool active();
};

// Whether full chunks come from slabs. Under AddressSanitizer every chunk
// stays an ordinary allocation, so that the sanitizer sees its bounds.
#if ZEM_ADDRESS_SANITIZER
inline constexpr bool UseBlockPools = false;
#else
inline constexpr bool UseBlockPools = true;
#endif

// Bytes of emptied slabs a shared pool keeps: a sixteenth of the memory,
// at most 2 GiB. Slabs given back cost their page faults and the kernel's
// zeroing again when a store grows once more, so a cleared store of that
// size is rebuilt in memory the process already has.
std::size_t shared_pool_keep_bytes();

// A pool for shared_block_pool: it keeps shared_pool_keep_bytes() of empty
// slabs (at least four) and is given back by trim_shared_block_pools().
BlockPool* make_shared_block_pool(std::size_t blockBytes);

// The pool of blocks of Bytes bytes, shared by the whole program. It lives
// to the end of the program, so that maps destroyed at exit can still give
// their blocks back.
template <std::size_t Bytes>
BlockPool& shared_block_pool()
{
    static BlockPool* pool = make_shared_block_pool(Bytes);
    return *pool;
}

// Gives the empty slabs of every shared pool back to the system.
void trim_shared_block_pools() noexcept;

// The heap settings of the whole process for short chunks: each heap keeps
// up to 32 MB of freed memory, so that a store cleared and built again does
// not fault its short chunks in once more. The first EngineRuntime sets them
// (the Workbench's, at start-up); otherwise the first short chunk does. Once
// only.
void keep_freed_heap();

// A chunk of any other size, from the heap.
void* allocate_short_chunk(std::size_t bytes);

// Allocations of exactly Block elements come from the shared pool of that
// size, all others from the ordinary heap.
template <class T, std::size_t Block>
struct ChunkAllocator {
    using value_type = T;
    static_assert(alignof(T) <= 64);

    template <class U>
    struct rebind {
        using other = ChunkAllocator<U, Block>;
    };

    ChunkAllocator() = default;
    template <class U>
    ChunkAllocator(const ChunkAllocator<U, Block>&) noexcept  // NOLINT: allocator conversion
    {}

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        if (UseBlockPools && n == Block)
            return static_cast<T*>(shared_block_pool<Block * sizeof(T)>().allocate());
        return static_cast<T*>(allocate_short_chunk(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (UseBlockPools && n == Block)
            shared_block_pool<Block * sizeof(T)>().release(p);
        else
            ::operator delete(p);
    }

    friend bool operator==(const ChunkAllocator&, const ChunkAllocator&) { return true; }
    friend bool operator!=(const ChunkAllocator&, const ChunkAllocator&) { return false; }
};

}  // namespace zem
