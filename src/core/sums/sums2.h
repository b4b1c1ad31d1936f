#pragma once
// Sums2: every lattice summed separately, over all its points and over four
// chosen steps (Sums2_n_first, Sums2_n_second, nlast - 1, nlast).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/base/defaults.h"
#include "core/lattice/lattice_map.h"
#include "core/numbers/cotyp.h"

namespace zem {

class ProgressDisplay;

inline constexpr int Sums2Blocks = 5;  // all n, n_first, n_second, nlast - 1, nlast
inline constexpr int Sums2Values = 4;  // Sum q, Sum q / cnt, Sum |q|^2, Sum |q|^2/cnt

inline constexpr const char* Sums2MathErrorText = " MathError during creating Sums2: \n ";
inline constexpr const char* Sums2ErrorText = " Error during creating Sums2 ";

struct CountSums2_to_l {
    std::array<long long, Sums2Blocks> cnt{};
    std::array<cotyp, Sums2Blocks * Sums2Values> sum{};  // block b at 4*b + j

    cotyp& at(int b, int j) { return sum[Sums2Values * b + j]; }
    const cotyp& at(int b, int j) const { return sum[Sums2Values * b + j]; }
};

using S2map = std::map<std::int32_t, CountSums2_to_l>;

struct Slsums2_Par {
    CountSums2_to_l zero;  // start value of every new lattice
    // Steps of blocks 1..4 (index 0 unused). Wider than a key coordinate so
    // that nlast - 1 below the smallest step stays a step no point has.
    std::array<long long, Sums2Blocks> nblock{};
    S2map s2map;
};

// Block steps from the parameters and nlast (Sums2_both_eo aligns parity).
std::array<long long, Sums2Blocks> Sums2BlockSteps(std::int32_t nFirst, std::int32_t nSecond, bool bothEo,
                                                   std::int32_t nlast);

// One pass over a non-empty map filling par.s2map for par.nblock, then the
// averages; `report(i)` runs after every `every`-th point.
void AddSums2Points(const Lmap& map, Slsums2_Par& par, long long every, const std::function<void(long long)>& report);

// The parameters of one computation.
struct Sums2Settings {
    long long every = 1;  // Sums_EntryCountPerDisplay
    std::int32_t nFirst = 0;
    std::int32_t nSecond = 0;
    bool bothEo = false;
};

// The whole computation into s2 with progress display and caption. False
// with `status` telling why (empty store, math error).
bool ComputeSums2(const Lmap& map, const Sums2Settings& settings, ProgressDisplay& display, Slsums2_Par& s2,
                  std::string& status);

}  // namespace zem
