#pragma once
// Which entries of a table a step applies and in what order, for the step
// engine and the one-source-at-a-time plan alike: the entries 0..count-1
// whose p is not zero, grouped by the source lattice they apply to, the
// groups sorted by lattice, table order kept inside each group (the order
// that defines floating sums). Each caller keeps its own kind of group; a
// group only needs a member `l`, its lattice.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/algadd/algadd_tables.h"

namespace zem {

// Groups are kept sorted by lattice.
inline constexpr auto GroupBeforeLattice = [](const auto& group, std::int32_t l) { return group.l < l; };

// The index of the group of lattice l, -1 when no entry applies to it.
template <class Group>
int entryGroupOf(const std::vector<Group>& groups, std::int32_t l)
{
    auto g = std::lower_bound(groups.begin(), groups.end(), l, GroupBeforeLattice);
    return g != groups.end() && g->l == l ? int(g - groups.begin()) : -1;
}

// add(group, index, entry) for every applicable entry, in table order, into
// the group of its source lattice (made when it is the first one).
template <class Group, class Add>
void groupApplicableEntries(const AlgaddTables& aat, int t, int count, std::vector<Group>& groups, Add&& add)
{
    const auto& tab = aat.tables[t];
    count = std::clamp(count, 0, Algadd_EntryCount);
    for (int i = 0; i < count; ++i) {
        const AlgaddEntry& e = tab[i];
        if (e.p.is_zero())
            continue;
        const std::int32_t l = e.coo[LkIndexL];
        auto g = std::lower_bound(groups.begin(), groups.end(), l, GroupBeforeLattice);
        if (g == groups.end() || g->l != l) {
            g = groups.insert(g, Group{});
            g->l = l;
        }
        add(*g, i, e);
    }
}

}  // namespace zem
