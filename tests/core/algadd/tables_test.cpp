#include <gtest/gtest.h>

#include "algadd_fixture.h"

namespace zem {
namespace {

TEST(AlgaddTables, DefaultsAndEmptyEntries)
{
    AlgaddTables aat;
    EXPECT_FALSE(aat.default_entry.p.re().isrational());  // a floating 0
    EXPECT_EQ(aat.default_entry.coo[0], 1);
    EXPECT_EQ(aat.aanr, 0);
    EXPECT_EQ(aat.imm_selected_p.min, 0);
    EXPECT_EQ(aat.imm_selected_p.max, 255);
    for (int t = 0; t < Algadd_TableCount; ++t)
        EXPECT_EQ(aat.aa_used_entries(t), 0);

    // An exact 0 equals the floating 0 of the empty entry.
    aat.tables[3][10].p = cotyp(0);
    EXPECT_EQ(aat.aa_used_entries(3), 0);
    // Any other field makes an entry non-empty; gaps count.
    struct Case {
        void (*change)(AlgaddEntry&);
        int used;
    };
    for (const Case& c : {Case{[](AlgaddEntry& e) { e.ldest = 1; }, 8}, Case{[](AlgaddEntry& e) { e.coo[0] = 0; }, 8},
                          Case{[](AlgaddEntry& e) { e.coo[31] = -1; }, 8},
                          Case{[](AlgaddEntry& e) { e.p = cotyp(ratyp(0), ratyp(1)); }, 8}}) {
        aat.aa_reset_table(2);
        c.change(aat.tables[2][7]);
        EXPECT_EQ(aat.aa_used_entries(2), c.used);
    }
}

TEST(AlgaddTables, CompactKeepsNonZeroWeightsInOrder)
{
    AlgaddTables aat;
    aat.tables[1][0].p = cotyp(1);
    aat.tables[1][2].coo[4] = 9;  // zero weight: removed anyway
    aat.tables[1][5].p = cotyp(2);
    aat.tables[1][5].ldest = 3;
    aat.tables[1][255].p = cotyp(ratyp(0.25));
    aat.aa_compact_table(1);
    EXPECT_EQ(aat.aa_used_entries(1), 3);
    EXPECT_EQ(aat.tables[1][0].p, cotyp(1));
    EXPECT_EQ(aat.tables[1][1].ldest, 3);
    EXPECT_EQ(aat.tables[1][2].p, cotyp(ratyp(1, 4)));
    EXPECT_EQ(aat.tables[1][3], aat.default_entry);
}

TEST(AlgaddTables, ResetAllKeepsTheCurrentTableSelectionAndStatistics)
{
    AlgaddTables aat;
    aat.tables[4][4].p = cotyp(1);
    aat.aanr = 4;
    aat.imm_selected_p = {3, 9};
    aat.aa_last_seconds = 5;
    aat.aa_last_steps = 2;
    aat.aa_copy_table(6, 4);
    EXPECT_EQ(aat.aa_used_entries(6), 5);
    aat.aa_reset_all();
    EXPECT_EQ(aat.aa_used_entries(4), 0);
    EXPECT_EQ(aat.aa_used_entries(6), 0);
    EXPECT_EQ(aat.aanr, 4);
    EXPECT_EQ(aat.imm_selected_p.min, 3);
    EXPECT_EQ(aat.aa_last_seconds, 5);
    EXPECT_EQ(aat.aa_last_steps, 2);
}

TEST(AlgaddTables, CompactionOnDemandFollowsTheParameter)
{
    test::World w;
    AlgaddTables& aat = w.wb.aat;
    for (int t : {0, 9}) {
        aat.tables[t][0].coo[3] = 1;  // p 0
        aat.tables[t][1].p = cotyp(5);
    }
    EXPECT_EQ(aa_used_entries_on_demand(aat, w.wb.cpar, 0), 2);
    aa_compact_all_on_demand(aat, w.wb.cpar);
    EXPECT_EQ(aat.aa_used_entries(9), 2);

    w.wb.cpar.setkmi_1("Algadd_del_p0_entries", 1);
    EXPECT_EQ(aa_used_entries_on_demand(aat, w.wb.cpar, 0), 1);
    EXPECT_EQ(aat.aa_used_entries(9), 2);
    aa_compact_all_on_demand(aat, w.wb.cpar);
    EXPECT_EQ(aat.aa_used_entries(9), 1);
    EXPECT_EQ(aat.tables[9][0].p, cotyp(5));
}

}  // namespace
}  // namespace zem
