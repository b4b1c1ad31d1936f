// Clearing the Workbench's store: a large one is given back on the runtime's
// threads, and every point goes with it, the blocks of big values included.

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>
#include <memory>
#include <string>

#include "core/app/workbench.h"
#include "core/base/address_sanitizer.h"
#include "core/numbers/ratyp.h"
#include "support/scripted_ui.h"

namespace zem::test {
namespace {

// A sanitizer's allocator stands in for the heap, which mallinfo2 then does
// not see (AddressSanitizer finds lost blocks itself).
#if ZEM_ADDRESS_SANITIZER || defined(__SANITIZE_THREAD__)
constexpr bool HeapSeen = false;
#else
constexpr bool HeapSeen = true;
#endif

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

TEST(Workbench, ClearingTheStoreGivesBackEveryPointOnAnyNumberOfThreads)
{
    set_unbounded_exact(true);
    ratyp big;
    ASSERT_TRUE(big.from_text("1/123456789012345678901234567890"));
    ASSERT_TRUE(big.is_big());
    const std::size_t chunk = Lmap::ChunkMax;
    // Chunk counts on both sides of the size cleared on threads, one that
    // leaves a short last task, and a short last chunk; the store cleared,
    // or going with its Workbench.
    for (const std::size_t points : {3 * chunk, 511 * chunk, 512 * chunk, 1300 * chunk + 17}) {
        for (const int threads : {1, 4}) {
            for (const bool destroyed : {false, true}) {
                SCOPED_TRACE(std::to_string(points) + " points, " + std::to_string(threads) + " threads" +
                             (destroyed ? ", destroyed" : ""));
                ScriptedUi ui;
                EngineRuntime::Settings settings;
                settings.threads = threads;
                auto wb = std::make_unique<Workbench>(ui, settings);
                const std::size_t before = heapInUse();
                Lk key;
                for (std::size_t i = 0; i < points; ++i) {
                    key.coo[1] = std::int32_t(i);
                    wb->store.map.append_point(key, cotyp(big, ratyp(std::int32_t(i % 7) + 1)));
                }
                ASSERT_EQ(wb->store.map.size(), points);
                if (HeapSeen) {
                    ASSERT_GT(heapInUse(), before + points * 32) << "every big value is a block of the heap";
                }
                if (destroyed) {
                    wb.reset();
                } else {
                    wb->clearStore();
                    EXPECT_TRUE(wb->store.map.empty());
                    EXPECT_EQ(wb->store.map.chunk_count(), 0u);
                    EXPECT_EQ(wb->store.map.begin(), wb->store.map.end());
                }
                if (HeapSeen) {
                    EXPECT_LT(heapInUse(), before + (1u << 20)) << "the big values' blocks are given back";
                }
            }
        }
    }
    set_unbounded_exact(false);
}

}  // namespace
}  // namespace zem::test
