#pragma once
// The sixteen Algadd tables of weighted moves.

#include <array>
#include <cstdint>
#include <span>

#include "core/lattice/lk.h"
#include "core/numbers/cotyp.h"

namespace zem {

class cphclass;

inline constexpr int Algadd_TableCount = 16;
inline constexpr int Algadd_EntryCount = 256;

struct AlgaddEntry {
    cotyp p;                 // weight
    std::int32_t ldest = 0;  // destination lattice
    // coo[0]: step offset (1 when made by the page); coo[1..30]: offsets
    // added to k1..k30; coo[31]: the source lattice the entry applies to.
    std::array<std::int32_t, MaxDimCount> coo{};

    // Equal p as quantities (a floating 0 equals an exact 0), ldest and coo.
    friend bool operator==(const AlgaddEntry& a, const AlgaddEntry& b)
    {
        return a.p == b.p && a.ldest == b.ldest && a.coo == b.coo;
    }
};

// The empty entry: p a floating 0, ldest 0, coo[0] = 1, other coo 0.
AlgaddEntry make_default_entry();

struct SelectedEntryRange {
    std::int32_t min = 0;
    std::int32_t max = 255;  // min > max selects nothing
};

struct AlgaddTables {
    AlgaddTables();

    AlgaddEntry default_entry;
    std::array<std::array<AlgaddEntry, Algadd_EntryCount>, Algadd_TableCount> tables;
    int aanr = 0;
    std::int64_t aa_last_seconds = 0;
    std::int64_t aa_last_steps = 0;
    SelectedEntryRange imm_selected_p;

    // 1 + the last index differing from default_entry; 0 for an empty table.
    int aa_used_entries(int t) const;
    // Keep entries with non-zero p in order, fill the rest with default_entry.
    void aa_compact_table(int t);
    void aa_reset_table(int t);
    void aa_copy_table(int dst, int src);
    // "New": every table reset; aanr, selection and statistics kept.
    void aa_reset_all();
    // Table t holds `entries` from entry 0 on, every other entry empty
    // (at most Algadd_EntryCount entries are taken).
    void aa_set_table(int t, std::span<const AlgaddEntry> entries);

    // The operations of the table menu. They take their arguments as given:
    // the questions and the refresh are the caller's.
    // Tables t..14 move up one place, table 15 is lost, table t empty.
    void aa_insert_table(int t);
    // Tables t+1..15 move down one place, table 15 empty.
    void aa_remove_table(int t);
    // The non-empty tables close up at the front in their order, the rest
    // empty; with `compact_first` each table is compacted before it is
    // looked at. aanr is not changed.
    void aa_renumber_tables(bool compact_first);
    // Entries i..254 of table t move up one place, entry 255 is lost,
    // entry i empty.
    void aa_insert_entry(int t, int i);
    // Entries i+1..255 of table t move down one place, entry 255 empty.
    void aa_remove_entry(int t, int i);
    // (Renumbering the entries is aa_compact_table.)

    // p := p * c for the entries lo..hi of table t (clamped to 0..255) that
    // `which` chooses, all or none: an infinite weight would give infinite
    // quantities in every later run with no floating error left to stop
    // them. -1 when done, else the first entry whose product is not finite
    // (then nothing changed).
    enum class Weights { All, NotUnit };  // NotUnit: qq(p) != 1
    int aa_multiply_weights(int t, int lo, int hi, const cotyp& c, Weights which);
    // p := c for the entries lo..hi of table t (clamped to 0..255).
    void aa_set_weights(int t, int lo, int hi, const cotyp& c);
};

// Algadd_del_p0_entries: tables are compacted whenever they are used.
bool aa_compacts_on_demand(const cphclass& cpar);
// aa_used_entries(t) as the run, the data-file writer and "Renumber Tables"
// take it: table t is compacted first when Algadd_del_p0_entries is set.
int aa_used_entries_on_demand(AlgaddTables& aat, const cphclass& cpar, int t);
// After a data file was read: every table compacted when Algadd_del_p0_entries is set.
void aa_compact_all_on_demand(AlgaddTables& aat, const cphclass& cpar);

}  // namespace zem
