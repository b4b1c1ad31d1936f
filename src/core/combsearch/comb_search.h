#pragma once
// Search Comb: combinations of real parts whose (signed) sums are nearest
// to 1.0, written to a result file.

#include <functional>
#include <string>

#include "core/lattice/lattice_map.h"
#include "core/lattice/range_table.h"

namespace zem {

class Report;
struct SaveChecks;

inline constexpr const char* CombResultFileName = "zemcomb.aa2";

// num_text with a blank before non-negative values, padded to p + 2.
std::string num_text_pad(double x, int p);
// The key as the result file writes it: "0 3 -2 0 0 0 0 0...".
std::string comb_key_text(const Lk& key);
// Sum over k = 1..b of C(a, k) * 2^k in doubles; false on overflow.
bool comb_pattern_count(int a, int b, double& total);

// What the search reads: the points of Range 1 of one Sums1 table and the
// Combtest1_* parameters.
struct CombSearchInput {
    const Lmap& map;
    const RangeTable& range;
    int tableIndex = 0;      // shown in the result file
    std::string sourceName;  // the data file the points came from
    std::int64_t warnMillions = 0;
    int nscnt = 0;
    bool showSquares = false;
    bool onlyOne = false;
};

// The search itself after the dialog; returns false when it ended before
// writing anything. restoreCaption puts the caption back where the search
// is done with it. The result file is saved by the rules of SaveFile
// (save_target.h) with `checks`; without them questions go to the report.
bool SearchComb(const CombSearchInput& in, Report& report, int a, int b, const std::string& path,
                const std::function<void()>& restoreCaption, const SaveChecks* checks = nullptr);

}  // namespace zem
