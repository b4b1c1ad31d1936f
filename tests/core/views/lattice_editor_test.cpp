/*
 * Checks an editor that shows a two-dimensional slice of a sparse point store in one grid and the
 * slice's offsets and axes in another. Both grids work on the workbench's shared view and store: a
 * commit in the offset grid moves the slice and redraws both, while a commit in the value grid
 * writes, replaces or removes one point. Keys are shown to the editor first and clear a committed
 * flag; Enter, a cell change or a mouse move then reads the editor text, which is either stored in
 * normal form or reverted with a beep. A last part compares a grid that fetches its body texts on
 * demand with one that gets them written.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/app/workbench.h"
#include "core/views/lattice_editor.h"
#include "support/fake_grid.h"
#include "support/lattice_keys.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

using test::at;

class LatticeEditorTest : public ::testing::Test {
protected:
    test::ScriptedUi ui;
    Workbench wb{ui};
    test::FakeGrid sldim;
    // Six columns and five rows including one heading each, so the body shows 5 by 4 points.
    test::FakeGrid slq{6, 5};
    LatticeEditor ed{wb, sldim, slq};

    // The user puts the cursor on a cell; the grid's editor opens with its text.
    void go(test::FakeGrid& g, int col, int row)
    {
        g.setCurrent(col, row);
        g.setEditorText(g.cell(col, row));
    }
    // Typing replaces the editor's text; the presenter sees each key first.
    void type(const std::string& text)
    {
        // Empty text has no characters to send, so a backspace stands for the deletion; without a
        // key the editor would not notice that an entry is pending.
        if (text.empty()) {
            ASSERT_EQ(ed.slqKeyPress('\b'), KeyResult::Pass);
        }
        for (char c : text)
            ASSERT_EQ(ed.slqKeyPress(c), KeyResult::Pass) << c;
        // The keys were only offered to the presenter and did not build up the text, so the whole
        // text is set at the end.
        slq.setEditorText(text);
    }
    void typeSldim(const std::string& text)
    {
        for (char c : text)
            ASSERT_EQ(ed.sldimKeyPress(c), KeyResult::Pass) << c;
        sldim.setEditorText(text);
    }
};

TEST_F(LatticeEditorTest, CellsShowTheSliceThroughTheOffset)
{
    wb.store.view.xdim = 1;
    wb.store.view.ydim = 2;
    // Index 0 of the coordinates is n, 1 to 30 are k1 to k30, and 31 is l. A body cell (c, r)
    // stands for the x offset plus c - 1 and the y offset plus r - 1. The point with k1 = -3 and
    // k2 = 4 therefore appears in column 3, since -5 + 2 = -3, and row 2, since 3 + 1 = 4.
    wb.store.view.offset.coo[1] = -5;
    wb.store.view.offset.coo[2] = 3;
    wb.store.map.set_point(at(0, -5, 3), cotyp(1, 2, 0, 1));
    wb.store.map.set_point(at(0, -3, 4), cotyp(0, 1, -2, 1));
    wb.store.map.set_point(at(1, -5, 3), cotyp(9));  // another step: not in this slice
    ed.redrawGrids();
    EXPECT_EQ(slq.cell(0, 0), "-y=k2  x=k1");
    EXPECT_EQ(slq.cell(1, 0), "-5");
    EXPECT_EQ(slq.cell(5, 0), "-1");
    EXPECT_EQ(slq.cell(0, 1), "3");
    EXPECT_EQ(slq.cell(0, 4), "6");
    EXPECT_EQ(slq.cell(1, 1), "1/2");
    EXPECT_EQ(slq.cell(3, 2), "-2i");
    EXPECT_EQ(slq.cell(2, 1), "0");
    EXPECT_EQ(ed.cellKey(1, 1), at(0, -5, 3));

    EXPECT_EQ(sldim.colCount(), 2);
    // One row per coordinate and no heading row: row 0 is l, row 1 is n, and row r from 2 on is
    // k(r - 1).
    EXPECT_EQ(sldim.rowCount(), 32);
    EXPECT_EQ(sldim.cell(0, 0), "l");
    EXPECT_EQ(sldim.cell(0, 1), "n");
    EXPECT_EQ(sldim.cell(0, 2), "k1=x");
    EXPECT_EQ(sldim.cell(0, 3), "k2=-y");
    EXPECT_EQ(sldim.cell(0, 31), "k30");
    EXPECT_EQ(sldim.cell(1, 2), "-5");
    EXPECT_EQ(sldim.cell(1, 3), "3");
    EXPECT_EQ(sldim.cell(1, 1), "0");
}

TEST_F(LatticeEditorTest, StepsAsRows)
{
    wb.store.view.xdim = 1;
    wb.store.view.ydim = 0;
    // The slice is fixed at l = 2, so the point with l = 2 is visible. Its n = 3 and k1 = 1 put it
    // in row 4 and column 2, counted from offsets of 0.
    wb.store.view.offset.coo[31] = 2;
    wb.store.map.set_point(at(3, 1, 0, 2), cotyp(4));
    ed.redrawGrids();
    EXPECT_EQ(slq.cell(0, 0), "-y=n  x=k1");
    EXPECT_EQ(slq.cell(2, 4), "4");
    EXPECT_EQ(sldim.cell(0, 1), "n=-y");
    EXPECT_EQ(sldim.cell(1, 0), "2");
}

TEST_F(LatticeEditorTest, EqualDimensionsFollowTheRowHeading)
{
    // The view defaults may name one coordinate for x and y: the cells then
    // follow the row heading, as the y offset wins.
    wb.store.view.xdim = 1;
    wb.store.view.ydim = 1;
    wb.store.map.set_point(at(0, 2), cotyp(7));
    ed.redrawGrids();
    EXPECT_EQ(slq.cell(0, 3), "2");
    // Column 2 alone would mean k1 = 1, but row 3 is headed 2 and decides, so the key has k1 = 2.
    EXPECT_EQ(ed.cellKey(2, 3), at(0, 2));
    EXPECT_EQ(slq.cell(2, 3), "7");
    EXPECT_EQ(slq.cell(3, 2), "0");
}

TEST_F(LatticeEditorTest, CommitStoresTheNormalFormOrRevertsWithABeep)
{
    struct Case {
        std::string typed;
        std::string shown;  // cell and store text afterwards
        int beeps;
        std::size_t points;
    };
    // Each case starts from a stored 7. "2/4" is reduced to 1/2, and "0" removes the point, as
    // zero is not kept in the store. "1+2I" gets past the key filter but does not parse, as with a
    // zero denominator or empty text; then 7 stays and one beep sounds.
    const Case cases[] = {
        {"2/4", "1/2", 0, 1}, {"0", "0", 0, 0},        {"1+2I", "7", 1, 1}, {"1+2i", "1+2i", 0, 1},
        {"1/0", "7", 1, 1},   {"4/2-i", "2-1i", 0, 1}, {"", "7", 1, 1},     {"1e-5", "1E-05", 0, 1},
    };
    for (const auto& c : cases) {
        wb.store.map.clear();
        wb.store.map.set_point(at(1, 2), cotyp(7));
        ed.redrawGrids();
        go(slq, 3, 2);  // n = 1, k1 = 2
        ui.beeps = 0;
        type(c.typed);
        EXPECT_FALSE(ed.slqCommitted());
        EXPECT_EQ(ed.slqKeyPress('\r'), KeyResult::Consumed);
        EXPECT_TRUE(ed.slqCommitted());
        EXPECT_EQ(slq.cell(3, 2), c.shown) << c.typed;
        EXPECT_EQ(slq.editorText(), c.shown) << c.typed;
        EXPECT_EQ(wb.store.map.get_point(at(1, 2)).to_text(), c.shown) << c.typed;
        EXPECT_EQ(wb.store.map.size(), c.points) << c.typed;
        EXPECT_EQ(ui.beeps, c.beeps) << c.typed;
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(LatticeEditorTest, CommitRebuildsTheCaption)
{
    ed.redrawGrids();
    go(slq, 1, 1);
    type("5");
    const std::size_t captions = ui.captions.size();
    ed.slqKeyPress('\r');
    // Fatal, because the caption read on the next line must be the one made by this commit.
    ASSERT_GT(ui.captions.size(), captions);
    // With the default offsets cell (1, 1) is n = 0, the step of the only stored point.
    EXPECT_NE(ui.caption().find("nlast = 0"), std::string::npos) << ui.caption();
}

TEST_F(LatticeEditorTest, SlqKeyRules)
{
    struct Case {
        char key;
        KeyResult result;
        int beeps;
    };
    const Case cases[] = {
        {'1', KeyResult::Pass, 0},      {'0', KeyResult::Pass, 0},     {'/', KeyResult::Pass, 0},
        {'i', KeyResult::Pass, 0},      {'I', KeyResult::Pass, 0},     {'e', KeyResult::Pass, 0},
        {'E', KeyResult::Pass, 0},      {'+', KeyResult::Pass, 0},     {'-', KeyResult::Pass, 0},
        {'.', KeyResult::Pass, 0},      {'\t', KeyResult::Pass, 0},    {'\b', KeyResult::Pass, 0},
        {'\r', KeyResult::Consumed, 0}, {'x', KeyResult::Consumed, 1}, {' ', KeyResult::Consumed, 1},
        {',', KeyResult::Consumed, 1},  {'j', KeyResult::Consumed, 1},
    };
    ed.redrawGrids();
    for (const auto& c : cases) {
        // Opens the editor afresh with the cell's text, so a rejected key, which also commits,
        // finds valid text and adds no second beep.
        go(slq, 1, 1);
        ui.beeps = 0;
        EXPECT_EQ(ed.slqKeyPress(c.key), c.result) << int(c.key);
        EXPECT_EQ(ui.beeps, c.beeps) << int(c.key);
        // Tab and Enter leave the commit flag alone; every other key clears it
        // until a commit sets it again.
        const bool committed = c.key == '\t' || c.result == KeyResult::Consumed;
        EXPECT_EQ(ed.slqCommitted(), committed) << int(c.key);
        // Sets the flag for the next round; the Tab case expects it to be still set, which holds
        // only after a commit.
        ed.commitSlq();
    }
}

TEST_F(LatticeEditorTest, OtherKeyBeepsAndCommitsTheTypedText)
{
    ed.redrawGrids();
    go(slq, 2, 1);
    type("3/9");
    EXPECT_EQ(ed.slqKeyPress('q'), KeyResult::Consumed);
    EXPECT_EQ(ui.beeps, 1);
    // Column 2 in row 1 is k1 = 1 at n = 0, and 3/9 is reduced before it is stored.
    EXPECT_EQ(wb.store.map.get_point(at(0, 1)).to_text(), "1/3");
}

TEST_F(LatticeEditorTest, PlusAndMinusKeysStepByOne)
{
    struct Case {
        std::string before;  // "" = no point
        char key;
        std::string after;
        std::size_t points;
    };
    // A missing point counts as 0, so 'M' creates -1. Stepping 1 down to 0 removes the point,
    // hence the size of 0. Only the real part moves: 2-1i becomes 3-1i.
    const Case cases[] = {
        {"1/2", 'P', "3/2", 1}, {"", 'M', "-1", 1},       {"1/2", 'p', "3/2", 1},
        {"1", 'm', "0", 0},     {"2-1i", 'P', "3-1i", 1},
    };
    for (const auto& c : cases) {
        wb.store.map.clear();
        cotyp q;
        if (!c.before.empty()) {
            ASSERT_TRUE(q.from_text(c.before));
            wb.store.map.set_point(at(0, 0), q);
        }
        ed.redrawGrids();
        go(slq, 1, 1);
        EXPECT_EQ(ed.slqKeyPress(c.key), KeyResult::Consumed);
        EXPECT_EQ(wb.store.map.get_point(at(0, 0)).to_text(), c.after) << c.before << c.key;
        EXPECT_EQ(slq.cell(1, 1), c.after);
        EXPECT_EQ(wb.store.map.size(), c.points) << c.before << c.key;
        EXPECT_EQ(ui.beeps, 0);
    }
}

TEST_F(LatticeEditorTest, FloatingValuesStayFloatingThroughTheCell)
{
    // A floating 4635.0 shows as 4635; committing that text again must not
    // make it exact.
    struct Case {
        const char* name;
        char key;  // 0: only select another cell
        const char* after;
    };
    for (const Case& c : {Case{"select", 0, "4635+1i"}, Case{"Enter", '\r', "4635+1i"}, Case{"P", 'P', "4636+1i"},
                          Case{"M", 'M', "4634+1i"}}) {
        wb.store.map.clear();
        // The real part is floating and the imaginary part exact, so the checks show that the two
        // keep their kinds independently of each other.
        wb.store.map.set_point(at(0, 0), cotyp(ratyp(4635.0), ratyp(1)));
        ed.redrawGrids();
        go(slq, 1, 1);
        if (c.key != 0)
            ed.slqKeyPress(c.key);
        // Commits once more after the key, so a stepped value also has to survive the round trip
        // through its own text: 4636+1i must not come back exact.
        ed.slqSelectCell();
        const cotyp q = wb.store.map.get_point(at(0, 0));
        EXPECT_EQ(q.to_text(), c.after) << c.name;
        EXPECT_FALSE(q.re().isrational()) << c.name;
        EXPECT_TRUE(q.im().isrational()) << c.name;
    }
    // A typed text is read as typed.
    go(slq, 1, 1);
    // Here keys have been pressed, so the text counts as a new entry and 4635 is stored as an
    // exact number.
    type("4635");
    ed.slqSelectCell();
    EXPECT_TRUE(wb.store.map.get_point(at(0, 0)).re().isrational());
    EXPECT_EQ(ui.beeps, 0);
}

TEST_F(LatticeEditorTest, PlusOnInvalidTextBeepsWithoutChange)
{
    wb.store.map.set_point(at(0, 0), cotyp(4));
    ed.redrawGrids();
    go(slq, 1, 1);
    type("1+2I");
    // The text must parse before it can be stepped. The stored 4 is not stepped in its place, and
    // the failure gives a single beep.
    EXPECT_EQ(ed.slqKeyPress('P'), KeyResult::Consumed);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(wb.store.map.get_point(at(0, 0)), cotyp(4));
}

TEST_F(LatticeEditorTest, SelectingAnotherCellCommitsAndRestoresInvalidText)
{
    wb.store.map.set_point(at(0, 0), cotyp(4));
    ed.redrawGrids();
    go(slq, 1, 1);
    type("1+2I");
    ed.slqSelectCell();
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(slq.cell(1, 1), "4");
    // The editor still belongs to the test's idea of the cursor, so the cell is opened again to
    // load the restored 4 before new text is typed.
    go(slq, 1, 1);
    type("1+2i");
    ed.slqSelectCell();
    EXPECT_EQ(wb.store.map.get_point(at(0, 0)).to_text(), "1+2i");
}

TEST_F(LatticeEditorTest, MouseMoveCommitsOnceAfterTyping)
{
    ed.redrawGrids();
    go(slq, 2, 2);
    // Set directly, without keys, so the committed flag stays set and the mouse move has nothing
    // to do.
    slq.setEditorText("4");
    ed.slqMouseMove(10, 10);  // nothing typed: nothing to commit
    EXPECT_TRUE(wb.store.map.empty());
    type("5");
    // The same place as in the first move, yet it commits. The first move came with nothing
    // pending and did not record its position; had it done so, this one would be ignored.
    ed.slqMouseMove(10, 10);
    EXPECT_EQ(wb.store.map.get_point(at(1, 1)), cotyp(5));
    EXPECT_TRUE(ed.slqCommitted());
    type("6");
    ed.slqMouseMove(10, 10);  // the remembered position: no commit
    EXPECT_EQ(wb.store.map.get_point(at(1, 1)), cotyp(5));
    ed.slqMouseMove(11, 10);
    EXPECT_EQ(wb.store.map.get_point(at(1, 1)), cotyp(6));
}

TEST_F(LatticeEditorTest, SldimOffsetCommit)
{
    ed.redrawGrids();
    go(sldim, 1, 2);  // k1
    typeSldim("-7");
    EXPECT_FALSE(ed.sldimCommitted());
    EXPECT_EQ(ed.sldimKeyPress('\r'), KeyResult::Consumed);
    EXPECT_EQ(wb.store.view.offset.coo[1], -7);
    EXPECT_EQ(slq.cell(1, 0), "-7");  // both grids redrawn
    EXPECT_EQ(ui.beeps, 0);

    // Set without keys, but Enter commits regardless of the flag. The text must be an integer as a
    // whole: the leading 5 is not accepted, and the offset stays -7.
    sldim.setEditorText("5abc");  // pasted
    ed.sldimKeyPress('\r');
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(wb.store.view.offset.coo[1], -7);
    EXPECT_EQ(sldim.cell(1, 2), "-7");
    EXPECT_EQ(sldim.editorText(), "-7");
}

TEST_F(LatticeEditorTest, SldimKeyRules)
{
    struct Case {
        char key;
        int row;  // Sldim row: 0 l, 1 n, 2 k1, 3 k2
        KeyResult result;
        int xdim, ydim;  // view afterwards (start: x = k1, y = n)
        int beeps;
    };
    // 'x' and 'y' in either case assign the row's coordinate to that axis. If the other axis
    // already has it, the two swap: 'Y' on k1, which is x, gives y = k1 and x = n. Choosing the
    // axis the coordinate already has changes nothing. Row 0 stands for l, so 'y' there sets ydim
    // to 31.
    const Case cases[] = {
        {'5', 3, KeyResult::Pass, 1, 0, 0},      {'-', 3, KeyResult::Pass, 1, 0, 0},
        {'+', 3, KeyResult::Pass, 1, 0, 0},      {'\b', 3, KeyResult::Pass, 1, 0, 0},
        {'\t', 3, KeyResult::Pass, 1, 0, 0},     {'x', 3, KeyResult::Consumed, 2, 0, 0},
        {'Y', 3, KeyResult::Consumed, 1, 2, 0},  {'Y', 2, KeyResult::Consumed, 0, 1, 0},
        {'X', 1, KeyResult::Consumed, 0, 1, 0},  {'X', 2, KeyResult::Consumed, 1, 0, 0},
        {'y', 0, KeyResult::Consumed, 1, 31, 0}, {'/', 3, KeyResult::Consumed, 1, 0, 1},
        {'i', 3, KeyResult::Consumed, 1, 0, 1},  {'\r', 3, KeyResult::Consumed, 1, 0, 0},
    };
    for (const auto& c : cases) {
        // A swap changes the shared view, so it is reset, or the next case would start from other
        // axes.
        wb.store.view = LatticeView{};
        ed.redrawGrids();
        go(sldim, 1, c.row);
        ui.beeps = 0;
        EXPECT_EQ(ed.sldimKeyPress(c.key), c.result) << c.key << " row " << c.row;
        EXPECT_EQ(wb.store.view.xdim, c.xdim) << c.key << " row " << c.row;
        EXPECT_EQ(wb.store.view.ydim, c.ydim) << c.key << " row " << c.row;
        EXPECT_EQ(ui.beeps, c.beeps) << c.key << " row " << c.row;
        if (c.result == KeyResult::Consumed) {
            EXPECT_TRUE(ed.sldimCommitted());
        }
        // Clears a pending entry left by a passed key, so that it cannot leak into the next case.
        ed.commitSldim();
    }
}

TEST_F(LatticeEditorTest, SldimSwapShowsInBothGrids)
{
    ed.redrawGrids();
    go(sldim, 1, 2);  // k1 = x
    ed.sldimKeyPress('Y');
    // Both headings change in one step, as n takes over the x axis that k1 gave up.
    EXPECT_EQ(sldim.cell(0, 2), "k1=-y");
    EXPECT_EQ(sldim.cell(0, 1), "n=x");
    EXPECT_EQ(slq.cell(0, 0), "-y=k1  x=n");
}

TEST_F(LatticeEditorTest, SldimPlusMinusStepTheOffset)
{
    ed.redrawGrids();
    go(sldim, 1, 0);  // l
    ed.sldimKeyPress('p');
    ed.sldimKeyPress('P');
    EXPECT_EQ(wb.store.view.offset.coo[31], 2);
    ed.sldimKeyPress('M');
    EXPECT_EQ(wb.store.view.offset.coo[31], 1);
    EXPECT_EQ(sldim.cell(1, 0), "1");
    typeSldim("2147483647");
    // The step starts from the editor text, not from the stored offset of 1: the typed number had
    // not been committed before this key.
    ed.sldimKeyPress('P');  // wraps, no undefined overflow
    // Written as a difference because 2147483648 does not fit into a 32-bit int, so the minimum
    // cannot be spelled as one int literal.
    EXPECT_EQ(wb.store.view.offset.coo[31], -2147483647 - 1);
    sldim.setEditorText("x1");
    ed.sldimKeyPress('P');
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(wb.store.view.offset.coo[31], -2147483647 - 1);
}

TEST_F(LatticeEditorTest, SldimCommitsPendingEntryOnSelectOrEnteringSlq)
{
    ed.redrawGrids();
    go(sldim, 1, 3);
    // Without a pending entry the cell is left alone. The calls that follow show three ways to
    // commit one: selecting a cell, entering the other grid and moving the mouse.
    ed.sldimSelectCell();  // nothing pending: the typed-free cell is not re-read
    EXPECT_EQ(wb.store.view.offset.coo[2], 0);
    typeSldim("4");
    ed.sldimSelectCell();
    EXPECT_EQ(wb.store.view.offset.coo[2], 4);
    typeSldim("9");
    ed.slqEnter();
    EXPECT_EQ(wb.store.view.offset.coo[2], 9);
    typeSldim("11");
    ed.sldimMouseMove(3, 3);
    EXPECT_EQ(wb.store.view.offset.coo[2], 11);
}

TEST_F(LatticeEditorTest, PageShowCommitsTheOffsetWithoutRebuildingTheCaption)
{
    go(sldim, 1, 2);
    // No key was sent, so this also shows that showing the page commits the text without looking
    // at the pending flag.
    sldim.setEditorText("3");
    const std::size_t captions = ui.captions.size();
    ed.pageShow();
    EXPECT_EQ(wb.store.view.offset.coo[1], 3);
    EXPECT_EQ(slq.cell(1, 0), "3");
    EXPECT_EQ(ui.captions.size(), captions);
    ed.redrawAll();
    EXPECT_EQ(ui.captions.size(), captions + 1);
}

}  // namespace
}  // namespace zem

namespace zem {
namespace {

// A grid that, like the window's, takes its body texts from the presenter
// and counts the body cells written to it.
class ServedGrid : public MemoryGrid {
public:
    using MemoryGrid::MemoryGrid;
    // Returning true tells the presenter that the grid fetches its body texts itself, so it need
    // not write them.
    bool setBodyText(std::function<std::string(int, int)> text) override
    {
        m_body = std::move(text);
        return true;
    }
    std::string cell(int col, int row) const override
    {
        // Headings still come from memory, as they are written like in an ordinary grid. Until a
        // callback is set, the body does too.
        if (m_body && col >= fixedCols() && row >= fixedRows())
            return m_body(col, row);
        return MemoryGrid::cell(col, row);
    }
    void setCell(int col, int row, const std::string& text) override
    {
        // Counts the write but still stores it. Once a callback is set, cell() no longer shows
        // that stored text, so a needless write would go unseen without the counter.
        if (col >= fixedCols() && row >= fixedRows())
            ++bodyWrites;
        MemoryGrid::setCell(col, row, text);
    }
    int bodyWrites = 0;

private:
    std::function<std::string(int, int)> m_body;
};

TEST(LatticeEditorServed, AGridServedByThePresenterShowsWhatAWrittenOneShows)
{
    test::ScriptedUi ui;
    Workbench wb{ui};
    wb.store.map.set_point(at(0, -5, 3), cotyp(1, 2, 0, 1));
    wb.store.map.set_point(at(0, -3, 4), cotyp(0, 1, -2, 1));
    wb.store.map.set_point(at(2, 1, 0), cotyp(7));
    wb.store.map.set_point(at(1, -4, 3, 2), cotyp(5));
    test::FakeGrid sldimW, sldimS;
    test::FakeGrid written{7, 6};
    ServedGrid served{7, 6};
    // Both editors share one workbench, so they see the same view and points and can differ only
    // in how the texts reach their grids.
    LatticeEditor eager{wb, sldimW, written};
    LatticeEditor lazy{wb, sldimS, served};
    const struct {
        int xdim, ydim;
        std::int32_t ox, oy, l;
    } views[] = {{1, 2, -5, 3, 0}, {1, 0, -2, 0, 0}, {0, 1, 0, -5, 2}, {1, 1, -5, -5, 0}};
    for (const auto& v : views) {
        wb.store.view.xdim = v.xdim;
        wb.store.view.ydim = v.ydim;
        wb.store.view.offset = Lk{};
        wb.store.view.offset.coo[v.xdim] = v.ox;
        // Written after the x offset, so it wins when both axes name the same coordinate. The last
        // view does that with equal offsets of -5.
        wb.store.view.offset.coo[v.ydim] = v.oy;
        wb.store.view.offset.coo[31] = v.l;
        served.setCurrent(2, 3);
        written.setCurrent(2, 3);
        // Reset before the redraw, so the check covers this view alone.
        served.bodyWrites = 0;
        eager.redrawGrids();
        lazy.redrawGrids();
        EXPECT_EQ(served.bodyWrites, 0) << "a served grid gets no body cells written";
        for (int c = 0; c < written.colCount(); ++c)
            for (int r = 0; r < written.rowCount(); ++r)
                EXPECT_EQ(served.cell(c, r), written.cell(c, r)) << v.xdim << v.ydim << " at " << c << "," << r;
        EXPECT_EQ(served.editorText(), written.editorText());
    }

    // A commit shows at once in the served cell.
    served.setCurrent(1, 1);
    served.setEditorText("3/9");
    // Called directly, without a key: it reads the editor whatever the flag says. 3/9 is stored as
    // 1/3, and the served cell has it without a redraw, since its text is asked for when read.
    lazy.commitSlq();
    EXPECT_EQ(served.cell(1, 1), "1/3");
    EXPECT_EQ(wb.store.map.get_point(lazy.cellKey(1, 1)).to_text(), "1/3");
}

}  // namespace
}  // namespace zem
