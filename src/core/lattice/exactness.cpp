#include "core/lattice/exactness.h"

#include "core/lattice/lattice_map.h"

namespace zem {

bool IsExactQuantity(const cotyp& q)
{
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
    std::map<std::int32_t, ExactnessCount> per;
    for (const auto& point : map) {
        ExactnessCount& c = per[point.first.coo[LkIndexL]];
        ++(IsExactQuantity(point.second) ? c.exact : c.floating);
    }
    return per;
}

std::string ExactnessText(const ExactnessCount& c)
{
    return std::to_string(c.exact) + " exact, " + std::to_string(c.floating) + " floating";
}

}  // namespace zem
