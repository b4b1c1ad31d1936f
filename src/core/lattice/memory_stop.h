#pragma once
// The texts of the store's size: the caption's state text, the lattice
// report of State, and the message that ends a fill or a run when the points
// take more memory than MaxAllowedMemOccupationInKB allows.

#include <string>

namespace zem {

class Lmap;

// "nlast = 12 (17.600 KB = 100e)", or " Lattices are empty. ".
std::string StoreStateText(const Lmap& map);

// "Lattice: N non-zero points\nused bytes: ..." followed by the caption's state text.
std::string LatticeReport(const Lmap& map);

// The lattice report of the State text followed by the reason of the stop.
std::string MemoryStopText(const Lmap& map);

}  // namespace zem
