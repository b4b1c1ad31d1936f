#pragma once
// One source point's contributions to the new step.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/lattice/lk.h"
#include "core/numbers/cotyp.h"

namespace zem {

struct AlgaddTables;
class Lmap;

// The applicable entries of one table grouped by source lattice as the step
// engine groups them (entry_groups.h). Built per step from the live table.
class AlgaddPlan {
public:
    AlgaddPlan(const AlgaddTables& aat, int t, int count);

    // Adds p*q of every applicable entry into new_row_map; returns how many
    // entries applied. A zero q throws w_exception.
    std::size_t add(const Lk& s, const cotyp& q, Lmap& new_row_map) const;

private:
    struct Move {
        std::array<std::uint32_t, MaxDimCount - 1> offset;  // n, k1..k30
        std::int32_t ldest;
        cotyp p;
    };
    struct Group {
        std::int32_t l;
        std::vector<Move> moves;
    };
    const Group* group(std::int32_t l) const;

    std::vector<Group> m_groups;  // sorted by l
};

// The contributions of source point (s, q) through entries 0..count-1 of table t.
void AddLpairToLmap_1(const Lk& s, const cotyp& q, int count, int t, const AlgaddTables& aat, Lmap& new_row_map);

}  // namespace zem
