// The slab memory of the store's chunks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "core/lattice/chunk_memory.h"

namespace zem {
namespace {

constexpr std::size_t Block = 1000;

// Every live block keeps the bytes written into it, whatever is handed out
// or given back meanwhile, and no two live blocks overlap.
TEST(ChunkMemory, BlocksStayIntactThroughRandomAllocationAndRelease)
{
    // With a fixed seed the same sequence of sizes and releases comes on every run, so a failing
    // step number can be reproduced.
    std::mt19937 rng(5);
    struct Live {
        unsigned char* p;
        std::size_t bytes;
        unsigned char fill;
    };
    std::vector<Live> live;
    // Samples every 97th byte and then the last one: for 1000 bytes the offsets 0, 97, ... 970 and
    // 999. Needs at least one byte, which the sizes drawn below ensure.
    auto check = [](const Live& l) {
        for (std::size_t i = 0; i < l.bytes; i += 97)
            if (l.p[i] != l.fill)
                return false;
        return l.p[l.bytes - 1] == l.fill;
    };
    for (int step = 0; step < 6000; ++step) {
        // Two draws in three allocate, so the live set grows to roughly 2000 blocks. The empty
        // test comes first because the release branch takes a remainder by live.size().
        if (live.empty() || rng() % 3 != 0) {
            // Mostly whole blocks, sometimes another size (the ordinary heap).
            const std::size_t bytes = rng() % 8 == 0 ? 1 + rng() % 3000 : Block;
            auto* p = static_cast<unsigned char*>(chunk_memory::allocate(bytes, Block));
            // The fill repeats after 256 steps, so two blocks can carry the same byte; the address
            // check at the end finds overlaps that equal fills would hide.
            const auto fill = static_cast<unsigned char>(step);
            std::memset(p, fill, bytes);
            live.push_back({p, bytes, fill});
        } else {
            const std::size_t i = rng() % live.size();
            ASSERT_TRUE(check(live[i])) << "step " << step;
            chunk_memory::release(live[i].p, live[i].bytes, Block);
            live.erase(live.begin() + std::ptrdiff_t(i));
        }
    }
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> spans;
    for (const Live& l : live) {
        EXPECT_TRUE(check(l));
        spans.emplace_back(reinterpret_cast<std::uintptr_t>(l.p), reinterpret_cast<std::uintptr_t>(l.p) + l.bytes);
    }
    // Once sorted by start address, comparing neighbours is enough to rule out an overlap between
    // any two blocks. Ends are exclusive, so touching blocks pass.
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        EXPECT_LE(spans[i - 1].second, spans[i].first) << "overlapping blocks";
    for (const Live& l : live)
        chunk_memory::release(l.p, l.bytes, Block);
}

// Each thread writes only to its own vector in got, which has its full size before the threads
// start, so the test needs no lock of its own.
TEST(ChunkMemory, ThreadsAllocatingAtOnceGetDistinctBlocks)
{
    constexpr int Threads = 8, Each = 300;
    std::vector<std::vector<void*>> got(Threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < Threads; ++t)
        pool.emplace_back([&, t] {
            for (int i = 0; i < Each; ++i) {
                void* p = chunk_memory::allocate(Block, Block);
                std::memset(p, t, Block);
                got[std::size_t(t)].push_back(p);
                // Every third round gives back the thread's oldest block while the others are
                // allocating. Of 300 blocks 100 go back, leaving 200 per thread and 1600 in all.
                if (i % 3 == 2) {
                    chunk_memory::release(got[std::size_t(t)].front(), Block, Block);
                    got[std::size_t(t)].erase(got[std::size_t(t)].begin());
                }
            }
        });
    for (auto& th : pool)
        th.join();
    std::set<void*> all;
    for (int t = 0; t < Threads; ++t)
        for (void* p : got[std::size_t(t)]) {
            // The insert fails if two threads hold the same address; the fill checks then show
            // whether another thread wrote into the block.
            EXPECT_TRUE(all.insert(p).second);
            EXPECT_EQ(*static_cast<unsigned char*>(p), t);
            EXPECT_EQ(static_cast<unsigned char*>(p)[Block - 1], t);
        }
    for (void* p : all)
        chunk_memory::release(p, Block, Block);
}

}  // namespace
}  // namespace zem
