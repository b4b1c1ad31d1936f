#pragma once
// How many stored quantities are still exact: the switch to doubles is
// silent inside a computation, so the reports count it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace zem {

class Lmap;
class cotyp;

struct ExactnessCount {
    std::size_t exact = 0;     // both parts exact
    std::size_t floating = 0;  // at least one part a double
};

// Exact unless a part is a double.
bool IsExactQuantity(const cotyp& q);

ExactnessCount CountExactness(const Lmap& map);
// The same per lattice index l, in ascending l.
std::map<std::int32_t, ExactnessCount> CountExactnessPerLattice(const Lmap& map);
// The same for the points of chunks [firstChunk, endChunk) of map.
std::map<std::int32_t, ExactnessCount> CountExactnessPerLattice(const Lmap& map, std::size_t firstChunk,
                                                                std::size_t endChunk);

// "12 exact, 3 floating"
std::string ExactnessText(const ExactnessCount& c);

}  // namespace zem
