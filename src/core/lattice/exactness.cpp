/*
 * Sorts stored quantities into exact and floating ones and counts them, over a whole map or
 * separately for each lattice index. Both forms rest on one test per quantity; the per-lattice
 * count reads chunks directly, so a caller can count a part of the store.
 */
#include "core/lattice/exactness.h"

#include "core/lattice/lattice_map.h"

namespace zem {

bool IsExactQuantity(const cotyp& q)
{
    // One double part is enough to make the whole quantity count as floating.
    return q.re().isrational() && q.im().isrational();
}

ExactnessCount CountExactness(const Lmap& map)
{
    ExactnessCount c;
    for (const auto& point : map)
        ++(IsExactQuantity(point.second) ? c.exact : c.floating);
    return c;
}

std::map<std::int32_t, ExactnessCount> CountExactnessPerLattice(const Lmap& map)
{
    return CountExactnessPerLattice(map, 0, map.chunk_count());
}

std::map<std::int32_t, ExactnessCount> CountExactnessPerLattice(const Lmap& map, std::size_t firstChunk,
                                                                std::size_t endChunk)
{
    std::map<std::int32_t, ExactnessCount> per;
    // Neighbouring points are mostly of one lattice: its count is looked up
    // once for all of them.
    ExactnessCount* c = nullptr;
    std::int32_t l = 0;
    for (std::size_t k = firstChunk; k < endChunk; ++k) {
        const Lmap::value_type* p = map.chunk_data(k);
        for (std::size_t i = 0, n = map.chunk_size(k); i < n; ++i) {
            if (!c || p[i].first.coo[LkIndexL] != l) {
                l = p[i].first.coo[LkIndexL];
                // The pointer outlives later insertions into per, since std::map never moves its
                // nodes.
                c = &per[l];
            }
            ++(IsExactQuantity(p[i].second) ? c->exact : c->floating);
        }
    }
    return per;
}

std::string ExactnessText(const ExactnessCount& c)
{
    return std::to_string(c.exact) + " exact, " + std::to_string(c.floating) + " floating";
}

}  // namespace zem
