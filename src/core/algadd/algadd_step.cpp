/*
 * Spreads the quantity of one source point over the destination points of the next step. The plan
 * is built first from a table, and its groups are then looked up by the source's lattice. Each
 * move of the group found shifts the key, multiplies the quantity and merges the product into the
 * caller's map.
 */
#include "core/algadd/algadd_step.h"

#include <algorithm>

#include "core/algadd/algadd_tables.h"
#include "core/algadd/entry_groups.h"
#include "core/base/report.h"
#include "core/lattice/lattice_map.h"

namespace zem {

AlgaddPlan::AlgaddPlan(const AlgaddTables& aat, int t, int count)
{
    groupApplicableEntries(aat, t, count, m_groups, [](Group& g, int, const AlgaddEntry& e) {
        Move mv;
        // Held unsigned so that the sum in add wraps instead of overflowing a signed int:
        // 2147483647 plus offset 1 gives -2147483648.
        for (int j = 0; j < MaxDimCount - 1; ++j)
            mv.offset[j] = static_cast<std::uint32_t>(e.coo[j]);
        mv.ldest = e.ldest;
        mv.p = e.p;
        g.moves.push_back(mv);
    });
}

const AlgaddPlan::Group* AlgaddPlan::group(std::int32_t l) const
{
    const int g = entryGroupOf(m_groups, l);
    return g < 0 ? nullptr : &m_groups[std::size_t(g)];
}

std::size_t AlgaddPlan::add(const Lk& s, const cotyp& q, Lmap& new_row_map) const
{
    // The store never holds a zero, so a zero here is a floating underflow.
    if (q.is_zero())
        throw w_exception("AddLpairToLmap_1: add of zero quantity,\nprobably underflow");
    const Group* g = group(s.coo[LkIndexL]);
    if (!g)
        return 0;
    Lk d;
    for (const Move& mv : g->moves) {
        // Offsets wrap around in 32 bits.
        for (int j = 0; j < MaxDimCount - 1; ++j)
            d.coo[j] = static_cast<std::int32_t>(static_cast<std::uint32_t>(s.coo[j]) + mv.offset[j]);
        d.coo[LkIndexL] = mv.ldest;
        const cotyp c = mv.p * q;
        // lower_bound yields the first key not below d, so one further comparison settles
        // equality, and the same iterator serves as the insertion hint.
        auto it = new_row_map.lower_bound(d);
        if (it != new_row_map.end() && !Lk1LessLk2(d, it->first)) {
            it->second += c;
            // Contributions that cancel leave no entry behind, which keeps the map free of zeros.
            if (it->second.is_zero())
                new_row_map.erase(it);
        } else if (!c.is_zero()) {
            new_row_map.insert_hint(it, d, c);
        }
    }
    // Counts the moves tried, including those whose product vanished or cancelled.
    return g->moves.size();
}

void AddLpairToLmap_1(const Lk& s, const cotyp& q, int count, int t, const AlgaddTables& aat, Lmap& new_row_map)
{
    // Regroups the table on every call; for many points of one step, a single plan does that work
    // once.
    AlgaddPlan(aat, t, count).add(s, q, new_row_map);
}

}  // namespace zem
