#pragma once
// The Sums1 and Sums2 summations over the Workbench's store, as the pages
// and the batch tool start them.

#include <string>

namespace zem {

class Workbench;

// The summation into wb.s1.results for the current range table, then the
// caption. False when no results were produced; `status` then says why (the
// empty store, a math error). On success `status` is the text of the menu label.
bool SumUpSums1(Workbench& wb, std::string& status);

// The computation into wb.s2, then the caption. False with `status` telling
// why (empty store, math error).
bool CountSums2(Workbench& wb, std::string& status);

}  // namespace zem
