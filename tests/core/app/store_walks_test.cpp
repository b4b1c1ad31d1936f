// The walks over a whole store on the runtime's threads give the one-pass
// figures: exactness per lattice and the big fractions' bytes, for stores
// on both sides of the size that goes to threads, many lattices mixed.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "core/algadd/engine_runtime.h"
#include "core/app/store_walks.h"
#include "core/lattice/exactness.h"
#include "core/lattice/lattice_map.h"
#include "core/numbers/ratyp.h"

namespace zem {
namespace {

TEST(StoreWalks, FiguresOnThreadsAreThoseOfOnePass)
{
    set_unbounded_exact(true);
    ratyp big;
    ASSERT_TRUE(big.from_text("1/123456789012345678901234567890"));
    const std::int32_t lattices[] = {-2, 0, 3, 12};
    for (const std::size_t points : {std::size_t(700), Lmap::ChunkMax * 40 + 3}) {
        std::mt19937 rng{static_cast<unsigned>(points)};
        Lmap map;
        std::map<std::int32_t, ExactnessCount> want;
        double wantBytes = 0;
        // Runs of one lattice of random length, then another: the lattice
        // changes inside chunks and at their ends.
        Lk key;
        std::int32_t l = 0;
        for (std::size_t i = 0; i < points; ++i) {
            if (rng() % 50 == 0)
                l = lattices[rng() % 4];
            key.coo[LkIndexL] = l;
            key.coo[1] = std::int32_t(i);
            cotyp q;
            switch (rng() % 3) {
            case 0: q = cotyp(ratyp(std::int32_t(rng() % 9) + 1, 7)); break;
            case 1: q = cotyp(ratyp(0.25 + double(rng() % 100)), ratyp(1)); break;
            default: q = cotyp(ratyp(1), big); break;
            }
            ++(IsExactQuantity(q) ? want[l].exact : want[l].floating);
            wantBytes += double(q.heap_bytes());
            map.set_point(key, q);
        }
        ASSERT_EQ(map.size(), points);
        for (const int threads : {1, 4}) {
            SCOPED_TRACE(std::to_string(points) + " points, " + std::to_string(threads) + " threads");
            EngineRuntime::Settings settings;
            settings.threads = threads;
            EngineRuntime runtime(settings);
            const auto got = exactness_per_lattice_on_threads(runtime, map);
            ASSERT_EQ(got.size(), want.size());
            for (const auto& [gl, c] : got) {
                EXPECT_EQ(c.exact, want[gl].exact) << "l=" << gl;
                EXPECT_EQ(c.floating, want[gl].floating) << "l=" << gl;
            }
            EXPECT_EQ(big_bytes_on_threads(runtime, map), wantBytes);
            EXPECT_EQ(big_bytes_on_threads(runtime, map), big_value_bytes(map));
        }
    }
    set_unbounded_exact(false);
}

}  // namespace
}  // namespace zem
