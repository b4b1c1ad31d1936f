#pragma once
// Inside the step engine: its large temporary arrays, from the scratch
// cache from 4 MB on, else from the heap.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#include "core/algadd/scratch_cache.h"
#include "core/algadd/step_keys.h"
#include "core/lattice/block_pool.h"

namespace zem::engine {
namespace {

// Arrays from 4 MB on come from the scratch cache, smaller ones from the heap.
inline constexpr std::size_t LargeArray = 2 * ScratchCache::Granule;

struct ScratchDeleter {
    ScratchCache* cache = nullptr;  // null: from the heap
    std::size_t bytes = 0;
    void operator()(void* p) const
    {
        if (cache)
            cache->give(ScratchCache::Block{p, bytes});
        else
            std::free(p);
    }
};

// An array of trivial objects that is filled right away.
template <class T>
std::unique_ptr<T[], ScratchDeleter> allocateArray(ScratchCache& cache, std::size_t n)
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    const std::size_t bytes = std::max<std::size_t>(1, n * sizeof(T));
    if (bytes >= LargeArray) {
        const ScratchCache::Block b = cache.take(bytes);
        return std::unique_ptr<T[], ScratchDeleter>(static_cast<T*>(b.p), ScratchDeleter{&cache, b.bytes});
    }
    void* p = std::malloc(bytes);
    if (!p)
        throw std::bad_alloc();
    return std::unique_ptr<T[], ScratchDeleter>(static_cast<T*>(p), ScratchDeleter{});
}

template <int W>
struct Items {
    std::unique_ptr<Item<W>[], ScratchDeleter> data;
    std::size_t size = 0;
    const Item<W>& operator[](std::size_t i) const { return data[i]; }
};

}  // namespace
}  // namespace zem::engine
