/*
 * Edits and measures the tables of weighted moves. Every table has a fixed size, so emptiness is
 * expressed by equality with default_entry, and the editing methods fill vacated places with it.
 * The used length is found by scanning rather than stored, so it follows any direct change of an
 * entry. The free functions at the end put compaction before use when the parameter asks for it.
 */
#include "core/algadd/algadd_tables.h"

#include <algorithm>
#include <cmath>

#include "core/config/parameter_keywords.h"
#include "core/config/registry.h"

namespace zem {

AlgaddEntry make_default_entry()
{
    AlgaddEntry e;
    e.p = cotyp(ratyp(0.0), ratyp(0.0));
    e.ldest = 0;
    e.coo.fill(0);
    e.coo[0] = 1;
    return e;
}

AlgaddTables::AlgaddTables() : default_entry(make_default_entry())
{
    for (auto& t : tables)
        t.fill(default_entry);
}

int AlgaddTables::aa_used_entries(int t) const
{
    const auto& tab = tables[t];
    // Scanned from the end, so gaps count: with only entries 0 and 5 changed the result is 6. An
    // entry of zero weight but another ldest also counts as used.
    for (int i = Algadd_EntryCount - 1; i >= 0; --i) {
        if (!(tab[i] == default_entry))
            return i + 1;
    }
    return 0;
}

void AlgaddTables::aa_compact_table(int t)
{
    auto& tab = tables[t];
    // out never passes i, so copying in place overwrites only entries already examined. Weights 3,
    // 0, 5 become 3, 5 and then default entries.
    int out = 0;
    for (int i = 0; i < Algadd_EntryCount; ++i) {
        if (!tab[i].p.is_zero())
            tab[out++] = tab[i];
    }
    for (; out < Algadd_EntryCount; ++out)
        tab[out] = default_entry;
}

void AlgaddTables::aa_reset_table(int t)
{
    tables[t].fill(default_entry);
}

void AlgaddTables::aa_copy_table(int dst, int src)
{
    if (dst != src)
        tables[dst] = tables[src];
}

void AlgaddTables::aa_reset_all()
{
    for (int t = 0; t < Algadd_TableCount; ++t)
        aa_reset_table(t);
}

void AlgaddTables::aa_set_table(int t, std::span<const AlgaddEntry> entries)
{
    // The reset comes before the copy, so entries must not view table t itself.
    aa_reset_table(t);
    const std::size_t n = std::min(entries.size(), std::size_t(Algadd_EntryCount));
    std::copy(entries.begin(), entries.begin() + std::ptrdiff_t(n), tables[t].begin());
}

void AlgaddTables::aa_insert_table(int t)
{
    // Runs from the top down so that each table is copied before it is overwritten;
    // aa_remove_table runs upwards for the same reason.
    for (int u = Algadd_TableCount - 1; u > t; --u)
        aa_copy_table(u, u - 1);
    aa_reset_table(t);
}

void AlgaddTables::aa_remove_table(int t)
{
    for (int u = t + 1; u < Algadd_TableCount; ++u)
        aa_copy_table(u - 1, u);
    aa_reset_table(Algadd_TableCount - 1);
}

void AlgaddTables::aa_renumber_tables(bool compact_first)
{
    int k = 0;
    for (int t = 0; t < Algadd_TableCount; ++t) {
        if (compact_first)
            aa_compact_table(t);
        // k is at most t here, so a table is only written to a place already looked at. With
        // tables 0 and 3 used, table 3 goes to place 1 and the old copy is reset below.
        if (aa_used_entries(t) > 0)
            aa_copy_table(k++, t);
    }
    for (; k < Algadd_TableCount; ++k)
        aa_reset_table(k);
}

void AlgaddTables::aa_insert_entry(int t, int i)
{
    auto& tab = tables[t];
    for (int j = Algadd_EntryCount - 1; j > i; --j)
        tab[j] = tab[j - 1];
    tab[i] = default_entry;
}

void AlgaddTables::aa_remove_entry(int t, int i)
{
    auto& tab = tables[t];
    for (int j = i; j < Algadd_EntryCount - 1; ++j)
        tab[j] = tab[j + 1];
    tab[Algadd_EntryCount - 1] = default_entry;
}

int AlgaddTables::aa_multiply_weights(int t, int lo, int hi, const cotyp& c, Weights which)
{
    auto& tab = tables[t];
    const int first = std::max(lo, 0);
    const int last = std::min(hi, Algadd_EntryCount - 1);
    // Products are collected here first, so an early return leaves the table as it was. When lo
    // exceeds hi after clamping, both loops are skipped and the result is -1.
    std::array<cotyp, Algadd_EntryCount> product;
    for (int i = first; i <= last; ++i) {
        product[i] = tab[i].p;
        if (which == Weights::NotUnit && tab[i].p.qq() == 1)
            continue;
        product[i] *= c;
        if (!std::isfinite(product[i].qre()) || !std::isfinite(product[i].qim()))
            return i;
    }
    for (int i = first; i <= last; ++i)
        tab[i].p = product[i];
    return -1;
}

void AlgaddTables::aa_set_weights(int t, int lo, int hi, const cotyp& c)
{
    for (int i = std::max(lo, 0); i <= std::min(hi, Algadd_EntryCount - 1); ++i)
        tables[t][i].p = c;
}

bool aa_compacts_on_demand(const cphclass& cpar)
{
    return cpar.kmi(kw::Algadd_del_p0_entries) != 0;
}

int aa_used_entries_on_demand(AlgaddTables& aat, const cphclass& cpar, int t)
{
    // Compaction can shorten the result: a last entry with zero weight but a changed ldest counts
    // before it and is gone after it.
    if (aa_compacts_on_demand(cpar))
        aat.aa_compact_table(t);
    return aat.aa_used_entries(t);
}

void aa_compact_all_on_demand(AlgaddTables& aat, const cphclass& cpar)
{
    if (!aa_compacts_on_demand(cpar))
        return;
    for (int t = 0; t < Algadd_TableCount; ++t)
        aat.aa_compact_table(t);
}

}  // namespace zem
