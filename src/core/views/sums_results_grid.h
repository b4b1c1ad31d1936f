#pragma once
// The read-only result grids of the Sums pages: Slsums1 (4 x 21) and
// Slsums2 (one column per lattice, 26 rows), their fixed texts and values.

#include <string>

#include "core/base/grid.h"
#include "core/numbers/cotyp.h"
#include "core/sums/sums1_results.h"
#include "core/sums/sums2.h"

namespace zem {

class cphclass;

inline constexpr const char* Slsums1Heads[3] = {"          Sum 1", "          Sum 2", "     Sum total"};
inline constexpr const char* Slsums1Prefixes[4] = {"s   : ", "s/s1: ", "s/s2: ", "s/st: "};
inline constexpr const char* SumsRowNames[5] = {"cnt", "Sum  q  ", "Sum  q   / cnt", "Sum| q |^2", "Sum| q |^2/cnt"};
inline constexpr const char* Slsums2Corner = "              l->";
inline constexpr const char* Slsums2AllPrefix = "all n: ";

inline constexpr int Slsums1Cols = 4;
inline constexpr int Slsums1Rows = 21;
inline constexpr int Slsums2Rows = 26;

// Display options read from the registry: Sums_ShowAsFloat, Sums_lt_precision.
struct SumsTextStyle {
    bool asFloat = true;
    int precision = 7;
    bool full = false;  // every digit instead of the width limit (files)
};
SumsTextStyle SumsTextStyleFrom(const cphclass& cpar);

// A quantity as the result grids show it: floating first if asked, then
// width-limited text.
std::string SumsValueText(const cotyp& q, const SumsTextStyle& style);

// Size, fixed texts and values of Slsums1.
void ShowSums1Results(Grid& grid, const Sums1Results& r, const SumsTextStyle& style);
// Size, labels and values of Slsums2.
void ShowSums2Results(Grid& grid, const Slsums2_Par& par, const SumsTextStyle& style);

// Cells of the inclusive rectangle as tab-separated lines (clipboard copy).
std::string GridCellsAsTsv(const Grid& grid, int col0, int row0, int col1, int row1);

}  // namespace zem
