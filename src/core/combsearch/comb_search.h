#pragma once
// Search Comb: combinations of real parts whose (signed) sums are nearest
// to 1.0, written to a result file.

#include <string>

#include "core/lattice/lk.h"

namespace zem {

class Workbench;
struct SaveChecks;

inline constexpr const char* CombResultFileName = "zemcomb.aa2";

// num_text with a blank before non-negative values, padded to p + 2.
std::string num_text_pad(double x, int p);
// The key as the result file writes it: "0 3 -2 0 0 0 0 0...".
std::string comb_key_text(const Lk& key);
// Sum over k = 1..b of C(a, k) * 2^k in doubles; false on overflow.
bool comb_pattern_count(int a, int b, double& total);

// The menu command: asks for a and b, then searches into zemcomb.aa2.
void SearchComb1Click(Workbench& wb);
// The search itself after the dialog; returns false when it ended before
// writing anything. The result file is saved by the rules of SaveFile
// (save_target.h) with `checks`; without them questions go to the user.
bool SearchComb(Workbench& wb, int a, int b, const std::string& path, const SaveChecks* checks = nullptr);

}  // namespace zem
