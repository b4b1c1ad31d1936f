#pragma once
// Sums1 range tables: two inclusive boxes over the 32 key coordinates plus
// the graph axes. The current table is what "Sums1" means everywhere.

#include <array>
#include <cstdint>
#include <limits>

#include "core/lattice/lk.h"

namespace zem {

inline constexpr std::int32_t RangeUnboundedMin = std::numeric_limits<std::int32_t>::min();  // "-"
inline constexpr std::int32_t RangeUnboundedMax = std::numeric_limits<std::int32_t>::max();  // "+"
inline constexpr int Sums1TableCount = 32;

struct RangeTable {
    // Storage order matters: Copy Table copies the whole record, Exchange
    // Ranges swaps the first four vectors. Invariant: ix1g != iy1g2 and
    // ix2g != iy2g2 (x and y axis of a range differ).
    std::array<std::int32_t, MaxDimCount> r1min{};
    std::array<std::int32_t, MaxDimCount> r1max{};
    std::array<std::int32_t, MaxDimCount> r2min{};
    std::array<std::int32_t, MaxDimCount> r2max{};
    int ix1g = 1;
    int ix2g = 1;
    int iy1g2 = 0;
    int iy2g2 = 0;

    // r = 0: Range 1, r = 1: Range 2.
    std::array<std::int32_t, MaxDimCount>& min(int r) { return r == 0 ? r1min : r2min; }
    std::array<std::int32_t, MaxDimCount>& max(int r) { return r == 0 ? r1max : r2max; }
    const std::array<std::int32_t, MaxDimCount>& min(int r) const { return r == 0 ? r1min : r2min; }
    const std::array<std::int32_t, MaxDimCount>& max(int r) const { return r == 0 ? r1max : r2max; }

    friend bool operator==(const RangeTable&, const RangeTable&) = default;
};

// All 0 but k1: Range 1 "-".."+", Range 2 "+".."+"; x axes k1, y axes n.
RangeTable DefaultRangeTable();

// Sets the x (or y) axis of range r (0, 1) to a coordinate; when that is
// the range's other axis the two swap, so they always differ.
void SetGraphAxis(RangeTable& t, bool x, int r, int coordinate);

// Min[r][i] <= key.coo[i] <= Max[r][i] for all i; stops at the first failing bound.
bool WithinRange(const Lk& key, const RangeTable& table, int r);
// Within Range 1 or Range 2.
inline bool WithinRanges(const Lk& key, const RangeTable& table)
{
    return WithinRange(key, table, 0) || WithinRange(key, table, 1);
}

// WithinRange of one range with its bounds copied out once, for the passes
// over the whole store. The keys are sorted by n first, so a run of keys
// whose steps all lie outside the range's n bounds can be passed over.
struct RangeBox {
    std::array<std::int32_t, MaxDimCount> lo{};
    std::array<std::int32_t, MaxDimCount> hi{};
    bool none = false;  // some min above its max: no key is inside

    RangeBox(const RangeTable& table, int r) : lo(table.min(r)), hi(table.max(r))
    {
        for (int i = 0; i < MaxDimCount; ++i)
            none = none || lo[i] > hi[i];
    }
    // Same answer as WithinRange(key, table, r).
    bool contains(const Lk& key) const
    {
        for (int i = 0; i < MaxDimCount; ++i) {
            if (key.coo[i] < lo[i] || key.coo[i] > hi[i])
                return false;
        }
        return true;
    }
    // Whether any key with nfirst <= n <= nlast can be inside.
    bool mayHoldSteps(std::int32_t nfirst, std::int32_t nlast) const
    {
        return !none && nlast >= lo[0] && nfirst <= hi[0];
    }
};

}  // namespace zem
