/*
 * Spreads walks over the map's chunks across the runtime's threads and combines the partial
 * results on the calling thread. chunkParts gives each task its own result slot, so the tasks
 * share no writable data and need no lock.
 */
#include "core/app/store_walks.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/algadd/engine_runtime.h"
#include "core/lattice/lattice_map.h"

namespace zem {

void in_chunk_tasks(EngineRuntime& runtime, std::size_t count, std::size_t per,
                    const std::function<void(std::size_t, std::size_t)>& task)
{
    const int threads = runtime.threads();
    if (threads <= 1 || count < 2 * per) {
        task(0, count);
        return;
    }
    // Rounded up so that a short last piece is included: count 5 and per 2 give [0,2), [2,4) and
    // [4,5).
    runtime.pool().run((count + per - 1) / per, threads,
                       [&](std::size_t t) { task(t * per, std::min(count, (t + 1) * per)); });
}

namespace {

// part(first, end) for chunks [first, end) of map, in tasks of a few
// chunks; the parts in chunk order.
template <class Part, class F>
std::vector<Part> chunkParts(EngineRuntime& runtime, const Lmap& map, F&& part)
{
    constexpr std::size_t ChunksATask = 2;
    const std::size_t chunks = map.chunk_count();
    // At least one slot, because the single-thread path calls the task even for zero chunks and
    // writes to parts[0]. On that path any further slots stay empty and add nothing to the totals.
    std::vector<Part> parts(std::max<std::size_t>(1, (chunks + ChunksATask - 1) / ChunksATask));
    in_chunk_tasks(runtime, chunks, ChunksATask,
                   [&](std::size_t first, std::size_t end) { parts[first / ChunksATask] = part(first, end); });
    return parts;
}

}  // namespace

double big_bytes_on_threads(EngineRuntime& runtime, const Lmap& map)
{
    const auto parts = chunkParts<std::size_t>(runtime, map, [&](std::size_t first, std::size_t end) {
        std::size_t sum = 0;
        for (std::size_t c = first; c < end; ++c) {
            const Lmap::value_type* p = map.chunk_data(c);
            for (std::size_t i = 0, n = map.chunk_size(c); i < n; ++i)
                sum += p[i].second.heap_bytes();
        }
        return sum;
    });
    std::size_t all = 0;
    for (std::size_t b : parts)
        all += b;
    return double(all);
}

std::map<std::int32_t, ExactnessCount> exactness_per_lattice_on_threads(EngineRuntime& runtime, const Lmap& map)
{
    using PerLattice = std::map<std::int32_t, ExactnessCount>;
    const auto parts = chunkParts<PerLattice>(
        runtime, map, [&](std::size_t first, std::size_t end) { return CountExactnessPerLattice(map, first, end); });
    PerLattice all;
    for (const PerLattice& part : parts)
        for (const auto& [l, c] : part) {
            // The points of one lattice can be spread over several parts, so the counts are added
            // and not assigned.
            ExactnessCount& to = all[l];
            to.exact += c.exact;
            to.floating += c.floating;
        }
    return all;
}

}  // namespace zem
