#pragma once
// Absorbing barriers of a run: the origin of lattice 0, and one point on the
// k1 axis of the lattice that collects what the origin absorbs.

#include <cstdint>
#include <string>

#include "core/numbers/cotyp.h"

namespace zem {

class cparclass;
class Lmap;

struct Obarr {
    std::int32_t ldest1 = 0;  // 0: no barriers at all
    std::int32_t ldest2 = 0;
    std::int32_t kb = 0;  // k1 of barrier 1 in lattice ldest1
    std::int32_t ka = 0;  // k1 in lattice ldest2 that receives it
    cotyp multp;          // percentage / 100, exact
};

// Read once at the start of a run; later parameter changes do not reach it.
Obarr make_obarr(const cparclass& cpar);

// The paragraph for the start dialog; empty without barriers.
std::string barrier_text(const Obarr& b);

// Works on the new step N = n + 1 only, after all its contributions are in.
void apply_barriers(const Obarr& b, Lmap& new_row_map, std::int32_t n);

}  // namespace zem
