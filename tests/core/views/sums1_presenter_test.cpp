/*
 * Checks the presenter behind the range table page without a real window. Key presses, mouse moves
 * and button calls go into the presenter, which works on the range tables and lattice store of a
 * real workbench and writes to fake grids, a recording view and a scripted user interface. The
 * tests then compare the stored bounds and axes with what the grids show, and count beeps and
 * focus calls. A typed value is only pending until something commits it, such as a cell change, a
 * mouse move, Enter or an unknown key. Two further tests cover the axis marks and bound parsing as
 * plain functions.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/app/workbench.h"
#include "core/sums/sums1.h"
#include "core/views/sums1_presenter.h"
#include "support/fake_grid.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

// Keeps the last value of each view call. The visibility flags start out opposite to an opened
// menu (menu hidden, results shown, Close shown), so a test that expects the opened state fails if
// the presenter never made the call.
class FakeSums1View : public Sums1PageView {
public:
    void setMenuVisible(bool v) override { menuVisible = v; }
    void setResultsVisible(bool v) override { resultsVisible = v; }
    void setMenuLabel(const std::string& t) override { label = t; }
    void setCloseVisible(bool v) override { closeVisible = v; }
    void setChooseCaption(const std::string& t) override { chooseCaption = t; }
    void setTableHint(const std::string& t) override { hint = t; }
    void setTableHintShown(bool v) override { hintShown = v; }
    void focusTable() override { ++focus; }

    bool menuVisible = false;
    bool resultsVisible = true;
    std::string label;
    bool closeVisible = true;
    std::string chooseCaption;
    std::string hint;
    bool hintShown = false;
    // Counts calls instead of holding a flag, so a test can tell one focus request from two.
    int focus = 0;
};

// Builds a lattice key from the coordinates the sums tests vary; l comes last with default 0
// because most callers need only n and k1.
Lk key(std::int32_t n, std::int32_t k1, std::int32_t l = 0)
{
    Lk k;
    k.coo[LkIndexN] = n;
    k.coo[1] = k1;
    k.coo[LkIndexL] = l;
    return k;
}

// Table rows of the coordinates: l is row 1, n row 2, k1 row 3.
constexpr int RowL = 1, RowN = 2, RowK1 = 3, RowK2 = 4;

// Declaration order matters: members are built top down, so the interface, grids and view exist
// before the workbench and presenter that are given them, and they are destroyed after them.
struct Slds1Fixture : ::testing::Test {
    test::ScriptedUi ui;
    Workbench wb{ui};
    test::FakeGrid slds1;
    test::FakeGrid slsums1;
    FakeSums1View view;
    Sums1Presenter p{wb, slds1, slsums1, view};

    void SetUp() override { p.setup(); }

    // Looks the table up again on each call, so after a table switch it refers to the new current
    // table. A test that needs the old one must go through wb.s1.tables.
    RangeTable& t() { return wb.s1.current(); }

    // Put the cursor on a cell whose editor shows the table's text.
    void at(int col, int row)
    {
        // Moves the fake grid directly and calls no presenter method here, so a commit happens
        // only when the test asks for one.
        slds1.setCurrent(col, row);
        slds1.setEditorText(slds1.cell(col, row));
    }
    // Type text into the current cell the way the editor receives it.
    void type(const std::string& text)
    {
        std::string e;
        for (char ch : text) {
            // Pass means the presenter leaves the character to the editor. A failing ASSERT ends
            // only this helper, not the calling test, so the editor text would then stay as it
            // was.
            ASSERT_EQ(p.keyPress(static_cast<unsigned char>(ch)), KeyResult::Pass) << ch;
            e += ch;
        }
        // Set only after the last key, and as a whole: the typed text replaces the old cell text
        // instead of being appended to it.
        slds1.setEditorText(e);
    }
};

// There are 32 coordinates below one header row, and four bounds beside the label column.
// Coordinate c stands in row c + 2, so k30 is in row 32; l, coordinate 31, is the exception and
// stands in row 1.
TEST_F(Slds1Fixture, TableDisplay)
{
    EXPECT_EQ(slds1.colCount(), 5);
    EXPECT_EQ(slds1.rowCount(), 33);
    EXPECT_EQ(slds1.cell(0, 0), "0: R->");
    EXPECT_EQ(slds1.cell(1, 0), "Min 1");
    EXPECT_EQ(slds1.cell(4, 0), "Max 2");
    EXPECT_EQ(slds1.cell(0, RowL), "l");
    EXPECT_EQ(slds1.cell(0, RowN), "n=y1=y2");
    EXPECT_EQ(slds1.cell(0, RowK1), "k1=x1=x2");
    EXPECT_EQ(slds1.cell(0, 32), "k30");
    EXPECT_EQ(slds1.cell(1, RowK1), "-");
    EXPECT_EQ(slds1.cell(2, RowK1), "+");
    EXPECT_EQ(slds1.cell(3, RowK1), "+");
    EXPECT_EQ(slds1.cell(1, RowN), "0");
}

// Marks for range 1 come before those for range 2. A coordinate that is an axis of range 2 only
// gets blanks in front in place of the "=" form, and one that is no axis gets an empty text.
TEST(Slds1Marks, AxisMarksInOrder)
{
    struct Case {
        int ix1g, iy1g2, ix2g, iy2g2, coordinate;
        std::string marks;
    } cases[] = {
        {1, 0, 1, 0, 1, "=x1=x2"},    {1, 0, 1, 0, 0, "=y1=y2"}, {1, 0, 3, 4, 3, "       x2"},
        {1, 0, 3, 4, 4, "       y2"}, {3, 0, 1, 3, 3, "=x1=y2"}, {1, 0, 1, 0, 5, ""},
    };
    for (const auto& c : cases) {
        RangeTable t;
        t.ix1g = c.ix1g;
        t.iy1g2 = c.iy1g2;
        t.ix2g = c.ix2g;
        t.iy2g2 = c.iy2g2;
        EXPECT_EQ(Slds1AxisMarks(t, c.coordinate), c.marks) << c.coordinate;
    }
}

// Blanks around a number or sign are accepted, blanks inside are not. 2147483647 is the largest
// 32-bit value, so 2147483648 must be refused rather than wrap. On failure the output value is
// left unchecked.
TEST(Slds1Bounds, ParseAndText)
{
    struct Case {
        std::string text;
        bool ok;
        std::int32_t v;
    } cases[] = {{"+", true, RangeUnboundedMax},
                 {" - ", true, RangeUnboundedMin},
                 {" 12 ", true, 12},
                 {"-7", true, -7},
                 {"2147483647", true, 2147483647},
                 {"2147483648", false, 0},
                 {"", false, 0},
                 {"1 2", false, 0},
                 {"+-", false, 0},
                 {"5a", false, 0}};
    for (const auto& c : cases) {
        std::int32_t v = 0;
        EXPECT_EQ(ParseRangeBound(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.v) << c.text;
        }
    }
    EXPECT_EQ(RangeBoundText(RangeUnboundedMax), "+");
    EXPECT_EQ(RangeBoundText(RangeUnboundedMin), "-");
    EXPECT_EQ(RangeBoundText(-3), "-3");
}

// Backspace counts as an edit like the digits and signs, since it too changes the text.
TEST_F(Slds1Fixture, KeysForTheEditorAndPendingEdit)
{
    at(1, RowK2);
    for (char32_t k : {U'0', U'9', U'+', U'-', U'\b'}) {
        EXPECT_EQ(p.keyPress(k), KeyResult::Pass);
    }
    EXPECT_TRUE(p.editPending());
}

// Tab only leaves the cell; if it marked an edit, walking through the table would commit cells
// nobody typed in.
TEST_F(Slds1Fixture, TabGoesToEditorWithoutMarkingAnEdit)
{
    EXPECT_EQ(p.keyPress(U'\t'), KeyResult::Pass);
    EXPECT_FALSE(p.editPending());
}

// A and B move the x axis of range 1 and 2, C and D the y axis, X and Y do both ranges at once. If
// the target coordinate is already the other axis of that range, the two change places: from x1 =
// 1, y1 = 0, key A on n gives x1 = 0, y1 = 1.
TEST_F(Slds1Fixture, AxisKeysSwapWithinARange)
{
    struct Case {
        char32_t key;
        int row;
        int ix1g, iy1g2, ix2g, iy2g2;
    } cases[] = {
        {U'a', RowN, 0, 1, 1, 0},  // onto y1: x1 and y1 swap, range 2 untouched
        {U'A', RowK2, 2, 0, 1, 0}, {U'B', RowN, 1, 0, 0, 1},  {U'X', RowN, 0, 1, 0, 1},
        {U'X', RowK1, 1, 0, 1, 0},  // already there: nothing changes
        {U'C', RowK1, 0, 1, 1, 0}, {U'D', RowL, 1, 0, 1, 31}, {U'y', RowK2, 1, 2, 1, 2},
    };
    for (const auto& c : cases) {
        // Start again from x = 1, y = 0 in both ranges, since the expected numbers of a case do
        // not build on the case before.
        t() = DefaultRangeTable();
        at(1, c.row);
        EXPECT_EQ(p.keyPress(c.key), KeyResult::Consumed);
        EXPECT_EQ(t().ix1g, c.ix1g) << char(c.key) << c.row;
        EXPECT_EQ(t().iy1g2, c.iy1g2) << char(c.key) << c.row;
        EXPECT_EQ(t().ix2g, c.ix2g) << char(c.key) << c.row;
        EXPECT_EQ(t().iy2g2, c.iy2g2) << char(c.key) << c.row;
        // The rule the swap protects: within one range, x and y never name the same coordinate.
        EXPECT_NE(t().ix1g, t().iy1g2);
        EXPECT_NE(t().ix2g, t().iy2g2);
    }
    EXPECT_EQ(ui.beeps, 0);
    EXPECT_EQ(slds1.cell(0, RowK2), "k2=y1=y2");
}

// Indices run from 0 to 31, W forward and Q backward. The stored default index, the menu caption
// and the corner cell must all follow, or the next start and the display would disagree with the
// current table.
TEST_F(Slds1Fixture, TableKeysWrapAround)
{
    struct Case {
        int from;
        char32_t key;
        int to;
    } cases[] = {{0, U'W', 1}, {31, U'W', 0}, {0, U'Q', 31}, {5, U'q', 4}};
    for (const auto& c : cases) {
        wb.s1.index = c.from;
        EXPECT_EQ(p.keyPress(c.key), KeyResult::Consumed);
        EXPECT_EQ(wb.s1.index, c.to);
        EXPECT_EQ(wb.cpar.kmi("Sums1_DefaultTableIndex"), c.to);
        EXPECT_EQ(ui.menuCaptions[MenuItem::Sums1Hint], "S:" + std::to_string(c.to));
        EXPECT_EQ(slds1.cell(0, 0), std::to_string(c.to) + ": R->");
    }
}

// The cell under the cursor shows 9 from table 0. Nothing was typed, so the switch must not write
// that text into the same cell of table 1, which keeps its default 0.
TEST_F(Slds1Fixture, TableKeyDoesNotCarryACellIntoTheNextTable)
{
    t().r1min[2] = 4;
    t().r1max[2] = 9;
    p.showTable();
    at(2, RowK2);
    p.keyPress(U'W');
    EXPECT_EQ(wb.s1.tables[1].r1max[2], 0);
    EXPECT_EQ(wb.s1.tables[0].r1max[2], 9);
}

// The old range is 0..5. A Min of 7 would leave it empty, so 7 becomes the Max and the range is
// 0..7; the cursor follows the value to the Max column and one beep tells the user.
TEST_F(Slds1Fixture, MinAboveMaxGoesIntoMax)
{
    t().r1max[2] = 5;
    p.showTable();
    at(1, RowK2);
    type("7");
    p.selectCell();
    EXPECT_EQ(t().r1min[2], 0);
    EXPECT_EQ(t().r1max[2], 7);
    EXPECT_EQ(slds1.col(), 2);
    EXPECT_EQ(slds1.row(), RowK2);
    EXPECT_EQ(slds1.cell(1, RowK2), "0");
    EXPECT_EQ(slds1.cell(2, RowK2), "7");
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_FALSE(p.editPending());
}

// The mirror case in range 2: -3 lies below Min 0, so it is stored as Min, giving -3..0, and the
// cursor goes from column 4 to 3.
TEST_F(Slds1Fixture, MaxBelowMinGoesIntoMin)
{
    at(4, RowN);  // Max 2 of n, Min 2 of n is 0
    type("-3");
    p.selectCell();
    EXPECT_EQ(t().r2max[0], 0);
    EXPECT_EQ(t().r2min[0], -3);
    EXPECT_EQ(slds1.col(), 3);
    EXPECT_EQ(slds1.cell(3, RowN), "-3");
    EXPECT_EQ(ui.beeps, 1);
}

TEST_F(Slds1Fixture, PlainCommitStoresWhereTyped)
{
    struct Case {
        int col, row;
        std::string text;
        int range, m, coordinate;
        std::int32_t value;
        std::string shown;
    } cases[] = {
        {2, RowK2, "12", 0, 1, 2, 12, "12"},
        {1, RowL, " -4 ", 0, 0, 31, -4, "-4"},
        {2, RowL, "+", 0, 1, 31, RangeUnboundedMax, "+"},
        {3, RowN, "-", 1, 0, 0, RangeUnboundedMin, "-"},
    };
    for (const auto& c : cases) {
        at(c.col, c.row);
        // Typed only to make an edit pending; the text under test then replaces it, so texts with
        // blanks need not pass through the key check.
        type("1");
        slds1.setEditorText(c.text);
        p.selectCell();
        // m picks the bound, 0 for Min and 1 for Max, while range counts from 0.
        const auto& b = c.m == 0 ? t().min(c.range) : t().max(c.range);
        EXPECT_EQ(b[c.coordinate], c.value) << c.text;
        EXPECT_EQ(slds1.cell(c.col, c.row), c.shown);
    }
    EXPECT_EQ(ui.beeps, 0);
}

// The bad text is put into the grid as well as the editor, so the final "0" proves that the cell
// was written again from the table.
TEST_F(Slds1Fixture, UnparsableTextBeepsAndIsRewritten)
{
    const RangeTable before = t();
    at(2, RowK2);
    type("1");
    slds1.setEditorText("1x");
    slds1.setCell(2, RowK2, "1x");
    p.selectCell();
    EXPECT_EQ(t(), before);
    EXPECT_EQ(slds1.cell(2, RowK2), "0");
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_FALSE(p.editPending());
}

// Editor text alone is no edit; without a key press before it, the 33 is dropped.
TEST_F(Slds1Fixture, NoCommitWithoutPendingEdit)
{
    at(2, RowK2);
    slds1.setEditorText("33");
    p.selectCell();
    EXPECT_EQ(t().r1max[2], 0);
}

// P and M store at once, without a cell change. Max goes 0, 1, 0, and the next step to -1 falls
// below Min 0, so it takes the same path as a typed value and lands in Min.
TEST_F(Slds1Fixture, PlusAndMinusKeysStepTheCell)
{
    at(2, RowK2);
    EXPECT_EQ(p.keyPress(U'p'), KeyResult::Consumed);
    EXPECT_EQ(t().r1max[2], 1);
    EXPECT_EQ(slds1.cell(2, RowK2), "1");
    p.keyPress(U'M');
    p.keyPress(U'M');
    // Max 1 below Min 1 (0): stored into Min, cursor to Min.
    EXPECT_EQ(t().r1min[2], -1);
    EXPECT_EQ(slds1.col(), 1);
    EXPECT_EQ(ui.beeps, 1);
}

// An unbounded end has no next value, so the step is refused with a beep and the bound stays as it
// is.
TEST_F(Slds1Fixture, PlusAtLargestAndMinusAtSmallestBeep)
{
    at(2, RowK1);  // Max 1 of k1 is "+"
    p.keyPress(U'P');
    EXPECT_EQ(t().r1max[1], RangeUnboundedMax);
    EXPECT_EQ(ui.beeps, 1);
    at(1, RowK1);  // Min 1 of k1 is "-"
    p.keyPress(U'M');
    EXPECT_EQ(t().r1min[1], RangeUnboundedMin);
    EXPECT_EQ(ui.beeps, 2);
    EXPECT_EQ(slds1.cell(1, RowK1), "-");
}

// The key is kept from the editor, so the pending text is still "3" when it is committed; the one
// beep is for the key, not for the value.
TEST_F(Slds1Fixture, UnknownKeyBeepsAndCommits)
{
    at(2, RowK2);
    type("3");
    EXPECT_EQ(p.keyPress(U'z'), KeyResult::Consumed);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(t().r1max[2], 3);
}

// What follows a commit depends on the store: with no points the view is left alone; with points,
// either the menu opens and hides the outdated results, or the sums are formed at once. The table
// is not reset between cases, so the second commits a 2 over a stored 2 and still opens the menu.
TEST_F(Slds1Fixture, CommitFollowUps)
{
    struct Case {
        bool points;
        int atOnce;
        bool menu;
        bool results;
    } cases[] = {{false, 0, false, true}, {true, 0, true, false}, {true, 1, false, true}};
    for (const auto& c : cases) {
        wb.store.map.clear();
        if (c.points)
            wb.store.map.set_point(key(0, 0), cotyp(1));
        wb.cpar.setkmi_1("Sums1_SumUp_at_once", c.atOnce);
        view.menuVisible = false;
        view.resultsVisible = true;
        at(2, RowK2);
        type("2");
        p.selectCell();
        EXPECT_EQ(view.menuVisible, c.menu) << c.points << c.atOnce;
        EXPECT_EQ(view.resultsVisible, c.results) << c.points << c.atOnce;
    }
    EXPECT_EQ(view.hint, Slds1Hint);
    EXPECT_TRUE(view.hintShown);
}

// The first move only makes (10, 10) the known position. A repeated event there must not commit
// half-typed text; the step to (11, 10) does.
TEST_F(Slds1Fixture, MouseMoveCommitsOncePerNewPosition)
{
    at(2, RowK2);
    p.mouseMove(10, 10);
    type("8");
    p.mouseMove(10, 10);
    EXPECT_EQ(t().r1max[2], 0);
    p.mouseMove(11, 10);
    EXPECT_EQ(t().r1max[2], 8);
}

// The order matters: l starts as 0..0, which holds only the first point. Storing the 1 before
// summing lets in the second, so the count is 2 and the sum 2 + 5 = 7.
TEST_F(Slds1Fixture, EnterStoresTheTypedValueThenSums)
{
    wb.store.map.set_point(key(0, 0), cotyp(2));
    wb.store.map.set_point(key(0, 0, 1), cotyp(5));
    at(2, RowL);  // Max 1 of l
    type("1");
    EXPECT_EQ(p.keyPress(U'\r'), KeyResult::Consumed);
    EXPECT_EQ(t().r1max[31], 1);
    EXPECT_FALSE(view.menuVisible);
    EXPECT_TRUE(view.resultsVisible);
    EXPECT_EQ(slsums1.cell(1, 1), "2");  // both lattices in Range 1 now
    EXPECT_EQ(slsums1.cell(1, 2), "7");
}

// An empty store is reported in the menu label, with Close hidden, and the false return tells the
// caller that no results were shown.
TEST_F(Slds1Fixture, SumUpOnEmptyStoreLeavesMenuOpen)
{
    EXPECT_FALSE(p.sumUp());
    EXPECT_TRUE(view.menuVisible);
    EXPECT_FALSE(view.resultsVisible);
    EXPECT_EQ(view.label, " Lattices are empty. ");
    EXPECT_FALSE(view.closeVisible);
    EXPECT_EQ(view.chooseCaption, "Choose new Table (curr.: 0)");
}

// k1 is unbounded in the default table, so all eleven points count, and 11 times 1/2 gives 5.5. In
// column 2 the count is 0 and the sum cell below it stays blank.
TEST_F(Slds1Fixture, SumUpShowsResultsAndClosesMenu)
{
    for (int k1 = -5; k1 <= 5; ++k1)
        wb.store.map.set_point(key(0, k1), cotyp(1, 2, 0, 1));
    p.pageShow();
    EXPECT_FALSE(view.menuVisible);
    EXPECT_TRUE(view.resultsVisible);
    EXPECT_TRUE(view.closeVisible);
    EXPECT_EQ(view.label, Sums1ReadyText);
    EXPECT_EQ(view.focus, 1);
    EXPECT_FALSE(view.hintShown);  // the hint comes only with Sums1_SumUp_at_once
    EXPECT_EQ(slsums1.cell(1, 1), "11");
    EXPECT_EQ(slsums1.cell(2, 1), "0");
    EXPECT_EQ(slsums1.cell(2, 2), "");
    EXPECT_EQ(slsums1.cell(1, 2), "5.5");
}

// The plain sum would be 0, but the square of 1e308 is beyond the largest double, about 1.8e308.
// Unlike the empty store, this failure leaves Close visible.
TEST_F(Slds1Fixture, MathErrorKeepsMenuOpenWithItsText)
{
    wb.store.map.set_point(key(0, 0), cotyp(ratyp(1e308)));
    wb.store.map.set_point(key(0, 1), cotyp(ratyp(-1e308)));
    EXPECT_FALSE(p.sumUp());  // |q|^2 overflows
    EXPECT_TRUE(view.menuVisible);
    EXPECT_FALSE(view.resultsVisible);
    EXPECT_TRUE(view.closeVisible);
    EXPECT_EQ(view.label, " MathError when creating Sums1: \n Floating point overflow");
}

TEST_F(Slds1Fixture, RightMouseOpensMenu)
{
    p.rightMouseDown();
    EXPECT_TRUE(view.menuVisible);
    EXPECT_FALSE(view.resultsVisible);
    EXPECT_FALSE(view.hintShown);
}

// --- Modify Range Menu ---

using Button = void (Sums1Presenter::*)();

// The pointer to member lets one loop press different buttons and check them by the same rules.
struct ButtonCase {
    const char* name;
    Button button;
    bool dest1, dest2;
    // Expected r1min[2], r1max[2], r2min[2], r2max[2] from the start table below.
    std::int32_t r1min, r1max, r2min, r2max;
};

// Buttons write bounds as told, without the reordering a typed value gets: MaxZero leaves 1..0 and
// OffsetToMin leaves 9..2. Exchange swaps the bounds of both ranges whatever the boxes say, but
// not the axes.
TEST_F(Slds1Fixture, DestinationButtons)
{
    // Start: k2 bounds 1..2 in Range 1, 3..4 in Range 2; the view offset has k2 = 9.
    const ButtonCase cases[] = {
        {"PM both", &Sums1Presenter::rangePM, true, true, RangeUnboundedMin, RangeUnboundedMax, RangeUnboundedMin,
         RangeUnboundedMax},
        {"PM 2", &Sums1Presenter::rangePM, false, true, 1, 2, RangeUnboundedMin, RangeUnboundedMax},
        {"MinZero 1", &Sums1Presenter::rangeMinZero, true, false, 0, 2, 3, 4},
        {"MaxZero both", &Sums1Presenter::rangeMaxZero, true, true, 1, 0, 3, 0},
        {"OffsetToMin 1", &Sums1Presenter::rangeCopyLkOffsetToMin, true, false, 9, 2, 3, 4},
        {"OffsetToMax 2", &Sums1Presenter::rangeCopyLkOffsetToMax, false, true, 1, 2, 3, 9},
        {"MinToMax both", &Sums1Presenter::rangeCopyMinToMax, true, true, 1, 1, 3, 3},
        {"MaxToMin 2", &Sums1Presenter::rangeCopyMaxToMin, false, true, 1, 2, 4, 4},
        {"MaxToMin none", &Sums1Presenter::rangeCopyMaxToMin, false, false, 1, 2, 3, 4},
        {"Exchange ignores boxes", &Sums1Presenter::rangeExchange, false, false, 3, 4, 1, 2},
    };
    wb.store.view.offset.coo[2] = 9;
    int focus = 0;
    for (const auto& c : cases) {
        t() = DefaultRangeTable();
        t().r1min[2] = 1;
        t().r1max[2] = 2;
        t().r2min[2] = 3;
        t().r2max[2] = 4;
        t().ix1g = 5;  // axes must survive every button
        p.setRange1IsDest(c.dest1);
        p.setRange2IsDest(c.dest2);
        (p.*c.button)();
        EXPECT_EQ(t().r1min[2], c.r1min) << c.name;
        EXPECT_EQ(t().r1max[2], c.r1max) << c.name;
        EXPECT_EQ(t().r2min[2], c.r2min) << c.name;
        EXPECT_EQ(t().r2max[2], c.r2max) << c.name;
        EXPECT_EQ(t().ix1g, 5) << c.name;
        EXPECT_EQ(slds1.cell(1, RowK2), RangeBoundText(c.r1min)) << c.name;
        // One focus request per press, even when no range is chosen as destination.
        EXPECT_EQ(view.focus, ++focus) << c.name;
    }
}

// The values i - 3 differ for each coordinate, so a shifted or partial copy would show. No
// destination is set here, so the test also relies on both ranges being chosen from the start.
TEST_F(Slds1Fixture, OffsetButtonCopiesWholeKey)
{
    for (int i = 0; i < MaxDimCount; ++i)
        wb.store.view.offset.coo[i] = i - 3;
    p.rangeCopyLkOffsetToMin();
    EXPECT_EQ(t().r1min, wb.store.view.offset.coo);
    EXPECT_EQ(t().r2min, wb.store.view.offset.coo);
}

TEST_F(Slds1Fixture, TableToDefaultIncludesAxes)
{
    t().r2max[7] = 3;
    t().iy2g2 = 7;
    p.rangeTableToDefault();
    EXPECT_EQ(t(), DefaultRangeTable());
}

// After the copy the target becomes the current table, which is why the check compares tables 17
// and 2 by index rather than through t().
TEST_F(Slds1Fixture, CopyTable)
{
    wb.s1.index = 2;
    t().r1min[4] = -8;
    t().ix2g = 6;
    ui.inputs.push_back("40");  // out of bounds: beep, asked again
    ui.inputs.push_back("17");
    p.rangeCopyTable();
    ASSERT_EQ(ui.shownInputs.size(), 2u);
    EXPECT_EQ(ui.shownInputs[0].caption, "Sums1: Copy Table Nr.");
    // Searching backward from position 0 can match only at the start, so this checks the beginning
    // of the prompt and leaves the rest free.
    EXPECT_EQ(ui.shownInputs[0].prompt.rfind("To copy Sums1 table 2 to table with index i", 0), 0u);
    EXPECT_EQ(wb.s1.index, 17);
    EXPECT_EQ(wb.cpar.kmi("Sums1_DefaultTableIndex"), 17);
    EXPECT_EQ(wb.s1.tables[17], wb.s1.tables[2]);
    EXPECT_EQ(wb.s1.tables[17].ix2g, 6);
    EXPECT_EQ(ui.menuCaptions[MenuItem::Sums1Hint], "S:17");
    EXPECT_TRUE(view.menuVisible);
    EXPECT_EQ(view.chooseCaption, "Choose new Table (curr.: 17)");
    EXPECT_EQ(slds1.cell(0, 0), "17: R->");
    EXPECT_EQ(view.focus, 1);
}

// With no answer queued the prompt counts as cancelled. Table 2 differs from the default by its
// -8, so a stray copy to index 0 would be noticed.
TEST_F(Slds1Fixture, CopyTableCancelled)
{
    wb.s1.index = 2;
    t().r1min[4] = -8;
    p.rangeCopyTable();
    EXPECT_EQ(wb.s1.index, 2);
    EXPECT_EQ(wb.s1.tables[0], DefaultRangeTable());
}

TEST_F(Slds1Fixture, ChooseTable)
{
    ui.page = PageSums1;
    ui.inputs.push_back("31");
    const int refreshes = ui.refreshes;
    p.rangeChooseTableNum();
    ASSERT_EQ(ui.shownInputs.size(), 1u);
    EXPECT_EQ(ui.shownInputs[0].caption, "Sums1: Choose Table Nr");
    EXPECT_EQ(ui.shownInputs[0].prompt.rfind("To choose Sums1 (Range) table index", 0), 0u);
    EXPECT_EQ(ui.shownInputs[0].preset, "0");
    EXPECT_EQ(wb.s1.index, 31);
    EXPECT_EQ(wb.cpar.kmi("Sums1_DefaultTableIndex"), 31);
    EXPECT_EQ(ui.refreshes, refreshes + 1);
    EXPECT_EQ(view.focus, 1);
    EXPECT_EQ(ui.menuCaptions[MenuItem::Sums1Hint], "S:31");
    EXPECT_EQ(slds1.cell(0, 0), "31: R->");
}

// Choosing a table also works while another page is active, but must not pull the focus to a table
// the user is not looking at.
TEST_F(Slds1Fixture, ChooseTableFromAnotherPageDoesNotFocus)
{
    ui.page = 0;
    ui.inputs.push_back("3");
    p.chooseTable();
    EXPECT_EQ(wb.s1.index, 3);
    EXPECT_EQ(view.focus, 0);
}

// Closing the range menu is itself a request for sums. Opening and closing together ask for the
// focus only once.
TEST_F(Slds1Fixture, CloseSumsUp)
{
    wb.store.map.set_point(key(0, 0), cotyp(2));
    p.openModifyRangeMenu();
    p.rangeModifyClose();
    EXPECT_FALSE(view.menuVisible);
    EXPECT_EQ(slsums1.cell(1, 1), "1");
    EXPECT_EQ(view.focus, 1);
}

}  // namespace
}  // namespace zem
