/*
 * Exercises the presenter of the Algadd table page by playing the part of its grid: the tests move
 * the cursor, press keys, put text into the editor and call the menu commands. Input runs from the
 * editor text through a commit into wb.aat.tables, and the presenter then writes the accepted or
 * restored value back to the cell. Entry i of the current table sits in grid column i + 1, and
 * wb.aat.aanr names the table that is shown. Code that changes entries directly has to call
 * page.fill() before the grid shows them. Answers to input boxes are queued in ui.inputs before a
 * command runs.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/algadd/algadd_tables.h"
#include "core/app/workbench.h"
#include "core/views/algadd_page.h"
#include "support/fake_grid.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

using P = AlgaddPagePresenter;

struct FakeView : AlgaddPageView {
    bool menuVisible = false;
    std::string menuCaption;
    std::string selectCaption;
    // Counts calls instead of keeping a flag, so a test can check that one action gave the focus
    // back once more.
    int focus = 0;
    void setTableMenuVisible(bool v) override { menuVisible = v; }
    void setTableMenuCaption(const std::string& c) override { menuCaption = c; }
    void setSelectButtonCaption(const std::string& c) override { selectCaption = c; }
    void focusGrid() override { ++focus; }
};

class AlgaddPage : public ::testing::Test {
protected:
    // The members below are already built when this body runs. setup() comes before onShow(), so
    // each test starts with a grid that is laid out and filled.
    AlgaddPage()
    {
        page.setup();
        page.onShow();
    }

    test::ScriptedUi ui;
    Workbench wb{ui};
    test::FakeGrid grid;
    FakeView view;
    // Declared after wb, grid and view because it is built from them, and members are initialised
    // in declaration order.
    P page{wb, grid, view};

    // With t left out, the table is looked up at each call. After a table switch the same entry(i)
    // therefore refers to a different table.
    AlgaddEntry& entry(int i, int t = -1) { return wb.aat.tables[t < 0 ? wb.aat.aanr : t][i]; }
    // Put the cursor on (col, row) the way the grid does: its editor shows the cell.
    void go(int col, int row)
    {
        // The selection event has to come first: at that moment the grid still holds the old
        // position and the old editor text, which is what the presenter commits. Moving the cursor
        // or replacing the text earlier would commit the wrong cell or lose the input.
        page.onSelectCell(col, row);
        grid.setCurrent(col, row);
        grid.setEditorText(grid.cell(col, row));
    }
    // Type text into the current cell's editor (every character allowed).
    void type(const std::string& text)
    {
        // Sending each character through keyPress lets the presenter know that something was
        // typed. Tests that call setEditorText alone imitate a paste, which passes by the key
        // filter.
        for (char ch : text)
            ASSERT_EQ(page.keyPress(ch), KeyResult::Pass) << ch;
        grid.setEditorText(text);
    }
    void nonEmpty(int t, int i = 0) { wb.aat.tables[t][i].p = cotyp(1); }
};

TEST_F(AlgaddPage, SetupAndFill)
{
    // 256 entries plus the label column give 257. The rows are the heading, p, ldest, l, dn and
    // dk1 to dk30, so 5 + 30 = 35.
    EXPECT_EQ(grid.colCount(), 257);
    EXPECT_EQ(grid.rowCount(), 35);
    EXPECT_EQ(grid.fixedCols(), 1);
    EXPECT_EQ(grid.fixedRows(), 1);
    const std::pair<std::pair<int, int>, const char*> cells[] = {
        {{0, 0}, "0=aanr"}, {{1, 0}, "0"},  {{256, 0}, "255"}, {{0, 1}, "p"},     {{0, 2}, "ldest"},
        {{0, 3}, "l"},      {{0, 4}, "dn"}, {{0, 5}, "dk1"},   {{0, 34}, "dk30"}, {{7, 1}, "0"},
        {{7, 2}, "0"},      {{7, 4}, "1"},  {{7, 5}, "0"}};
    for (const auto& [at, text] : cells)
        EXPECT_EQ(grid.cell(at.first, at.second), text) << at.first << "," << at.second;

    // Entry 9 belongs to column 10. Step offset and dk values sit in row index + 4, so coo[30]
    // appears in row 34, while l has row 3 to itself.
    AlgaddEntry& e = entry(9);
    e.p = cotyp(3, 4, -2, 1);
    e.ldest = -7;
    e.coo[LkIndexL] = 4;
    e.coo[30] = 11;
    page.fill();
    EXPECT_EQ(grid.cell(10, 1), "3/4-2i");
    EXPECT_EQ(grid.cell(10, 2), "-7");
    EXPECT_EQ(grid.cell(10, 3), "4");
    EXPECT_EQ(grid.cell(10, 34), "11");
    EXPECT_GE(view.focus, 1);
}

TEST_F(AlgaddPage, TypingIntoPOfColumnFiveUsesFiveEntries)
{
    go(5, P::RowP);
    type("1");
    go(6, P::RowP);
    // The used count reaches up to the last non-empty entry, so one weight in entry 4 gives 5
    // although entries 0 to 3 are still at their defaults.
    EXPECT_EQ(wb.aat.aa_used_entries(0), 5);
    EXPECT_EQ(entry(4).p, cotyp(1));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(entry(i), wb.aat.default_entry);
}

TEST_F(AlgaddPage, TypingZeroKeepsAnEntryEmpty)
{
    go(3, P::RowP);
    // The commit stores a p of 0, which equals the default, so the entry still counts as empty.
    type("0");
    go(4, P::RowP);
    EXPECT_EQ(wb.aat.aa_used_entries(0), 0);
}

TEST_F(AlgaddPage, CommitRulesPerRow)
{
    struct Case {
        int row;
        const char* typed;
        const char* shown;  // cell after the commit
        bool beep;
    };
    const Case cases[] = {
        {P::RowP, "1/2-i", "1/2-1i", false},
        {P::RowP, "2I", "0", true},
        {P::RowP, "abc", "0", true},
        {P::RowLdest, "-12", "-12", false},
        {P::RowLdest, "abc", "0", true},
        {P::RowLdest, "5abc", "0", true},
        {P::RowLdest, "+3", "3", false},
        {3, "2147483648", "0", true},
        {5, "-2147483648", "-2147483648", false},
        {34, "9", "9", false},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty table, since a value stored by the case before would
        // change what a rejected text falls back to.
        wb.aat.aa_reset_table(0);
        page.fill();
        go(2, c.row);
        // Read after go(), because the beep counter runs on across cases and only the commit below
        // should be measured.
        const int beeps = ui.beeps;
        grid.setEditorText(c.typed);
        go(3, c.row);
        EXPECT_EQ(grid.cell(2, c.row), c.shown) << c.typed;
        EXPECT_EQ(ui.beeps - beeps, c.beep ? 1 : 0) << c.typed;
    }
    // The last case wrote to row 34, so the value must have reached coo[30] and not only the cell.
    EXPECT_EQ(entry(1).coo[30], 9);
}

TEST_F(AlgaddPage, RejectedTextRestoresTheOldValue)
{
    // A starting value other than the default shows that the cell is restored from the entry and
    // not simply reset to 0.
    entry(0).ldest = 6;
    page.fill();
    go(1, P::RowLdest);
    grid.setEditorText("abc");  // pasted: letters cannot be typed
    go(2, P::RowLdest);
    EXPECT_EQ(entry(0).ldest, 6);
    EXPECT_EQ(grid.cell(1, P::RowLdest), "6");
}

TEST_F(AlgaddPage, StepOffsetRowOnlyBeeps)
{
    go(4, P::RowDn);
    // The keys that step, commit or move in other rows are refused here as well, so the step
    // offset keeps its default of 1.
    for (int key : std::initializer_list<int>{'5', 'P', 'M', P::KeyEnter, P::KeyTab}) {
        const int beeps = ui.beeps;
        EXPECT_EQ(page.keyPress(key), KeyResult::Consumed);
        EXPECT_EQ(ui.beeps, beeps + 1);
    }
    EXPECT_EQ(entry(3).coo[0], 1);
    EXPECT_EQ(grid.cell(4, P::RowDn), "1");
    // Text that got into the editor another way (a paste) is not stored.
    grid.setEditorText("5");
    go(5, P::RowDn);
    EXPECT_EQ(entry(3).coo[0], 1);
    EXPECT_EQ(grid.cell(4, P::RowDn), "1");
}

TEST_F(AlgaddPage, AllowedKeysGoToTheEditor)
{
    go(2, P::RowLdest);
    for (int key :
         std::initializer_list<int>{'0', '9', '/', 'i', 'I', 'e', 'E', '+', '-', '.', P::KeyTab, P::KeyBackspace})
        EXPECT_EQ(page.keyPress(key), KeyResult::Pass) << key;
    EXPECT_EQ(ui.beeps, 0);
    // Each refused key is consumed with one beep, so it never gets into the editor text.
    for (int key : {'x', 'Z', ' ', ','}) {
        const int beeps = ui.beeps;
        EXPECT_EQ(page.keyPress(key), KeyResult::Consumed) << key;
        EXPECT_EQ(ui.beeps, beeps + 1) << key;
    }
}

TEST_F(AlgaddPage, PlusAndMinusKeysStepTheCell)
{
    entry(0).p = cotyp(ratyp(1, 2), ratyp(1));
    entry(0).ldest = 4;
    page.fill();
    go(1, P::RowP);
    // P adds 1 to the real part and leaves the imaginary part alone: 1/2+1i becomes 3/2+1i. The
    // key works in either case, and the two M presses below take ldest from 4 to 2.
    EXPECT_EQ(page.keyPress('p'), KeyResult::Consumed);
    EXPECT_EQ(entry(0).p, cotyp(3, 2, 1, 1));
    EXPECT_EQ(grid.cell(1, P::RowP), "3/2+1i");
    go(1, P::RowLdest);
    EXPECT_EQ(page.keyPress('M'), KeyResult::Consumed);
    EXPECT_EQ(page.keyPress('m'), KeyResult::Consumed);
    EXPECT_EQ(entry(0).ldest, 2);
    EXPECT_EQ(grid.cell(1, P::RowLdest), "2");

    // Beyond 32 bits the commit rejects the stepped text.
    entry(1).coo[1] = std::numeric_limits<std::int32_t>::max();
    page.fill();
    go(2, 5);
    // Stepping puts 2147483648 into the editor and commits it like typed text, so the range check
    // of the commit is what stops it.
    int beeps = ui.beeps;
    page.keyPress('P');
    EXPECT_EQ(entry(1).coo[1], std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ui.beeps, beeps + 1);

    // Not an integer: reported, nothing committed.
    grid.setEditorText("x1");
    page.keyPress('P');
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(entry(1).coo[1], std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(grid.editorText(), "x1");

    // Not a quantity: the commit beeps and shows the old p.
    go(2, P::RowP);
    grid.setEditorText("zz");
    // Read again after go(), because leaving the cell with x1 in the editor can beep too.
    beeps = ui.beeps;
    page.keyPress('P');
    EXPECT_EQ(ui.beeps, beeps + 1);
    EXPECT_EQ(grid.cell(2, P::RowP), "0");
}

TEST_F(AlgaddPage, FloatingPStaysFloatingThroughTheCell)
{
    // The cell shows a floating 2.0 as 2; passing over it or stepping it must
    // not turn the weight exact.
    struct Case {
        const char* name;
        int key;  // 0: only move on
        double after;
    };
    // The editor text 2 alone would read as an exact number, so an unchanged cell must keep the
    // type of its stored value. The stepped cases give 2.0 + 1 = 3.0 and 2.0 - 1 = 1.0, and the
    // move afterwards commits the cell once more, which must not make it exact either.
    for (const Case& c :
         {Case{"move on", 0, 2.0}, Case{"Enter", P::KeyEnter, 2.0}, Case{"P", 'P', 3.0}, Case{"M", 'm', 1.0}}) {
        entry(0).p = cotyp(ratyp(2.0));
        page.fill();
        go(1, 1);
        ASSERT_EQ(grid.editorText(), "2");
        if (c.key != 0)
            page.keyPress(c.key);
        go(2, 1);
        EXPECT_FALSE(entry(0).p.re().isrational()) << c.name;
        EXPECT_EQ(entry(0).p.qre(), c.after) << c.name;
    }
    // A typed text is read as typed: the same digits make an exact p.
    entry(0).p = cotyp(ratyp(2.0));
    page.fill();
    go(1, 1);
    type("3");
    go(2, 1);
    EXPECT_EQ(entry(0).p, cotyp(3));
    EXPECT_TRUE(entry(0).p.re().isrational());
    EXPECT_EQ(ui.beeps, 0);
}

TEST_F(AlgaddPage, EnterCommits)
{
    go(8, P::RowLdest);
    type("42");
    // Enter stores the value while the cursor stays where it is; no move to another cell is
    // needed.
    EXPECT_EQ(page.keyPress(P::KeyEnter), KeyResult::Consumed);
    EXPECT_EQ(entry(7).ldest, 42);
}

TEST_F(AlgaddPage, QAndWWrapAroundAndWriteTheParameter)
{
    // Table 15 gets a weight in entry 2, so column 3 shows 1 only if the grid was refilled from
    // the new table.
    nonEmpty(15, 2);
    go(3, P::RowP);
    // Q goes one table down and W one up, both in a ring of 16: from 0 down to 15 and from 15 up
    // to 0. Each switch also writes the parameter and the menu hint, so these must change together
    // with aanr.
    page.keyPress('q');
    EXPECT_EQ(wb.aat.aanr, 15);
    EXPECT_EQ(wb.cpar.kmi("Algadd_DefaultTableIndex"), 15);
    EXPECT_EQ(ui.menuCaptions[MenuItem::AlgaddHint], "A:15");
    EXPECT_EQ(grid.cell(0, 0), "15=aanr");
    EXPECT_EQ(grid.cell(3, P::RowP), "1");
    page.keyPress('W');
    EXPECT_EQ(wb.aat.aanr, 0);
    EXPECT_EQ(wb.cpar.kmi("Algadd_DefaultTableIndex"), 0);
    EXPECT_EQ(ui.menuCaptions[MenuItem::AlgaddHint], "A:0");
    EXPECT_EQ(grid.cell(3, P::RowP), "0");
    page.keyPress('Q');
    page.keyPress('Q');
    EXPECT_EQ(wb.aat.aanr, 14);
}

TEST_F(AlgaddPage, FirstMouseMoveAfterTypingCommits)
{
    go(2, P::RowLdest);
    // This move must not be remembered as a position, because the next one at the same spot has to
    // commit the 7.
    page.onMouseMove(10, 10);  // nothing typed yet
    type("7");
    page.onMouseMove(10, 10);
    EXPECT_EQ(entry(1).ldest, 7);
    // Typed again without a key event reaching the presenter: no commit.
    grid.setEditorText("8");
    // With no key typed since the last commit, a move does nothing, and its position is not
    // remembered either.
    page.onMouseMove(11, 10);
    EXPECT_EQ(entry(1).ldest, 7);
    // After a key the same position does not count as a move.
    type("9");
    // The move is compared with the position of the last commit, 10,10, and not with the last one
    // seen, 11,10. Being ignored does not clear the typed state, so the next move to 12,10 still
    // commits the 9.
    page.onMouseMove(10, 10);
    EXPECT_EQ(entry(1).ldest, 7);
    page.onMouseMove(12, 10);
    EXPECT_EQ(entry(1).ldest, 9);
}

TEST_F(AlgaddPage, RightClickShowsTheMenuAndEscHidesIt)
{
    nonEmpty(0);
    nonEmpty(3, 200);
    // Only tables 0 and 3 hold entries. The first range ends at the last non-empty table, so it
    // counts tables 1 and 2 in 0..3; over all 16 tables 14 are empty.
    wb.aat.aanr = 3;
    page.onRightMouseDown();
    EXPECT_TRUE(view.menuVisible);
    EXPECT_EQ(view.menuCaption, " Table 3   ( 2 empty in 0..3 ,    14 empty in 0..15 ) ");
    EXPECT_EQ(view.selectCaption, "Select p (curr.: 0...255)");
    const int focus = view.focus;
    EXPECT_EQ(page.keyPress(P::KeyEsc), KeyResult::Consumed);
    EXPECT_FALSE(view.menuVisible);
    EXPECT_EQ(view.focus, focus + 1);

    wb.aat.aa_reset_table(0);
    wb.aat.aa_reset_table(3);
    // With every table empty the first range still covers table 0, giving 1 empty in 0..0.
    page.onRightMouseDown();
    EXPECT_EQ(view.menuCaption, " Table 3   ( 1 empty in 0..0 ,    16 empty in 0..15 ) ");
    // Refilling the page also closes the menu, without Esc.
    page.fill();
    EXPECT_FALSE(view.menuVisible);
}

TEST_F(AlgaddPage, RenumberEntriesDropsZeroWeights)
{
    entry(0).p = cotyp(1);
    // Counts as non-empty because a coordinate differs from the default, but with a weight of 0 it
    // is still dropped. Entry 5 therefore moves up to place 1.
    entry(2).coo[5] = 3;  // p 0 but not empty
    entry(5).p = cotyp(2);
    page.renumberEntries();
    EXPECT_EQ(entry(0).p, cotyp(1));
    EXPECT_EQ(entry(1).p, cotyp(2));
    EXPECT_EQ(wb.aat.aa_used_entries(0), 2);
    EXPECT_EQ(grid.cell(2, P::RowP), "2");
}

TEST_F(AlgaddPage, EntryCommands)
{
    // Weights 1 to 4 in entries 0 to 3 make every shift visible; the cursor then selects entry 1
    // with weight 2.
    for (int i = 0; i < 4; ++i)
        entry(i).p = cotyp(i + 1);
    go(2, P::RowP);  // entry 1
    ui.inputs.push_back("9");
    page.copyEntry();
    EXPECT_EQ(ui.shownInputs.back().caption, "Copy Algadd Entry");
    EXPECT_EQ(ui.shownInputs.back().prompt,
              "To copy current Algadd entry 1\nto Algadd entry i\n\nenter integer i  [0<=i<=255]");
    EXPECT_EQ(ui.shownInputs.back().preset, "1");
    EXPECT_EQ(entry(9).p, cotyp(2));

    // Everything from entry 1 on moves up by one: weight 2 goes to entry 2 and the copy in entry 9
    // to entry 10. The freed entry gets the defaults.
    page.insertEntry();  // entry 255 empty: no question
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(entry(1), wb.aat.default_entry);
    EXPECT_EQ(entry(2).p, cotyp(2));
    EXPECT_EQ(entry(10).p, cotyp(2));

    // Undoes the insertion by moving the later entries back down.
    page.removeEntry();
    EXPECT_EQ(entry(1).p, cotyp(2));
    EXPECT_EQ(entry(9).p, cotyp(2));

    // Erasing resets the entry in place, so unlike removal nothing moves; weight 3 is still in
    // entry 2 below.
    page.eraseEntry();
    EXPECT_EQ(entry(1), wb.aat.default_entry);

    // A used last entry would be pushed out by an insertion, so the command has to ask first. With
    // nothing queued in ui.answers the reply is No, and the table stays as it was.
    entry(255).p = cotyp(7);
    page.insertEntry();  // No
    EXPECT_EQ(ui.lastMessage(), "Insertion will cause deletion\nof last nonempty entry 255\nDo you want to proceed?");
    EXPECT_EQ(entry(255).p, cotyp(7));
    EXPECT_EQ(entry(2).p, cotyp(3));
    ui.answers.push_back(MsgAnswer::Yes);
    page.insertEntry();
    EXPECT_EQ(entry(255), wb.aat.default_entry);
    EXPECT_EQ(entry(3).p, cotyp(3));

    go(256, P::RowP);
    entry(255).p = cotyp(5);
    entry(254).p = cotyp(4);
    // Nothing follows the last entry, so removing it only resets it, and entry 254 must not be
    // touched.
    page.removeEntry();
    EXPECT_EQ(entry(255), wb.aat.default_entry);
    EXPECT_EQ(entry(254).p, cotyp(4));
}

TEST_F(AlgaddPage, TableCommands)
{
    // Table t gets its weight in entry t, so its used count is t + 1. These counts identify the
    // tables while they are moved around below.
    for (int t = 0; t < 4; ++t)
        nonEmpty(t, t);
    wb.aat.aanr = 1;
    ui.inputs.push_back("12");
    page.copyTable();
    EXPECT_EQ(ui.shownInputs.back().caption, "Copy Algadd Table");
    EXPECT_EQ(ui.shownInputs.back().prompt,
              "To copy current Algadd table 1\nto Algadd table index i\nand then change Algadd table index to "
              "i\nenter integer i  [0<=i<=15]");
    // Copying also switches to the target table and stores the new index in the parameter.
    EXPECT_EQ(wb.aat.aanr, 12);
    EXPECT_EQ(wb.cpar.kmi("Algadd_DefaultTableIndex"), 12);
    EXPECT_EQ(wb.aat.tables[12], wb.aat.tables[1]);

    wb.aat.aanr = 2;
    // Tables from 2 on move up by one, and aanr stays at 2, which is now the new empty table.
    page.insertTable();  // table 15 empty
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(wb.aat.aa_used_entries(2), 0);
    EXPECT_EQ(wb.aat.aa_used_entries(3), 3);   // old table 2
    EXPECT_EQ(wb.aat.aa_used_entries(4), 4);   // old table 3
    EXPECT_EQ(wb.aat.aa_used_entries(13), 2);  // old 12

    page.removeTable();
    EXPECT_EQ(wb.aat.aa_used_entries(2), 3);
    EXPECT_EQ(wb.aat.aa_used_entries(12), 2);
    EXPECT_EQ(wb.aat.aa_used_entries(15), 0);

    // A weight in entry 5 makes the used count of table 15 equal to 6 and forces the question.
    nonEmpty(15, 5);
    page.insertTable();  // No
    EXPECT_EQ(ui.lastMessage(), "Insertion will cause deletion\nof last nonempty table 15\nDo you want to proceed?");
    EXPECT_EQ(wb.aat.aa_used_entries(15), 6);
    EXPECT_EQ(wb.aat.aa_used_entries(2), 3);
    ui.answers.push_back(MsgAnswer::Yes);
    // After Yes the old table 14, which is empty, takes the place of table 15.
    page.insertTable();
    EXPECT_EQ(wb.aat.aa_used_entries(15), 0);  // lost
    EXPECT_EQ(wb.aat.aa_used_entries(3), 3);

    nonEmpty(2, 9);
    page.eraseTable();
    EXPECT_EQ(wb.aat.aa_used_entries(2), 0);

    // Non-empty tables now 0, 1, 3, 4, 13: they close up at the front.
    page.renumberTables();
    std::vector<int> used;
    for (int t = 0; t < Algadd_TableCount; ++t)
        used.push_back(wb.aat.aa_used_entries(t));
    EXPECT_EQ(used, (std::vector<int>{1, 2, 3, 4, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Renumbering moves table contents but leaves the selected index alone, so the page now shows
    // the former table 3.
    EXPECT_EQ(wb.aat.aanr, 2);

    // nullopt stands for a cancelled input box: the index must stay as it was.
    ui.inputs.push_back(std::nullopt);
    page.chooseTableNumber();
    EXPECT_EQ(ui.shownInputs.back().caption, "Algadd Nr.");
    EXPECT_EQ(ui.shownInputs.back().prompt, "To choose Algadd table index\nenter integer i  [0<=i<=15]");
    EXPECT_EQ(wb.aat.aanr, 2);
    ui.inputs.push_back("7");
    page.chooseTableNumber();
    EXPECT_EQ(wb.aat.aanr, 7);
    EXPECT_EQ(wb.cpar.kmi("Algadd_DefaultTableIndex"), 7);
    EXPECT_EQ(grid.cell(0, 0), "7=aanr");
}

TEST_F(AlgaddPage, RenumberTablesCompactsOnDemand)
{
    entry(4, 5).coo[3] = 1;  // table 5 holds only a zero-weight entry
    nonEmpty(9);
    // With this parameter set, entries of weight 0 are dropped before the tables close up. Table 5
    // then counts as empty and table 9 moves to index 0; otherwise table 5 would be kept as a used
    // table.
    wb.cpar.setkmi_1("Algadd_del_p0_entries", 1);
    page.renumberTables();
    EXPECT_EQ(wb.aat.aa_used_entries(0), 1);
    EXPECT_EQ(wb.aat.aa_used_entries(1), 0);
}

TEST_F(AlgaddPage, MultiplyAllSkipsUnitMagnitudesExactly)
{
    // The magnitudes of 1, -1 and i are exactly 1, so these are skipped. Only 1/2 is multiplied,
    // and 1/2 * 2 = 1.
    entry(0).p = cotyp(1);
    entry(1).p = cotyp(-1);
    entry(2).p = cotyp(ratyp(0), ratyp(1));
    entry(3).p = cotyp(ratyp(1, 2));
    ui.inputs.push_back("2");
    page.multiplyAllNotUnit();
    EXPECT_EQ(ui.shownInputs.back().caption, "Multiply all p");
    EXPECT_EQ(ui.shownInputs.back().prompt,
              "To multiply all p with |p|!=1\n of Algadd 0\n by a number c\nenter (complex rational)  c");
    EXPECT_EQ(ui.shownInputs.back().preset, "");
    EXPECT_EQ(entry(0).p, cotyp(1));
    EXPECT_EQ(entry(1).p, cotyp(-1));
    EXPECT_EQ(entry(2).p, cotyp(ratyp(0), ratyp(1)));
    EXPECT_EQ(entry(3).p, cotyp(1));
    EXPECT_EQ(wb.aat.aa_used_entries(0), 4);

    // multiplyAll has no such exception, so -1 becomes -1/3.
    ui.inputs.push_back("1/3");
    page.multiplyAll();
    EXPECT_EQ(ui.shownInputs.back().prompt,
              "To multiply all p of Algadd 0\n by a number c\nenter (complex rational)  c");
    EXPECT_EQ(entry(1).p, cotyp(ratyp(-1, 3)));
    EXPECT_EQ(wb.aat.aa_used_entries(0), 4);  // empty entries stay empty
}

TEST_F(AlgaddPage, MultiplyThatOverflowsLeavesTheTableUnchanged)
{
    // An infinite weight would make every later run store infinite quantities
    // without any floating error to stop it.
    struct Case {
        const char* name;
        void (P::*command)();
        const char* caption;
    };
    for (const Case& c :
         {Case{"all", &P::multiplyAll, "Multiply all p"}, Case{"all |p|!=1", &P::multiplyAllNotUnit, "Multiply all p"},
          Case{"selected", &P::multiplySelected, "Multiply selected p"}}) {
        wb.aat.aa_reset_table(0);
        // 1/2 * 10 = 5 would be fine, but 1e308 * 10 overflows in the next entry. Since entry 0
        // must keep 1/2, all products have to be known to be finite before any is stored. Neither
        // magnitude is 1, so both weights take part in each of the three commands.
        entry(0).p = cotyp(ratyp(1, 2));
        entry(1).p = cotyp(ratyp(1e308));
        // The selection covers the whole table, so multiplySelected meets the same overflow.
        wb.aat.imm_selected_p = {0, 255};
        const std::size_t shown = ui.messages.size();
        ui.inputs.push_back("10");
        (page.*c.command)();
        EXPECT_EQ(entry(0).p, cotyp(ratyp(1, 2))) << c.name;
        EXPECT_EQ(entry(1).p.qre(), 1e308) << c.name;
        ASSERT_EQ(ui.messages.size(), shown + 1) << c.name;
        EXPECT_EQ(ui.lastMessage(), std::string(c.caption) +
                                        ": floating point overflow\nwhen multiplying p of entry 1 of Algadd 0:\n"
                                        "nothing changed")
            << c.name;
    }
    // A product that stays finite is made as before.
    ui.inputs.push_back("1/10");
    page.multiplyAll();
    EXPECT_EQ(entry(0).p, cotyp(ratyp(1, 20)));
    // The product of two rounded doubles may be off in the last digits, so this allows a few units
    // of error, unlike the exact check of entry 0.
    EXPECT_DOUBLE_EQ(entry(1).p.qre(), 1e307);
}

TEST_F(AlgaddPage, SelectionOfEntries)
{
    struct Case {
        const char* input;
        int min, max;
        bool message;
    };
    wb.shell.setWl(3);
    // The lower limit is raised to 0 and the upper one cut to 255. The order is tested on the
    // numbers as entered: 7,3 is refused and keeps the old selection, while 300,400 passes and
    // becomes 300...255, a selection with no entries in it.
    for (const Case& c : {Case{"-5,300", 0, 255, false}, Case{"7,3", 0, 255, true}, Case{"10,20", 10, 20, false},
                          Case{"300,400", 300, 255, false}}) {
        const std::size_t shown = ui.messages.size();
        ui.inputs.push_back(c.input);
        page.selectP();
        EXPECT_EQ(wb.aat.imm_selected_p.min, c.min) << c.input;
        EXPECT_EQ(wb.aat.imm_selected_p.max, c.max) << c.input;
        EXPECT_EQ(ui.messages.size() - shown, c.message ? 1u : 0u) << c.input;
        if (c.message) {
            EXPECT_EQ(ui.lastMessage(), "Selection ignored because min>max");
        }
    }
    EXPECT_EQ(ui.shownInputs.back().caption, "Select p");
    EXPECT_EQ(ui.shownInputs.back().preset, "");
    EXPECT_EQ(view.selectCaption, "Select p (curr.: 300...255)");

    // With every weight at 3, a change by the empty selection would show up in any entry.
    for (int i = 0; i < 256; ++i)
        entry(i).p = cotyp(3);
    ui.inputs.push_back("2");
    page.multiplySelected();
    EXPECT_EQ(ui.shownInputs.back().prompt,
              "All p of entries 300...255 are selected.\nTo multiply the selected p of Algadd 0\n by a number "
              "c\nenter (complex rational)  c");
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(entry(i).p, cotyp(3));

    // Two ranges at opposite ends check that both limits are inclusive: 254 and 255 go from 3 to
    // 6, 0 and 1 are set to 1/2, and the neighbours 2 and 253 keep 3.
    wb.aat.imm_selected_p = {254, 255};
    ui.inputs.push_back("2");
    page.multiplySelected();
    ui.inputs.push_back("1/2");
    wb.aat.imm_selected_p = {0, 1};
    page.setSelected();
    EXPECT_EQ(ui.shownInputs.back().caption, "Set selected p");
    EXPECT_EQ(ui.shownInputs.back().prompt,
              "All p of entries 0...1 are selected.\nTo set the selected p of Algadd 0\n to a number c\nenter "
              "(complex rational)  c");
    EXPECT_EQ(entry(0).p, cotyp(ratyp(1, 2)));
    EXPECT_EQ(entry(1).p, cotyp(ratyp(1, 2)));
    EXPECT_EQ(entry(2).p, cotyp(3));
    EXPECT_EQ(entry(253).p, cotyp(3));
    EXPECT_EQ(entry(254).p, cotyp(6));
    EXPECT_EQ(entry(255).p, cotyp(6));
}

TEST_F(AlgaddPage, PageRefreshHookFollowsTheActivePage)
{
    // This writes only to the table, so the cell can show 1 only after the hook has refilled the
    // grid.
    nonEmpty(0);
    EXPECT_TRUE(wb.algadd_page_refill);
    ui.page = 0;
    wb.algadd_page_refill();  // the presenter refills whenever it is asked
    EXPECT_EQ(grid.cell(1, P::RowP), "1");
}

}  // namespace
}  // namespace zem
