#pragma once
// The 32 Sums1 range tables and the current index (mirrored in the
// parameter Sums1_DefaultTableIndex).

#include <array>

#include "core/lattice/range_table.h"
#include "core/sums/sums1_results.h"

namespace zem {

struct Sums1Par {
    Sums1Par() { tables.fill(DefaultRangeTable()); }

    RangeTable& current() { return tables[index]; }
    const RangeTable& current() const { return tables[index]; }

    std::array<RangeTable, Sums1TableCount> tables;
    int index = 0;
    Sums1Results results;  // of the last summation
};

}  // namespace zem
