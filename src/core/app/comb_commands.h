#pragma once
// The combination search of the File menu over the Workbench's store.

#include <string>

#include "core/combsearch/comb_search.h"

namespace zem {

class Workbench;

// The menu command: asks for a and b, then searches into zemcomb.aa2.
void SearchComb1Click(Workbench& wb);
// The search after the dialog over Range 1 of the current Sums1 table;
// returns false when it ended before writing anything.
bool SearchComb(Workbench& wb, int a, int b, const std::string& path, const SaveChecks* checks = nullptr);

}  // namespace zem
