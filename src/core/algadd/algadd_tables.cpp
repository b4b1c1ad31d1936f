#include "core/algadd/algadd_tables.h"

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
    for (int i = Algadd_EntryCount - 1; i >= 0; --i) {
        if (!(tab[i] == default_entry))
            return i + 1;
    }
    return 0;
}

void AlgaddTables::aa_compact_table(int t)
{
    auto& tab = tables[t];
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

bool aa_compacts_on_demand(const cphclass& cpar)
{
    return cpar.kmi(kw::Algadd_del_p0_entries) != 0;
}

int aa_used_entries_on_demand(AlgaddTables& aat, const cphclass& cpar, int t)
{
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
