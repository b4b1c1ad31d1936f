#pragma once
// Row-wise operations on the lattice map: whole steps n of all lattices are
// deleted, moved, copied or cut down. Only coo[0] of a key ever changes.
// Step numbers wrap as 32-bit two's complement.

#include <cstdint>

#include "core/lattice/lattice_map.h"
#include "core/lattice/range_table.h"

namespace zem {

// n + d with 32-bit wrap-around.
inline std::int32_t wrap_add(std::int32_t n, std::int64_t d)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(n) + static_cast<std::uint32_t>(d));
}

// Erase the rows lo..hi given in 64 bits, clipped to the 32-bit steps.
void erase_rows_clipped(Lmap& map, std::int64_t lo, std::int64_t hi);

// Every point shifted by d.
void ShiftAllRows(Lmap& map, std::int32_t d);
// Rows a..b moved to c: sources and the target rows emptied first (a <= b).
void MoveRows(Lmap& map, std::int32_t a, std::int32_t b, std::int32_t c);
// Rows a..b copied to c: only the target rows emptied first (a <= b).
void CopyRows(Lmap& map, std::int32_t a, std::int32_t b, std::int32_t c);
// Only rows a..b stay, shifted to start at c (a <= b).
void ChooseRows(Lmap& map, std::int32_t a, std::int32_t b, std::int32_t c);
// The last a rows (a > 0) below and including last stay, the first of them
// becomes row b.
void ChooseLastRows(Lmap& map, std::int32_t last, std::int32_t a, std::int32_t b);
// In rows lo..hi keep only the points inside Range 1 or Range 2 of the table.
void KeepRowsWithinRanges(Lmap& map, std::int32_t lo, std::int32_t hi, const RangeTable& table);

}  // namespace zem
