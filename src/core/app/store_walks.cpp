#include "core/app/store_walks.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/algadd/engine_runtime.h"
#include "core/lattice/lattice_map.h"

namespace zem {

namespace {

// part(first, end) for chunks [first, end) of map, in tasks of a few
// chunks; the parts in chunk order. One part for a map of a few chunks or
// a runtime of one thread.
template <class Part, class F>
std::vector<Part> chunkParts(EngineRuntime& runtime, const Lmap& map, F&& part)
{
    constexpr std::size_t ChunksATask = 2;
    const int threads = runtime.threads();
    const std::size_t chunks = map.chunk_count();
    if (threads <= 1 || chunks < 2 * ChunksATask)
        return {part(std::size_t(0), chunks)};
    std::vector<Part> parts((chunks + ChunksATask - 1) / ChunksATask);
    runtime.pool().run(parts.size(), threads, [&](std::size_t t) {
        parts[t] = part(t * ChunksATask, std::min(chunks, (t + 1) * ChunksATask));
    });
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
            ExactnessCount& to = all[l];
            to.exact += c.exact;
            to.floating += c.floating;
        }
    return all;
}

}  // namespace zem
