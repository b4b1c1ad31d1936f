/*
 * Runs the row commands on a small lattice whose quantities tell which row they started in, so one
 * comparison shows what was moved, copied, replaced or lost. A scripted UI supplies dialog entries
 * from a queue and records messages, beeps, refreshes and captions. fillRows builds the rows, a
 * command changes the store in place, and origins turns the result back into a map from row to
 * source row, with identity as the expectation for rows left in place. Further tests cover step
 * numbers that wrap, empty stores, cancelled and invalid entries, the dialog wording and the
 * commands that follow the Sums1 ranges.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/app/part_commands.h"
#include "core/app/workbench.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

// The extremes of the step number serve two purposes: they test wrapping, and they act as open or
// shut range bounds.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Every row o of the fixture holds two points whose quantities name the row
// they came from: (k1 -1, l 0) = 10o+1 and (k1 2, k2 5, l 3) = 10o+2 + i.
Lk firstKey(std::int32_t n)
{
    Lk k;
    k.coo[0] = n;
    // k1 -1 sorts before the k1 2 of secondKey, so this point comes first within its row; origins
    // relies on that.
    k.coo[1] = -1;
    return k;
}
Lk secondKey(std::int32_t n)
{
    Lk k;
    k.coo[0] = n;
    // Several coordinates differ from zero, so a command that disturbs more of the key than the
    // step number shows up as a broken row.
    k.coo[1] = 2;
    k.coo[2] = 5;
    k.coo[31] = 3;
    return k;
}

void fillRows(Lmap& map, int lo, int hi)
{
    for (int o = lo; o <= hi; ++o) {
        map.set_point(firstKey(o), cotyp(10 * o + 1));
        // The imaginary part 1 marks the second point, so it cannot be taken for the first point
        // of some row.
        map.set_point(secondKey(o), cotyp(ratyp(10 * o + 2), ratyp(1)));
    }
}

// Row -> origin row; -1000 marks a row that is not one whole fixture row.
std::map<std::int32_t, int> origins(const Lmap& map)
{
    std::map<std::int32_t, int> out;
    std::map<std::int32_t, std::vector<std::pair<Lk, cotyp>>> rows;
    // Groups the points by row; each list keeps the key order of the map.
    for (const auto& [k, q] : map)
        rows[k.coo[0]].push_back({k, q});
    for (const auto& [n, pts] : rows) {
        // The mark stays unless all checks below pass, and no fixture row used here has that
        // number.
        int o = -1000;
        // The size is tested first because the later conditions read pts[1].
        if (pts.size() == 2 && pts[0].first == firstKey(n) && pts[1].first == secondKey(n) &&
            pts[0].second.im().is_zero()) {
            // The division drops a remainder, so both quantities are rebuilt from the candidate
            // and compared. 41 gives 4 and passes; 46 also gives 4, but is not 41, so the row
            // keeps its mark.
            const int cand = (pts[0].second.re().nu() - 1) / 10;
            if (pts[0].second == cotyp(10 * cand + 1) && pts[1].second == cotyp(ratyp(10 * cand + 2), ratyp(1)))
                o = cand;
        }
        out[n] = o;
    }
    return out;
}

// Expected result for rows lo to hi that are still in their places.
std::map<std::int32_t, int> identity(int lo, int hi)
{
    std::map<std::int32_t, int> m;
    for (int n = lo; n <= hi; ++n)
        m[n] = n;
    return m;
}

using Command = std::function<void(Workbench&)>;

struct RowCase {
    const char* name;
    Command cmd;
    // Dialog entries in the order they are asked for; empty for commands that open no dialog.
    std::vector<std::optional<std::string>> inputs;
    int lo, hi;  // fixture rows
    // Row to source row after the command. A row not listed must be empty.
    std::map<std::int32_t, int> expected;
};

// The last a rows are counted from nlast, not from the rows that exist: 20,0 with nlast 9 starts
// at row -10, which becomes 0, so row 0 lands on 10. With a of 0 the Choose Last commands change
// nothing, while Delete all but last then keeps nothing, and keeps everything for -1.
TEST(PartCommands, RowOperationsTable)
{
    // An overlapping copy must read the rows as they were: 0,2,1 puts old rows 0, 1, 2 into 1, 2,
    // 3, whereas copying upwards in place would spread row 0. Occupied targets are replaced, as in
    // Move Part 1,2,4, where rows 4 and 5 give way to 1 and 2. A range with a > b changes nothing.
    const RowCase cases[] = {
        {"Move Part 1,2,4", MovePart, {"1,2,4"}, 0, 5, {{0, 0}, {3, 3}, {4, 1}, {5, 2}}},
        {"Move Part a>b", MovePart, {"3,2,0"}, 0, 5, identity(0, 5)},
        {"Copy Part 0,1,2", CopyPart, {"0,1,2"}, 0, 5, {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 4}, {5, 5}}},
        {"Copy Part overlapping", CopyPart, {"0,2,1"}, 0, 3, {{0, 0}, {1, 0}, {2, 1}, {3, 2}}},
        {"Copy Part a>b", CopyPart, {"2,1,0"}, 0, 3, identity(0, 3)},
        {"Move All -3", MoveAll, {"-3"}, 0, 2, {{-3, 0}, {-2, 1}, {-1, 2}}},
        {"Delete Part 2,3", DeletePart, {"2,3"}, 0, 5, {{0, 0}, {1, 1}, {4, 4}, {5, 5}}},
        {"Delete Part a>b", DeletePart, {"3,2"}, 0, 5, identity(0, 5)},
        {"Delete All", DeleteAll, {}, 0, 5, {}},
        {"Delete all n>0", DeleteAllNPositive, {}, -2, 3, identity(-2, 0)},
        {"Delete all but last 0", DeleteAllButLast, {"0"}, 0, 9, {}},
        {"Delete all but last 10", DeleteAllButLast, {"10"}, 0, 9, identity(0, 9)},
        {"Delete all but last 3", DeleteAllButLast, {"3"}, 0, 9, identity(7, 9)},
        {"Delete all but last -1", DeleteAllButLast, {"-1"}, 0, 9, identity(0, 9)},
        {"Del nlast", DelNlast, {}, 0, 5, identity(0, 4)},
        {"Ch. last a. 0 3", ChooseLastAfter0, {"3"}, 0, 9, {{0, 7}, {1, 8}, {2, 9}}},
        {"Ch. last b. 0 3", ChooseLastBefore0, {"3"}, 0, 9, {{-2, 7}, {-1, 8}, {0, 9}}},
        {"Ch. last b. 0 0", ChooseLastBefore0, {"0"}, 0, 9, identity(0, 9)},
        {"Choose Last 2,5", ChooseLast, {"2,5"}, 0, 9, {{5, 8}, {6, 9}}},
        {"Choose Last 0,5", ChooseLast, {"0,5"}, 0, 9, identity(0, 9)},
        {"Choose Last -1,5", ChooseLast, {"-1,5"}, 0, 9, identity(0, 9)},
        // More rows than exist: all stay, the (missing) first of the last 20 rows becomes row 0.
        {"Choose Last 20,0 keeps all",
         ChooseLast,
         {"20,0"},
         0,
         9,
         {{10, 0}, {11, 1}, {12, 2}, {13, 3}, {14, 4}, {15, 5}, {16, 6}, {17, 7}, {18, 8}, {19, 9}}},
        {"Choose Part 2,4,0", ChoosePart, {"2,4,0"}, 0, 9, {{0, 2}, {1, 3}, {2, 4}}},
        {"Choose Part 2,4,3", ChoosePart, {"2,4,3"}, 0, 9, {{3, 2}, {4, 3}, {5, 4}}},
        {"Choose Part a>b", ChoosePart, {"4,2,0"}, 0, 9, identity(0, 9)},
        {"Choose First 4", ChooseFirst, {"4"}, 0, 9, identity(0, 3)},
    };
    for (const auto& c : cases) {
        // A new UI and workbench per case keep rows and counters of one case out of the next.
        test::ScriptedUi ui;
        Workbench wb(ui);
        fillRows(wb.store.map, c.lo, c.hi);
        ui.inputs.assign(c.inputs.begin(), c.inputs.end());
        c.cmd(wb);
        EXPECT_EQ(origins(wb.store.map), c.expected) << c.name;
        EXPECT_TRUE(ui.messages.empty()) << c.name;
        EXPECT_EQ(ui.beeps, 0) << c.name;
        // An entry left in the queue means that the command did not open its dialog.
        EXPECT_TRUE(ui.inputs.empty()) << c.name << ": dialog not asked";
    }
}

TEST(PartCommands, ChangedStoreRefreshesViewsAndCaption)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    fillRows(wb.store.map, 0, 5);
    // Rows 2 and 3 go, which leaves four rows of two points, the 8e of the caption, while the last
    // row is still 5.
    ui.inputs = {"2,3"};
    const int before = ui.refreshes;
    DeletePart(wb);
    EXPECT_EQ(ui.refreshes, before + 1);
    EXPECT_NE(ui.caption().find("nlast = 5"), std::string::npos) << ui.caption();
    EXPECT_NE(ui.caption().find(" KB = 8e)"), std::string::npos) << ui.caption();
}

TEST(PartCommands, StepNumbersWrapWithoutCombiningOrLosingPoints)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    fillRows(wb.store.map, 0, 1);
    // A point already in the target row past the wrap must be replaced, not added to.
    wb.store.map.set_point(firstKey(kMin), cotyp(5));
    // The offset is kMax: row 0 goes to kMax, and row 1 to kMax + 1, which wraps to kMin.
    ui.inputs = {"0,1," + std::to_string(kMax)};
    CopyPart(wb);
    const auto o = origins(wb.store.map);
    EXPECT_EQ(o.at(kMax), 0);
    // Had the 5 been added to the 11 of row 1, the first quantity would be 16 and origins would
    // report -1000.
    EXPECT_EQ(o.at(kMin), 1);
    EXPECT_EQ(o.at(0), 0);
    EXPECT_EQ(o.at(1), 1);
    EXPECT_EQ(wb.store.map.size(), 8u);

    test::ScriptedUi ui2;
    Workbench wb2(ui2);
    wb2.store.map.set_point(firstKey(kMax - 1), cotyp(7));
    wb2.store.map.set_point(firstKey(kMax), cotyp(8));
    // kMax - 1 + 2 wraps to kMin and kMax + 2 to kMin + 1, so both points cross the wrap and stay
    // one row apart.
    ui2.inputs = {"2"};
    MoveAll(wb2);
    EXPECT_EQ(wb2.store.map.size(), 2u);
    EXPECT_EQ(wb2.store.map.get_point(firstKey(kMin)), cotyp(7));
    EXPECT_EQ(wb2.store.map.get_point(firstKey(kMin + 1)), cotyp(8));
}

TEST(PartCommands, EmptyStoreMessageBeforeTheDialog)
{
    const Command before[] = {DeleteAllButLast, DeleteOutsideSums1, DelNlast, DelNlastOutsideS1};
    for (const auto& cmd : before) {
        test::ScriptedUi ui;
        Workbench wb(ui);
        // Queued so that a dialog opened by mistake would get an answer and be seen in
        // shownInputs.
        ui.inputs = {"1"};
        cmd(wb);
        EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{" Lattices are empty. "});
        EXPECT_TRUE(ui.shownInputs.empty());
        EXPECT_EQ(ui.beeps, 1);  // msg beeps
    }
}

TEST(PartCommands, ChooseLastReportsEmptyStoreAfterTheDialogOnlyForPositiveA)
{
    struct Case {
        Command cmd;
        const char* input;
        bool message;
    };
    // These commands ask first and look at the store afterwards. With a of 0 or less there is
    // nothing to choose and they end silently; with a positive a the empty store is reported.
    const Case cases[] = {
        {ChooseLast, "2,5", true},      {ChooseLast, "0,5", false},     {ChooseLastAfter0, "3", true},
        {ChooseLastAfter0, "0", false}, {ChooseLastBefore0, "1", true}, {ChooseLastBefore0, "-4", false},
    };
    for (const auto& c : cases) {
        test::ScriptedUi ui;
        Workbench wb(ui);
        ui.inputs = {c.input};
        c.cmd(wb);
        EXPECT_EQ(ui.shownInputs.size(), 1u) << c.input;
        EXPECT_EQ(ui.messageTexts(),
                  c.message ? std::vector<std::string>{" Lattices are empty. "} : std::vector<std::string>{})
            << c.input;
    }
}

TEST(PartCommands, CancelChangesNothing)
{
    const Command cmds[] = {MoveAll,          MovePart,           CopyPart,          DeletePart,
                            DeleteAllButLast, DeleteOutsideSums1, ChooseLastBefore0, ChooseLastAfter0,
                            ChooseLast,       ChoosePart,         ChooseFirst};
    for (const auto& cmd : cmds) {
        test::ScriptedUi ui;
        Workbench wb(ui);
        fillRows(wb.store.map, 0, 5);
        // A missing value stands for Cancel.
        ui.inputs = {std::nullopt};
        const int refreshes = ui.refreshes;
        cmd(wb);
        EXPECT_EQ(origins(wb.store.map), identity(0, 5));
        EXPECT_EQ(ui.shownInputs.size(), 1u);
        // The store is as it was, so not even a redraw may follow.
        EXPECT_EQ(ui.refreshes, refreshes);
    }
}

TEST(PartCommands, InvalidEntryBeepsAndAsksAgain)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    fillRows(wb.store.map, 0, 5);
    // The first entry is one integer short and the second has the wrong separator. Each costs a
    // beep and another dialog; the third is accepted.
    ui.inputs = {"1,2", "1;2;4", "1,2,4"};
    MovePart(wb);
    EXPECT_EQ(ui.beeps, 2);
    EXPECT_EQ(ui.shownInputs.size(), 3u);
    // The field comes up blank again, without the rejected text.
    EXPECT_EQ(ui.shownInputs[2].preset, "");
    EXPECT_EQ(origins(wb.store.map).at(4), 1);
}

TEST(PartCommands, DialogTexts)
{
    struct Case {
        Command cmd;
        std::string caption, prompt, preset;
    };
    // The closing line of a prompt depends only on how many integers the command wants, so the
    // cases share these three forms.
    const std::string three = "\nenter the three integers   a,b,c";
    const std::string two = "\nenter the two integers   a,b";
    const std::string one = "\nenter integer a";
    const Case cases[] = {
        {MoveAll, "Move lattice", "To move all quantities from n to n+a" + one, ""},
        {MovePart, "Move lattice part", "To move quantities with a<=n<=b to c (offset=c-a)" + three, ""},
        {CopyPart, "Copy lattice part", "To copy quantities with a<=n<=b to c (offset=c-a)" + three, ""},
        {DeletePart, "Delete part of lattice", "To delete all quantities with a<=n<=b" + two, ""},
        {DeleteAllButLast, "Delete all but last", "To erase all of lattice except\nits last a rows" + one, "1"},
        {DeleteOutsideSums1, "Del outside Sums1",
         "To erase all of lattice except its part\nwithin the Ranges of current Sums1 Table 3\nand except its last a rows" +
             one,
         "1"},
        {ChooseLastBefore0, "Choose last part as past in n=0",
         "To choose last a rows, move them\nbefore inclusive n=0 and delete rest" + one, "1"},
        {ChooseLastAfter0, "Choose last part as start in n=0",
         "To choose last a rows, move them\nafter inclusive n=0 and delete rest" + one, "1"},
        {ChooseLast, "Choose last part of lattice",
         "Choose last a rows: To move quantities with\nnlast-a < n <= nlast to b and delete rest" + two, ""},
        {ChoosePart, "Choose lattice part", "Choose: To move quantities with\n a<=n<=b to c and delete rest" + three,
         ""},
        {ChooseFirst, "Choose first: Delete last part of lattice", "To delete all quantities with n>=a" + one, "1"},
    };
    for (const auto& c : cases) {
        test::ScriptedUi ui;
        Workbench wb(ui);
        // The Del outside Sums1 prompt names the current table, so the index must match the 3 in
        // the expected text.
        wb.s1.index = 3;
        // Points are needed because some commands answer an empty store with a message in place of
        // the dialog.
        fillRows(wb.store.map, 0, 1);
        // With no entry queued the dialog comes up once and is not repeated, which the size check
        // confirms.
        c.cmd(wb);
        ASSERT_EQ(ui.shownInputs.size(), 1u) << c.caption;
        EXPECT_EQ(ui.shownInputs[0].caption, c.caption);
        EXPECT_EQ(ui.shownInputs[0].prompt, c.prompt);
        EXPECT_EQ(ui.shownInputs[0].preset, c.preset) << c.caption;
    }
}

// Range 1 holds the points with k1 = -1 (the first point of every fixture
// row), Range 2 nothing.
RangeTable firstPointTable()
{
    RangeTable t;
    // Opens all coordinates first; k1 is narrowed afterwards, so these lines cannot change places.
    t.r1min.fill(kMin);
    t.r1max.fill(kMax);
    t.r1min[1] = t.r1max[1] = -1;
    // To lie in Range 2 a point would need kMax in every coordinate, which no fixture point has.
    t.r2min.fill(kMax);
    t.r2max.fill(kMax);
    return t;
}

TEST(PartCommands, OutsideSums1KeepsOnlyPointsInsideTheCurrentTable)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    // The command reads the table selected by the index, so the ranges must go into that same
    // slot.
    wb.s1.index = 5;
    wb.s1.tables[5] = firstPointTable();
    fillRows(wb.store.map, 0, 5);
    ui.inputs = {"2"};
    DeleteOutsideSums1(wb);
    // Rows 0..3 lose their second point, the last two rows stay whole.
    EXPECT_EQ(wb.store.map.size(), 4u + 4u);
    for (int n = 0; n <= 3; ++n) {
        EXPECT_EQ(wb.store.map.get_point(firstKey(n)), cotyp(10 * n + 1));
        EXPECT_TRUE(wb.store.map.get_point(secondKey(n)).is_zero());
    }
    EXPECT_EQ(origins(wb.store.map).at(4), 4);
    EXPECT_EQ(origins(wb.store.map).at(5), 5);

    // A negative a must change nothing. Had rows 4 and 5 been cut as well, 6 points would be left.
    ui.inputs = {"-1"};
    DeleteOutsideSums1(wb);
    EXPECT_EQ(wb.store.map.size(), 8u);
}

TEST(PartCommands, DelNlastOutsideS1EmptiesTheLastRowWhenNothingIsInside)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    RangeTable none;
    // Both ranges miss every fixture point, so the whole last row counts as outside.
    none.r1min.fill(kMax);
    none.r1max.fill(kMax);
    none.r2min.fill(kMax);
    none.r2max.fill(kMax);
    wb.s1.current() = none;
    fillRows(wb.store.map, 0, 5);
    DelNlastOutsideS1(wb);
    // Row 5 loses both points and so disappears, which makes row 4 the last one.
    EXPECT_EQ(origins(wb.store.map), identity(0, 4));

    // The last row is found anew on each call: now row 4 loses its point with k1 2, and 10 points
    // become 9.
    wb.s1.current() = firstPointTable();
    DelNlastOutsideS1(wb);
    EXPECT_EQ(wb.store.map.size(), 9u);
    EXPECT_EQ(wb.store.map.get_point(firstKey(4)), cotyp(41));
}

}  // namespace
}  // namespace zem
