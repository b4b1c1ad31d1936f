#pragma once
// Walks over every point of a map on the runtime's threads. Each reads one
// cache line or more a point, which on one thread took a sixth of a
// 15-thread unbounded run (the big fractions' bytes) and a quarter of a
// 15-thread `info` of a large file (the exactness counts).

#include <cstdint>
#include <map>

#include "core/lattice/exactness.h"

namespace zem {

class EngineRuntime;
class Lmap;

// The heap bytes of the big fractions of map: big_value_bytes.
double big_bytes_on_threads(EngineRuntime& runtime, const Lmap& map);

// CountExactnessPerLattice.
std::map<std::int32_t, ExactnessCount> exactness_per_lattice_on_threads(EngineRuntime& runtime, const Lmap& map);

}  // namespace zem
