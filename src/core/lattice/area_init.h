#pragma once
// "Init n=0 area": a square or round block of ones or alternating signs
// around the origin of lattice 0 at step 0, along one to three coordinates.

#include <cstdint>
#include <string>

namespace zem {

class Lmap;

struct AreaParams {
    std::int64_t maxcoo = 12;  // M
    bool round = false;
    int dimcount = 3;           // 1: k1, 2: k1,k2, 3: k1,k2,k3
    std::int64_t stepdist = 2;  // S
    int sign_mode = 0;          // 0..4
};

std::string AreaConfirmText(const AreaParams& p);

// Fills the area into the map; stops as soon as the points take more than
// maxBytes (false), keeping what was placed.
bool FillArea(Lmap& map, const AreaParams& p, double maxBytes);

}  // namespace zem
