#pragma once
// The message that ends a fill or a run when the points take more memory
// than MaxAllowedMemOccupationInKB allows.

#include <string>

namespace zem {

class Lmap;

// The lattice report of the State text followed by the reason of the stop.
std::string MemoryStopText(const Lmap& map);

}  // namespace zem
