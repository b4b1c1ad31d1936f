#include "core/algadd/algadd_tables.h"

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

}  // namespace zem
