#pragma once
// Small builders shared by the Algadd tests.

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "core/algadd/algadd_tables.h"
#include "core/app/workbench.h"
#include "core/lattice/lattice_map.h"
#include "support/lattice_keys.h"
#include "support/scripted_ui.h"

namespace zem::test {

// The Algadd tests name the lattice before the second coordinate.
inline Lk key(std::int32_t n, std::int32_t k1, std::int32_t l = 0, std::int32_t k2 = 0)
{
    return at(n, k1, k2, l);
}

// A move of weight p from lattice src by (dk1, dk2) into lattice ldest, step offset 1.
inline AlgaddEntry move(const cotyp& p, std::int32_t dk1, std::int32_t dk2 = 0, std::int32_t src = 0,
                        std::int32_t ldest = 0)
{
    AlgaddEntry e = make_default_entry();
    e.p = p;
    e.coo[1] = dk1;
    e.coo[2] = dk2;
    e.coo[LkIndexL] = src;
    e.ldest = ldest;
    return e;
}

inline void set_table(AlgaddTables& aat, int t, std::initializer_list<AlgaddEntry> entries)
{
    aat.aa_reset_table(t);
    int i = 0;
    for (const auto& e : entries)
        aat.tables[t][i++] = e;
}

inline cotyp frac(std::int32_t nu, std::int32_t de)
{
    return cotyp(ratyp(nu, de));
}

struct World {
    ScriptedUi ui;
    Workbench wb{ui};
    Lmap& map() { return wb.store.map; }
};

}  // namespace zem::test
