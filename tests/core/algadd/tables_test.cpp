/*
 * Exercises the editing operations on the algadd tables: counting used entries, compacting,
 * copying, inserting, removing, renumbering, and multiplying or setting weights. An entry is empty
 * when it equals default_entry, and a table's used count is the index of its last non-empty entry
 * plus one, so gaps are included. Small fixed cases pin the edge behaviour. A random mix of
 * operations is also applied both to the real tables and to a plain list model, and the two are
 * compared after each step.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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
    // Entry 10 now holds an exact zero instead of the floating one, yet it still compares equal to
    // the default, so the count is 0 and not 11.
    EXPECT_EQ(aat.aa_used_entries(3), 0);
    // Any other field makes an entry non-empty; gaps count.
    struct Case {
        void (*change)(AlgaddEntry&);
        // The changed entry sits at index 7, so the expected count is 7 + 1 = 8.
        int used;
    };
    // Each lambda changes one field. Setting coo[0] to 0 is a real change because its default is
    // 1, and the last case has a zero real part but imaginary part 1, so its weight is not zero.
    for (const Case& c : {Case{[](AlgaddEntry& e) { e.ldest = 1; }, 8}, Case{[](AlgaddEntry& e) { e.coo[0] = 0; }, 8},
                          Case{[](AlgaddEntry& e) { e.coo[31] = -1; }, 8},
                          Case{[](AlgaddEntry& e) { e.p = cotyp(ratyp(0), ratyp(1)); }, 8}}) {
        // Without this reset the previous case's change would still be in entry 7 and the count
        // would be 8 whatever the new change did.
        aat.aa_reset_table(2);
        c.change(aat.tables[2][7]);
        EXPECT_EQ(aat.aa_used_entries(2), c.used);
    }
}

TEST(AlgaddTables, CompactKeepsNonZeroWeightsInOrder)
{
    // The entries at 0, 2, 5 and 255 are filled. Entry 2 has a zero weight and goes, so 0, 5 and
    // 255 end up at 0, 1 and 2.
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
    // The stored weight is the floating 0.25. Comparison goes by value across the exact and
    // floating forms, so it equals 1/4.
    EXPECT_EQ(aat.tables[1][2].p, cotyp(ratyp(1, 4)));
    // The slots behind the kept entries must be overwritten with the default, or stale copies
    // would still be counted as used.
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
    // The destination comes first: table 6 receives table 4, whose only filled entry is at index
    // 4, hence a used count of 5.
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
    // Two tables get the same content, a zero-weight entry followed by a real one, to tell an
    // operation on one table from an operation on all of them.
    for (int t : {0, 9}) {
        aat.tables[t][0].coo[3] = 1;  // p 0
        aat.tables[t][1].p = cotyp(5);
    }
    // With the parameter not yet set by this test, the zero-weight entry counts and the
    // compact-all call leaves table 9 at 2.
    EXPECT_EQ(aa_used_entries_on_demand(aat, w.wb.cpar, 0), 2);
    aa_compact_all_on_demand(aat, w.wb.cpar);
    EXPECT_EQ(aat.aa_used_entries(9), 2);

    w.wb.cpar.setkmi_1("Algadd_del_p0_entries", 1);
    // With the parameter at 1, the count for table 0 leaves out its zero-weight entry. Table 9
    // still shows 2 until the compact-all call below.
    EXPECT_EQ(aa_used_entries_on_demand(aat, w.wb.cpar, 0), 1);
    EXPECT_EQ(aat.aa_used_entries(9), 2);
    aa_compact_all_on_demand(aat, w.wb.cpar);
    EXPECT_EQ(aat.aa_used_entries(9), 1);
    EXPECT_EQ(aat.tables[9][0].p, cotyp(5));
}

// The table menu's operations against the same operations written on lists
// (insert then drop the last, erase then append an empty one, keep those
// that pass): a random mix of them, compared after every step. The entries
// sit near both ends, so the lost table 15 and entry 255 are exercised.
class ListModel {
public:
    using Table = std::vector<AlgaddEntry>;

    // Takes its own copy of the default entry and of the tables, so later edits of aat reach the
    // model only through the matching model call.
    explicit ListModel(const AlgaddTables& aat) : m_empty(aat.default_entry)
    {
        for (const auto& t : aat.tables)
            m_tables.emplace_back(t.begin(), t.end());
    }

    // Compares whole entries, not just weights: a table whose only content is a zero weight with
    // ldest set is not empty.
    bool empty(const Table& t) const
    {
        for (const AlgaddEntry& e : t)
            if (!(e == m_empty))
                return false;
        return true;
    }
    // Tables from t on move up by one and the last one is lost. Popping it keeps the number of
    // tables constant, which differences() relies on when it indexes them. The index t must be
    // valid.
    void insertTable(int t)
    {
        m_tables.insert(m_tables.begin() + t, Table(Algadd_EntryCount, m_empty));
        m_tables.pop_back();
    }
    void removeTable(int t)
    {
        m_tables.erase(m_tables.begin() + t);
        m_tables.push_back(Table(Algadd_EntryCount, m_empty));
    }
    // Drops by weight alone, unlike empty(): an entry with a zero weight goes even if its other
    // fields are set. The resize refills the end with empty entries.
    void compact(int t)
    {
        Table kept;
        for (const AlgaddEntry& e : m_tables[t])
            if (!e.p.is_zero())
                kept.push_back(e);
        kept.resize(Algadd_EntryCount, m_empty);
        m_tables[t] = kept;
    }
    void renumberTables(bool compactFirst)
    {
        std::vector<Table> kept;
        for (int t = 0; t < Algadd_TableCount; ++t) {
            // Compacting has to come before the emptiness test, since a table holding only zero
            // weights becomes empty through it and must then be dropped.
            if (compactFirst)
                compact(t);
            if (!empty(m_tables[t]))
                kept.push_back(m_tables[t]);
        }
        kept.resize(Algadd_TableCount, Table(Algadd_EntryCount, m_empty));
        m_tables = kept;
    }
    void insertEntry(int t, int i)
    {
        Table& tab = m_tables[t];
        tab.insert(tab.begin() + i, m_empty);
        tab.pop_back();
    }
    void removeEntry(int t, int i)
    {
        Table& tab = m_tables[t];
        tab.erase(tab.begin() + i);
        tab.push_back(m_empty);
    }
    // Replaces the whole table rather than merging: entries past the end of the given list become
    // empty, so an empty list clears the table.
    void setTable(int t, const Table& entries)
    {
        m_tables[t] = entries;
        m_tables[t].resize(Algadd_EntryCount, m_empty);
    }

    // Empty when equal, else where they first differ.
    std::string differences(const AlgaddTables& aat) const
    {
        // Stops at the first mismatch. The returned text is what the assertion prints, so a
        // failure names the table and entry.
        for (int t = 0; t < Algadd_TableCount; ++t)
            for (int i = 0; i < Algadd_EntryCount; ++i)
                if (!(aat.tables[t][i] == m_tables[t][i]))
                    return "table " + std::to_string(t) + " entry " + std::to_string(i);
        return {};
    }

private:
    AlgaddEntry m_empty;
    std::vector<Table> m_tables;
};

TEST(AlgaddTables, TableMenuOperationsMatchTheListModel)
{
    // The fixed seed makes a failing round and step repeatable with the same standard library.
    std::mt19937 rng(21);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Zero weights with other fields set are what compaction drops and
    // "empty" keeps; both zeros, floating and exact, occur.
    auto randomEntry = [&] {
        AlgaddEntry e = make_default_entry();
        static const cotyp weights[] = {cotyp(0),           cotyp(ratyp(0.0)),  cotyp(1),
                                        cotyp(-1, 2, 0, 1), cotyp(ratyp(0.25)), cotyp(ratyp(0), ratyp(1))};
        // The first two of the six weights are zeros, so about a third of the entries are
        // candidates for compaction.
        e.p = weights[pick(0, 5)];
        if (pick(0, 1))
            e.ldest = pick(-2, 2);
        // The index starts at 1, so coo[0] keeps its default here.
        if (pick(0, 2) == 0)
            e.coo[pick(1, MaxDimCount - 1)] = pick(-3, 3);
        return e;
    };
    // For the 16 tables this yields 0 to 3 or 12 to 15, for the 256 entries 0 to 3 or 252 to 255.
    auto nearEnds = [&](int count) { return pick(0, 1) ? pick(0, 3) : pick(count - 4, count - 1); };

    for (int round = 0; round < 40; ++round) {
        AlgaddTables aat;
        for (int k = pick(0, 40); k > 0; --k)
            aat.tables[nearEnds(Algadd_TableCount)][nearEnds(Algadd_EntryCount)] = randomEntry();
        // The model must be built after the random fill, because it copies the tables as they are
        // now.
        ListModel model(aat);
        for (int step = 0; step < 30; ++step) {
            const int t = nearEnds(Algadd_TableCount);
            const int i = nearEnds(Algadd_EntryCount);
            std::string op;
            switch (pick(0, 7)) {
            case 0:
                op = "insert table " + std::to_string(t);
                aat.aa_insert_table(t);
                model.insertTable(t);
                break;
            case 1:
                op = "remove table " + std::to_string(t);
                aat.aa_remove_table(t);
                model.removeTable(t);
                break;
            // Renumbering takes two of the eight cases, so it comes up twice as often as each
            // other operation.
            case 2:
            case 3: {
                const bool compact = pick(0, 1);
                op = std::string("renumber tables") + (compact ? " compacting" : "");
                aat.aa_renumber_tables(compact);
                model.renumberTables(compact);
                break;
            }
            case 4:
                op = "insert entry " + std::to_string(i) + " of " + std::to_string(t);
                aat.aa_insert_entry(t, i);
                model.insertEntry(t, i);
                break;
            case 5:
                op = "remove entry " + std::to_string(i) + " of " + std::to_string(t);
                aat.aa_remove_entry(t, i);
                model.removeEntry(t, i);
                break;
            case 6:
                op = "compact " + std::to_string(t);
                aat.aa_compact_table(t);
                model.compact(t);
                break;
            default: {
                // The list may have no entries at all, which makes this case clear the table.
                std::vector<AlgaddEntry> entries(pick(0, 3), aat.default_entry);
                for (AlgaddEntry& e : entries)
                    e = randomEntry();
                op = "set table " + std::to_string(t);
                aat.aa_set_table(t, entries);
                model.setTable(t, entries);
                break;
            }
            }
            ASSERT_EQ(model.differences(aat), "") << "round " << round << ", step " << step << ": " << op;
        }
    }
}

TEST(AlgaddTables, RenumberingAfterRemovingClosesTheGaps)
{
    AlgaddTables aat;
    aat.tables[1][0].p = cotyp(1);
    aat.tables[4][0].p = cotyp(4);
    aat.tables[4][3].ldest = 2;   // zero weight: dropped only when compacting
    aat.tables[9][0].coo[2] = 1;  // nothing but a zero weight
    aat.tables[15][255].p = cotyp(15);
    // Table 1 goes and the later ones move down: 4 to 3, 9 to 8, 15 to 14. Table 1 now holds the
    // former, empty table 2, and table 15 is refilled as empty.
    aat.aa_remove_table(1);
    EXPECT_EQ(aat.aa_used_entries(1), 0);
    EXPECT_EQ(aat.tables[3][0].p, cotyp(4));
    EXPECT_EQ(aat.tables[14][255].p, cotyp(15));
    EXPECT_EQ(aat.aa_used_entries(15), 0);

    // Works on a copy so that the same starting state can be renumbered both without and with
    // compacting.
    AlgaddTables kept = aat;
    // Tables 3, 8 and 14 are not empty and become 0, 1 and 2. The zero-weight entry at index 3
    // survives, so table 0 counts 4.
    kept.aa_renumber_tables(false);
    EXPECT_EQ(kept.tables[0][0].p, cotyp(4));
    EXPECT_EQ(kept.aa_used_entries(0), 4);
    EXPECT_EQ(kept.tables[1][0].coo[2], 1);
    EXPECT_EQ(kept.tables[2][255].p, cotyp(15));
    EXPECT_EQ(kept.aa_used_entries(3), 0);

    // Compacting first empties table 8, so only 3 and 14 remain, as 0 and 1. The weight 15 also
    // moves from entry 255 to entry 0.
    aat.aa_renumber_tables(true);
    EXPECT_EQ(aat.aa_used_entries(0), 1);
    EXPECT_EQ(aat.tables[1][0].p, cotyp(15));
    EXPECT_EQ(aat.aa_used_entries(2), 0);

    // Removing entries then compacting: the entry at 255 moves down, and
    // the empty slot left at the end is no entry of its own.
    aat.tables[5][0].p = cotyp(1);
    aat.tables[5][255].p = cotyp(2);
    aat.aa_remove_entry(5, 0);
    EXPECT_EQ(aat.tables[5][254].p, cotyp(2));
    EXPECT_EQ(aat.tables[5][255], aat.default_entry);
    aat.aa_compact_table(5);
    EXPECT_EQ(aat.aa_used_entries(5), 1);
    EXPECT_EQ(aat.tables[5][0].p, cotyp(2));
}

TEST(AlgaddTables, MultiplyingWeights)
{
    using W = AlgaddTables::Weights;
    const cotyp i = cotyp(ratyp(0), ratyp(1));
    // Times 1e10 this gives 1e310, past the largest double of about 1.8e308.
    const cotyp big = cotyp(ratyp(1e300));
    struct Case {
        const char* what;
        std::vector<cotyp> weights;
        // Both ends are inclusive: 1 to 1 changes exactly entry 1.
        int lo, hi;
        cotyp c;
        W which;
        // Is -1 when the multiplication went through, else the index of the first entry that
        // overflowed.
        int result;
        std::vector<cotyp> after;  // and whether the real part is exact or floating
    };
    // In the first case 1/3 times 3/2 gives 1/2 and -2 times 3/2 gives -3, both still exact. In
    // the overflow case entries 1 and 2 both exceed the range, so the result is 1, and entry 0
    // must still be 1 rather than 1e10: the operation applies to the whole range or not at all.
    const std::vector<Case> cases = {
        {"exact stays exact",
         {cotyp(1, 3, 0, 1), cotyp(-2)},
         0,
         255,
         cotyp(3, 2, 0, 1),
         W::All,
         -1,
         {cotyp(1, 2, 0, 1), cotyp(-3)}},
        {"floating times exact is floating", {cotyp(ratyp(0.5))}, 0, 255, cotyp(2), W::All, -1, {cotyp(ratyp(1.0))}},
        {"exact times floating is floating", {cotyp(3)}, 0, 255, cotyp(ratyp(0.5)), W::All, -1, {cotyp(ratyp(1.5))}},
        {"|p| = 1 kept",
         {cotyp(1), cotyp(-1), i, cotyp(1, 2, 0, 1), cotyp(ratyp(1.0))},
         0,
         255,
         cotyp(2),
         W::NotUnit,
         -1,
         {cotyp(1), cotyp(-1), i, cotyp(1), cotyp(ratyp(1.0))}},
        {"only the range",
         {cotyp(1), cotyp(2), cotyp(3)},
         1,
         1,
         cotyp(10),
         W::All,
         -1,
         {cotyp(1), cotyp(20), cotyp(3)}},
        {"a range beyond the table is clamped",
         {cotyp(1), cotyp(2)},
         -5,
         300,
         cotyp(-1),
         W::All,
         -1,
         {cotyp(-1), cotyp(-2)}},
        {"a range outside the table holds nothing", {cotyp(1)}, 300, 400, cotyp(5), W::All, -1, {cotyp(1)}},
        {"overflow changes nothing", {cotyp(1), big, big}, 0, 255, cotyp(ratyp(1e10)), W::All, 1, {cotyp(1), big, big}},
        {"overflow outside the range does not count",
         {cotyp(1), big},
         0,
         0,
         cotyp(ratyp(1e10)),
         W::All,
         -1,
         {cotyp(ratyp(1e10)), big}},
    };
    for (const Case& c : cases) {
        AlgaddTables aat;
        for (std::size_t k = 0; k < c.weights.size(); ++k)
            aat.tables[6][k].p = c.weights[k];
        const AlgaddTables before = aat;
        EXPECT_EQ(aat.aa_multiply_weights(6, c.lo, c.hi, c.c, c.which), c.result) << c.what;
        for (std::size_t k = 0; k < c.after.size(); ++k) {
            const cotyp& p = aat.tables[6][k].p;
            EXPECT_EQ(p, c.after[k]) << c.what << ", entry " << k;
            // Checked separately because equality ignores the stored form: a floating 1.5 would
            // pass as an exact 3/2 above.
            EXPECT_EQ(p.re().isrational(), c.after[k].re().isrational()) << c.what << ", entry " << k;
        }
        // Empty entries stay empty (their weight stays zero); other tables are untouched.
        EXPECT_EQ(aat.aa_used_entries(6), before.aa_used_entries(6)) << c.what;
        EXPECT_EQ(aat.tables[5], before.tables[5]) << c.what;
    }
}

TEST(AlgaddTables, SettingWeightsKeepsTheOtherFields)
{
    AlgaddTables aat;
    aat.tables[2][1].ldest = 4;
    // The lower end -3 is clamped to 0, so entries 0 and 1 are set. Unlike multiplying, setting
    // also fills entry 0, which was empty.
    aat.aa_set_weights(2, -3, 1, cotyp(ratyp(0.5)));
    EXPECT_EQ(aat.tables[2][0].p, cotyp(ratyp(0.5)));
    EXPECT_EQ(aat.tables[2][1].p, cotyp(ratyp(0.5)));
    EXPECT_EQ(aat.tables[2][1].ldest, 4);
    EXPECT_EQ(aat.aa_used_entries(2), 2);
    // A range whose start lies above its end is empty, so nothing is written and the count stays
    // 2.
    aat.aa_set_weights(2, 7, 3, cotyp(1));
    EXPECT_EQ(aat.aa_used_entries(2), 2);
}

}  // namespace
}  // namespace zem
