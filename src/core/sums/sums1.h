#pragma once
// Sums1: counts, sums, averages and ratios of the quantities inside Range 1,
// inside Range 2 and of all points, for the current range table.

#include <cstddef>
#include <functional>
#include <string>

#include "core/base/defaults.h"
#include "core/lattice/lattice_map.h"
#include "core/lattice/range_table.h"
#include "core/sums/sums1_results.h"

namespace zem {

class ProgressDisplay;

inline constexpr const char* Sums1ReadyText = " Double clíck on table \n or close this menu \n to sum up ";
inline constexpr const char* Sums1MathErrorText = " MathError when creating Sums1: \n ";
inline constexpr const char* Sums1ErrorText = "Error when creating Sums1";

// A count as a quantity: exact while it fits, floating beyond (as adding 1
// repeatedly would give).
cotyp CountQuantity(long long n);

// One pass over the map in key order filling the plain counts and sums of a
// zero `r`; `report(i)` runs after every `every`-th point.
void AddSums1Points(const Lmap& map, const RangeTable& table, Sums1Results& r, long long every,
                    const std::function<void(long long)>& report);
// Averages and ratios from the plain counts and sums.
void FinishSums1(Sums1Results& r);

// The whole summation over `table` into `results` (cleared first) with
// progress display and caption, a caption line every `every` points. False
// when no results were produced; `status` then says why (the empty store, a
// math error). On success `status` is the text of the menu label.
bool ComputeSums1(const Lmap& map, const RangeTable& table, long long every, ProgressDisplay& display,
                  Sums1Results& results, std::string& status);

}  // namespace zem
