#pragma once
// Walks over every point of a map on the runtime's threads. Each reads one
// cache line or more a point, which on one thread took a sixth of a
// 15-thread unbounded run (the big fractions' bytes) and a quarter of a
// 15-thread `info` of a large file (the exactness counts).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

#include "core/lattice/exactness.h"

namespace zem {

class EngineRuntime;
class Lmap;

// task(first, end) over [0, count) in pieces of `per`: on the runtime's
// threads when there are two pieces or more and more than one thread, else
// task(0, count) on the calling thread. No task may throw.
void in_chunk_tasks(EngineRuntime& runtime, std::size_t count, std::size_t per,
                    const std::function<void(std::size_t, std::size_t)>& task);

// The heap bytes of the big fractions of map: big_value_bytes.
double big_bytes_on_threads(EngineRuntime& runtime, const Lmap& map);

// CountExactnessPerLattice.
std::map<std::int32_t, ExactnessCount> exactness_per_lattice_on_threads(EngineRuntime& runtime, const Lmap& map);

}  // namespace zem
