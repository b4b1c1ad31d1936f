#pragma once
// Memory for the store's full-size chunks: 2 MB slabs, on huge pages where
// the system offers them. A store of millions of points otherwise costs a
// page fault every 4 KB of fresh memory, which is much of a large step's
// time. Other sizes come from the ordinary heap. An empty slab goes back to
// the system (one is kept for the next chunk).

#include <cstddef>
#include <new>

namespace zem {

namespace chunk_memory {

inline constexpr std::size_t SlabBytes = std::size_t(2) << 20;
inline constexpr std::size_t HeaderBytes = 64;
inline constexpr std::size_t BlocksPerSlab = 25;

// bytes == block: a slab block; anything else: operator new.
void* allocate(std::size_t bytes, std::size_t block);
void release(void* p, std::size_t bytes, std::size_t block) noexcept;

}  // namespace chunk_memory

// Blocks of exactly Block elements come from the slabs.
template <class T, std::size_t Block>
struct ChunkAllocator {
    using value_type = T;
    static_assert(chunk_memory::HeaderBytes + chunk_memory::BlocksPerSlab * Block * sizeof(T)
                  <= chunk_memory::SlabBytes);
    static_assert(alignof(T) <= chunk_memory::HeaderBytes);

    template <class U>
    struct rebind {
        using other = ChunkAllocator<U, Block>;
    };

    ChunkAllocator() = default;
    template <class U>
    ChunkAllocator(const ChunkAllocator<U, Block>&) noexcept  // NOLINT: allocator conversion
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(chunk_memory::allocate(n * sizeof(T), Block * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { chunk_memory::release(p, n * sizeof(T), Block * sizeof(T)); }

    friend bool operator==(const ChunkAllocator&, const ChunkAllocator&) { return true; }
};

}  // namespace zem
