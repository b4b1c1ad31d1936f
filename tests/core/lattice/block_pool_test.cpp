// The slab memory of the store's full chunks.

#include "core/lattice/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/lattice/lattice_map.h"

namespace zem {
namespace {

// Every live block keeps the bytes written into it whatever is handed out or
// given back meanwhile, no two live blocks overlap, and slabs that empty
// beyond the kept ones go back to the system.
TEST(BlockPool, BlocksStayIntactThroughRandomAllocationAndRelease)
{
    for (const std::size_t blockBytes : {std::size_t(1000), std::size_t(81920), std::size_t(3) << 20}) {
        SCOPED_TRACE(blockBytes);
        BlockPool pool(blockBytes, 1);
        ASSERT_GE(pool.block_bytes(), blockBytes);
        std::mt19937 rng(5);
        struct Live {
            unsigned char* p;
            unsigned char fill;
        };
        std::vector<Live> live;
        const std::size_t n = pool.block_bytes();
        auto intact = [n](const Live& l) {
            for (std::size_t i = 0; i < n; i += 997)
                if (l.p[i] != l.fill)
                    return false;
            return l.p[n - 1] == l.fill;
        };
        const int steps = blockBytes > 100000 ? 300 : 4000;
        for (int step = 0; step < steps; ++step) {
            // Grow for a while, then shrink, so that slabs fill and empty.
            const bool grow = (step / (steps / 4)) % 2 == 0;
            if (live.empty() || (grow ? rng() % 4 != 0 : rng() % 4 == 0)) {
                auto* p = static_cast<unsigned char*>(pool.allocate());
                ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
                const auto fill = static_cast<unsigned char>(step);
                std::memset(p, fill, n);
                live.push_back({p, fill});
            } else {
                const std::size_t i = rng() % live.size();
                ASSERT_TRUE(intact(live[i])) << "step " << step;
                pool.release(live[i].p);
                live.erase(live.begin() + std::ptrdiff_t(i));
            }
        }
        std::vector<std::uintptr_t> starts;
        for (const Live& l : live) {
            EXPECT_TRUE(intact(l));
            starts.push_back(reinterpret_cast<std::uintptr_t>(l.p));
        }
        std::sort(starts.begin(), starts.end());
        for (std::size_t i = 1; i < starts.size(); ++i)
            EXPECT_LE(starts[i - 1] + n, starts[i]) << "overlapping blocks";
        for (const Live& l : live)
            pool.release(l.p);
        EXPECT_EQ(pool.slab_count(), 1u) << "one empty slab is kept, the others unmapped";
    }
}

TEST(BlockPool, EmptiedSlabsAreReusedBeforeNewOnesAreMapped)
{
    BlockPool pool(81920, 2);
    const std::size_t per = pool.blocks_per_slab();
    ASSERT_GE(per, 2u);
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < 3 * per; ++i)
        blocks.push_back(pool.allocate());
    EXPECT_EQ(pool.slab_count(), 3u);
    for (void* p : blocks)
        pool.release(p);
    EXPECT_EQ(pool.slab_count(), 2u);
    blocks.clear();
    for (std::size_t i = 0; i < 2 * per; ++i)
        blocks.push_back(pool.allocate());
    EXPECT_EQ(pool.slab_count(), 2u);
    blocks.push_back(pool.allocate());
    EXPECT_EQ(pool.slab_count(), 3u);
    for (void* p : blocks)
        pool.release(p);
    EXPECT_EQ(pool.slab_count(), 2u);
    pool.trim();
    EXPECT_EQ(pool.slab_count(), 0u);
    // Mapped afresh after a trim.
    void* p = pool.allocate();
    EXPECT_EQ(pool.slab_count(), 1u);
    pool.release(p);
}

// The page advice of the mapping that holds p, as /proc/self/smaps shows
// it: "hg" (2 MB pages offered), "nh" (refused) or "" (neither).
std::string pageAdvice(const void* p)
{
    std::ifstream smaps("/proc/self/smaps");
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long lo = 0, hi = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> lo >> dash >> hi && dash == '-' && line.find(':') > line.find(' ')) {
            inside = a >= lo && a < hi;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0) {
            std::istringstream flags(line.substr(8));
            for (std::string f; flags >> f;)
                if (f == "hg" || f == "nh")
                    return f;
            return "";
        }
    }
    return "?";
}

// Slabs mapped while a SmallPageSlabs lives refuse 2 MB pages, all others
// are offered them, and each keeps its advice when reused.
TEST(BlockPool, SlabsMappedWhileSmallPagesAreWantedRefuseHugePages)
{
    BlockPool pool(81920, 4);
    ASSERT_EQ(BlockPool::slab_bytes(81920) % (std::size_t(2) << 20), 0u);
    const std::size_t per = pool.blocks_per_slab();
    void* huge = pool.allocate();
    if (pageAdvice(huge) == "?")
        GTEST_SKIP() << "no /proc/self/smaps";
    EXPECT_EQ(pageAdvice(huge), "hg");
    std::vector<void*> blocks;
    {
        const SmallPageSlabs small;
        EXPECT_TRUE(SmallPageSlabs::active());
        // The rest of the first slab keeps its advice; the next slab is mapped small.
        for (std::size_t i = 0; i < per; ++i)
            blocks.push_back(pool.allocate());
        EXPECT_EQ(pageAdvice(blocks.front()), "hg");
        EXPECT_EQ(pageAdvice(blocks.back()), "nh");
        {
            const SmallPageSlabs nested;
        }
        EXPECT_TRUE(SmallPageSlabs::active());
    }
    EXPECT_FALSE(SmallPageSlabs::active());
    void* later = blocks.back();
    for (void* p : blocks)
        pool.release(p);
    blocks.clear();
    for (std::size_t i = 0; i < per; ++i)
        blocks.push_back(pool.allocate());
    // The emptied small slab is taken again as it is.
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), later), blocks.end());
    EXPECT_EQ(pageAdvice(later), "nh");
    // Once both are full, the next slab is offered 2 MB pages again.
    while (pool.slab_count() < 3)
        blocks.push_back(pool.allocate());
    EXPECT_EQ(pageAdvice(blocks.back()), "hg");
    for (void* p : blocks)
        pool.release(p);
    pool.release(huge);
}

TEST(BlockPool, ThreadsAllocatingAtOnceGetDistinctBlocks)
{
    BlockPool pool(4096, 1);
    constexpr int Threads = 8, Each = 600;
    std::vector<std::vector<void*>> got(Threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&, t] {
            auto& mine = got[std::size_t(t)];
            for (int i = 0; i < Each; ++i) {
                void* p = pool.allocate();
                std::memset(p, t, pool.block_bytes());
                mine.push_back(p);
                if (i % 3 == 2) {
                    pool.release(mine.front());
                    mine.erase(mine.begin());
                }
            }
        });
    for (auto& w : workers)
        w.join();
    std::set<void*> all;
    for (int t = 0; t < Threads; ++t)
        for (void* p : got[std::size_t(t)]) {
            EXPECT_TRUE(all.insert(p).second);
            EXPECT_EQ(*static_cast<unsigned char*>(p), t);
            EXPECT_EQ(static_cast<unsigned char*>(p)[pool.block_bytes() - 1], t);
        }
    for (void* p : all)
        pool.release(p);
}

// Full chunks and short ones are both kept through the map's own changes.
TEST(BlockPool, MapWithFullAndShortChunksSurvivesCopiesAndEdits)
{
    Lmap a;
    Lmap::Run full, part;
    for (int i = 0; i < int(Lmap::ChunkMax); ++i) {
        Lk k;
        k.coo[1] = i;
        full.emplace_back(k, cotyp(i + 1));
    }
    for (int i = 0; i < 7; ++i) {
        Lk k;
        k.coo[1] = 10000 + i;
        part.emplace_back(k, cotyp(-i - 1));
    }
    a.append_run(std::move(full));
    a.append_run(std::move(part));
    Lmap b = a;
    // Between the stored keys, so full chunks split.
    for (int i = 0; i < 2000; i += 3) {
        Lk k;
        k.coo[1] = i;
        k.coo[2] = 1;
        b.set_point(k, cotyp(7));
    }
    for (int i = 0; i < int(Lmap::ChunkMax); i += 5) {
        Lk k;
        k.coo[1] = i;
        b.erase(k);
    }
    ASSERT_EQ(a.size(), Lmap::ChunkMax + 7);
    for (int i = 0; i < int(Lmap::ChunkMax); ++i) {
        Lk k;
        k.coo[1] = i;
        EXPECT_EQ(a.get_point(k), cotyp(i + 1));
        EXPECT_EQ(b.get_point(k), i % 5 == 0 ? cotyp_zero : cotyp(i + 1));
    }
    Lk k;
    k.coo[1] = 10006;
    EXPECT_EQ(b.get_point(k), cotyp(-7));
    k.coo[2] = 1;
    EXPECT_EQ(b.get_point(k), cotyp_zero);
    k.coo[1] = 1998;
    EXPECT_EQ(b.get_point(k), cotyp(7));
    EXPECT_EQ(b.size(), Lmap::ChunkMax + 7 + 667 - (Lmap::ChunkMax + 4) / 5);
}

}  // namespace
}  // namespace zem
