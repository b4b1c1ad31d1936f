// The grouping of a table's applicable entries that the step engine and the
// one-source plan share.
#include "core/algadd/entry_groups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zem {
namespace {

// The least a group type needs here: l is filled in by groupApplicableEntries itself, the entry
// list by the callback passed to it.
struct Group {
    std::int32_t l = 0;
    std::vector<int> entries;
};

// "l:i,i;l:i" for the groups made from entries 0..count-1.
std::string grouped(const AlgaddTables& aat, int t, int count)
{
    std::vector<Group> groups;
    groupApplicableEntries(aat, t, count, groups, [](Group& g, int i, const AlgaddEntry&) { g.entries.push_back(i); });
    std::string s;
    for (const Group& g : groups) {
        s += (s.empty() ? "" : ";") + std::to_string(g.l) + ":";
        for (std::size_t k = 0; k < g.entries.size(); ++k)
            s += (k ? "," : "") + std::to_string(g.entries[k]);
    }
    return s;
}

// Groups must come out by ascending lattice with the table's order kept inside each: source
// lattices 2, 0, 2, -1, 0 give "-1:3;0:1,4;2:0,2". The numbers are table indices, so a left out
// zero weight leaves a gap, as in "1:0,3".
TEST(EntryGroups, ApplicableEntriesBySourceLatticeInTableOrder)
{
    struct Entry {
        std::int32_t l;
        bool zero;  // p is zero: the entry does not apply
    };
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        int count;
        const char* want;
    };
    const Case cases[] = {
        {"one lattice", {{0, false}, {0, false}, {0, false}}, 3, "0:0,1,2"},
        {"sorted by lattice, order kept inside",
         {{2, false}, {0, false}, {2, false}, {-1, false}, {0, false}},
         5,
         "-1:3;0:1,4;2:0,2"},
        {"zero weights left out", {{1, false}, {1, true}, {3, true}, {1, false}}, 4, "1:0,3"},
        {"only the first count entries", {{0, false}, {5, false}, {5, false}}, 2, "0:0;5:1"},
        {"no entry", {{0, false}}, 0, ""},
        {"a negative count is none", {{0, false}}, -4, ""},
        {"a count beyond the table is the table", {{7, false}, {7, false}}, Algadd_EntryCount + 9, "7:0,1"},
    };
    for (const Case& c : cases) {
        AlgaddTables aat;
        // Table 2, so that a grouping that reads another table shows.
        for (auto& e : aat.tables[2])
            e.p = cotyp(0);
        // Every weight of table 0 is non-zero, so reading it by mistake would bring in entries no
        // case expects.
        for (auto& e : aat.tables[0])
            e.p = cotyp(1);
        // Entries past the case's own keep weight zero. That is why a count larger than the table
        // still yields just the two entries of lattice 7.
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            AlgaddEntry& e = aat.tables[2][i];
            e.p = c.entries[i].zero ? cotyp(0) : cotyp(1, 2, 0, 1);
            e.coo[LkIndexL] = c.entries[i].l;
        }
        EXPECT_EQ(grouped(aat, 2, c.count), c.want) << c.name;
    }
}

TEST(EntryGroups, FindsTheGroupOfALattice)
{
    // The lattices ascend, as groupApplicableEntries leaves them. The result is the group's index,
    // or -1 for a lattice below, between or above those present.
    const std::vector<Group> groups = {{-3, {}}, {0, {}}, {4, {}}};
    const std::pair<std::int32_t, int> cases[] = {{-3, 0}, {0, 1}, {4, 2}, {-4, -1}, {1, -1}, {5, -1}};
    for (const auto& [l, want] : cases)
        EXPECT_EQ(entryGroupOf(groups, l), want) << "lattice " << l;
}

}  // namespace
}  // namespace zem
