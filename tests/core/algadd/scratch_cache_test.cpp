// The cache of large temporary arrays.

#include "core/algadd/scratch_cache.h"

#include "core/algadd/engine_runtime.h"
#include "core/lattice/block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace zem {
namespace {

constexpr std::size_t G = ScratchCache::Granule;

TEST(ScratchCache, SmallestKeptBlockThatHoldsARequestServesIt)
{
    ScratchCache cache(64 * G, 8);
    const ScratchCache::Block a = cache.take(3 * G + 1);
    ASSERT_NE(a.p, nullptr);
    EXPECT_EQ(a.bytes, 4 * G);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.p) % G, 0u);
    std::memset(a.p, 7, a.bytes);
    cache.give(a);
    EXPECT_EQ(cache.kept_bytes(), 4 * G);

    // Too small a block is not handed out for a larger request.
    const ScratchCache::Block big = cache.take(5 * G);
    EXPECT_NE(big.p, a.p);
    EXPECT_EQ(big.bytes, 5 * G);
    cache.give(big);
    // Of two that hold a request, the smaller serves it.
    const ScratchCache::Block again = cache.take(G);
    EXPECT_EQ(again.p, a.p);
    EXPECT_EQ(again.bytes, 4 * G);
    EXPECT_EQ(cache.kept_bytes(), 5 * G);
    const ScratchCache::Block big2 = cache.take(3 * G);
    EXPECT_EQ(big2.p, big.p);
    EXPECT_EQ(cache.kept_bytes(), 0u);
    cache.give(big2);
    cache.give(again);
    EXPECT_EQ(cache.kept_blocks(), 2u);
}

TEST(ScratchCache, KeepsTheLargestWithinTheLimits)
{
    ScratchCache cache(10 * G, 2);
    const ScratchCache::Block b1 = cache.take(G), b2 = cache.take(2 * G), b3 = cache.take(3 * G);
    const ScratchCache::Block huge = cache.take(11 * G);
    cache.give(huge);  // over the byte limit: freed at once
    EXPECT_EQ(cache.kept_blocks(), 0u);
    cache.give(b1);
    cache.give(b2);
    cache.give(b3);  // three blocks, two kept: the smallest goes
    EXPECT_EQ(cache.kept_blocks(), 2u);
    EXPECT_EQ(cache.kept_bytes(), 5 * G);
    const ScratchCache::Block b4 = cache.take(6 * G);
    cache.give(b4);  // 11 G over the limit of 10: the 2 G block goes, then 3 + 6 fit
    EXPECT_EQ(cache.kept_blocks(), 2u);
    EXPECT_EQ(cache.kept_bytes(), 9 * G);
}

TEST(ScratchCache, TrimFreesEveryKeptBlockAndTakingGoesOn)
{
    ScratchCache cache(8 * G, 4);
    cache.give(cache.take(G));
    cache.give(cache.take(3 * G));
    ASSERT_EQ(cache.kept_blocks(), 2u);
    cache.trim();
    EXPECT_EQ(cache.kept_blocks(), 0u);
    EXPECT_EQ(cache.kept_bytes(), 0u);
    const ScratchCache::Block b = cache.take(2 * G);
    EXPECT_EQ(b.bytes, 2 * G);
    cache.give(b);
    EXPECT_EQ(cache.kept_bytes(), 2 * G);
}

TEST(ScratchCache, NothingKeptWithoutRoom)
{
    ScratchCache cache(8 * G, 0);
    cache.give(cache.take(G));
    EXPECT_EQ(cache.kept_blocks(), 0u);
    cache.give(ScratchCache::Block{});  // an empty block is ignored
    EXPECT_EQ(cache.kept_bytes(), 0u);
}

// After an allocation failure in a run the engine gives back what it keeps
// for later steps, so that the save of the complete steps has room.
TEST(EngineRuntime, ReleasingKeptMemoryGivesBackScratchArraysAndEmptySlabs)
{
    EngineRuntime runtime;
    runtime.scratch().give(runtime.scratch().take(4 * G));
    ASSERT_EQ(runtime.scratch().kept_blocks(), 1u);
    // A block size no store uses, so that only this test's slab is in its pool.
    BlockPool& pool = shared_block_pool<4160>();
    void* b = pool.allocate();
    pool.release(b);
    ASSERT_EQ(pool.slab_count(), 1u);

    runtime.releaseKeptMemory();
    EXPECT_EQ(runtime.scratch().kept_blocks(), 0u);
    EXPECT_EQ(runtime.scratch().kept_bytes(), 0u);
    EXPECT_EQ(pool.slab_count(), 0u);
}

}  // namespace
}  // namespace zem
