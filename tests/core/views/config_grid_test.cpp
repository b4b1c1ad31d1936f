/*
 * Drives the presenter of a parameter grid against a fake grid and a scripted UI, and checks how
 * edited text reaches the workbench's parameter map. Keys go to the presenter first; a passed key
 * changes the editor text, and a later take-over parses that text, clamps it to the parameter's
 * range, writes the result to map, cell and editor, and fires the apply hook. The synced flag
 * joins the two stages: an entry key clears it, a fill or take-over sets it again. The fixture
 * swaps the hook for a counter, so tests see both the stored value and the number of applications.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/app/workbench.h"
#include "core/views/config_grid.h"
#include "support/fake_grid.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

struct ConfigGrid : ::testing::Test {
    test::ScriptedUi ui;
    Workbench wb{ui};
    test::FakeGrid grid;
    ConfigGridPresenter cfg{wb, grid};
    int applied = 0;

    void SetUp() override
    {
        cfg.setup();
        cfg.fill();
        // Replaces the workbench's own hook, so the real ApplyParameters does not run in tests
        // that use this fixture's workbench. A fill does not fire the hook, which keeps the
        // counter at 0 until the first take-over.
        wb.cpar.apply_hook = [this] { ++applied; };
    }

    int rowOf(const std::string& keyword) const
    {
        for (int r = 1; r < grid.rowCount(); ++r)
            if (grid.cell(2, r) == keyword)
                return r;
        return -1;
    }
    // Put the cursor on the value cell of a parameter, the editor showing it.
    void select(const std::string& keyword)
    {
        const int r = rowOf(keyword);
        // A fatal assertion leaves just this helper, not the calling test. An unknown keyword
        // gives -1 here, and the test then goes on with the cursor where it was.
        ASSERT_GT(r, 0) << keyword;
        grid.setCurrent(4, r);
        grid.setEditorText(grid.cell(4, r));
    }
    // Keys as the user types them: those the presenter passes go into the editor.
    void type(const std::string& keys)
    {
        for (char k : keys) {
            // Enter, the step keys and rejected keys come back as Consumed and must not reach the
            // text. Tab is passed on but adds no character, so it is left out here.
            if (cfg.keyPress(k) == KeyResult::Pass && k != '\t') {
                std::string t = grid.editorText();
                if (k == '\b') {
                    if (!t.empty())
                        t.pop_back();
                } else {
                    t += k;
                }
                grid.setEditorText(t);
            }
        }
    }
};

TEST_F(ConfigGrid, FillShowsEveryParameterInKeywordOrder)
{
    // One heading row plus 85 parameters.
    EXPECT_EQ(grid.rowCount(), 86);
    EXPECT_EQ(grid.colCount(), 5);
    EXPECT_EQ(grid.fixedCols(), 4);
    EXPECT_EQ(grid.fixedRows(), 1);
    const int widths[] = {30, 12, 220, 470, 70};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(grid.colWidths[c], widths[c]);
    EXPECT_EQ(grid.cell(0, 0), "row");
    EXPECT_EQ(grid.cell(1, 0), "r");
    EXPECT_EQ(grid.cell(2, 0), "          keyword");
    EXPECT_EQ(grid.cell(3, 0), "          description");
    EXPECT_EQ(grid.cell(4, 0), "     i");

    EXPECT_EQ(grid.cell(2, 1), "Algadd_DefaultStepCount");
    EXPECT_EQ(grid.cell(2, 85), "Sums_lt_precision");
    for (int r = 1; r < 86; ++r) {
        EXPECT_EQ(grid.cell(0, r), std::to_string(r));
        if (r > 1) {
            // Strictly less, so a duplicate keyword would fail too. The comparison is by character
            // code: '2' sorts before '_', which puts Graph2_color_mode ahead of
            // Graph_num_precision.
            EXPECT_LT(grid.cell(2, r - 1), grid.cell(2, r));
        }
    }
    const int g = rowOf("Graph_num_precision");
    EXPECT_EQ(grid.cell(1, g), "u");
    EXPECT_EQ(grid.cell(3, g), "Lettering precision [1<=i<=17]");
    EXPECT_EQ(grid.cell(4, g), "4");
    const int c = rowOf("Graph2_color_mode");
    EXPECT_EQ(grid.cell(1, c), "");
    EXPECT_EQ(grid.cell(3, c), "0:bw 1:red_to_white 2:green_to_white 3:blue_red_to_white [0<=i<=3]");
    EXPECT_EQ(grid.cell(4, rowOf("F1_Screen_Default_Width")), "834");
    EXPECT_TRUE(cfg.synced());
}

TEST_F(ConfigGrid, FillStoresTheWindowGeometryFirst)
{
    // The first value is expected back as the height, the third as the top and the fourth as the
    // left edge.
    ui.geometry = {300, 400, 5, -6};
    cfg.fill();
    EXPECT_EQ(wb.cpar.kmi("F1_Screen_Default_Height"), 300);
    EXPECT_EQ(wb.cpar.kmi("F1_Screen_Default_Left"), -6);
    EXPECT_EQ(grid.cell(4, rowOf("F1_Screen_Default_Height")), "300");
    EXPECT_EQ(grid.cell(4, rowOf("F1_Screen_Default_Top")), "5");
}

TEST_F(ConfigGrid, KeysEditStepAndClampTheValue)
{
    struct Case {
        const char* keyword;
        const char* start;  // editor text before typing ("" = keep the shown value)
        const char* keys;
        std::int32_t stored;
        const char* shown;
        int beeps;
    };
    // The precision starts at 4 with the range 1 to 17. "\b40\r" deletes the 4, leaves "40" in the
    // editor, and Enter clamps it to 17 with one beep. Text without an integer, such as "+-",
    // brings the stored 4 back. A step that would leave the range, 17 plus one or the largest
    // int32 plus one, keeps the value and beeps.
    const Case cases[] = {
        {"Graph_num_precision", "", "\b12\r", 12, "12", 0},
        {"Graph_num_precision", "", "\b40\r", 17, "17", 1},
        {"Graph_num_precision", "", "\b-3\r", 1, "1", 1},
        {"Graph_num_precision", "", "p", 5, "5", 0},
        {"Graph_num_precision", "", "M", 3, "3", 0},
        {"Graph_num_precision", "17", "P", 17, "17", 1},
        {"Graph_num_precision", "", "x", 4, "4", 1},     // beep, shown value kept
        {"Graph_num_precision", "", "\b9x", 9, "9", 1},  // the typed value is taken over
        {"Graph_num_precision", "", "\b\r", 4, "4", 1},  // empty: no integer
        {"Graph_num_precision", "", "\b+-\r", 4, "4", 1},
        {"Graph_num_precision", "ab", "P", 4, "4", 1},  // no integer to step: one beep
        {"Graph2a_ny", "", "\b-99\r", -99, "-99", 0},
        {"Graph2a_ny", "-99", "m", -99, "-99", 1},
        {"Sums2_n_first", "2147483647", "P", 2147483647, "2147483647", 1},
        {"Sums2_n_first", "-2147483648", "m", -2147483648, "-2147483648", 1},
        {"Sums2_n_first", "", "\b99999999999\r", 0, "0", 1},
    };
    for (const auto& c : cases) {
        // Run again by hand because the cases share one fixture. Its fill shows the defaults that
        // the end of the previous round put back into the map; without it the grid would still
        // hold the previous case's value.
        SetUp();
        ui.beeps = 0;
        select(c.keyword);
        if (*c.start)
            grid.setEditorText(c.start);
        type(c.keys);
        const int r = rowOf(c.keyword);
        EXPECT_EQ(wb.cpar.kmi(c.keyword), c.stored) << c.keyword << " " << c.keys;
        EXPECT_EQ(grid.cell(4, r), c.shown) << c.keyword << " " << c.keys;
        EXPECT_EQ(grid.editorText(), c.shown) << c.keyword << " " << c.keys;
        EXPECT_EQ(ui.beeps, c.beeps) << c.keyword << " " << c.keys;
        EXPECT_TRUE(cfg.synced()) << c.keyword << " " << c.keys;
        EXPECT_TRUE(ui.messages.empty());
        wb.cpar.kmap = Workbench(ui).cpar.kmap;  // next case from the defaults
    }
}

TEST_F(ConfigGrid, EntryKeysPassToTheEditorAndUnsync)
{
    select("Graph_num_precision");
    for (char k : std::string("0123456789+-\b")) {
        // Sets the flag before each key, otherwise the first key would leave it false and the
        // later checks would prove nothing.
        cfg.fill();  // synced
        EXPECT_EQ(cfg.keyPress(k), KeyResult::Pass) << k;
        EXPECT_FALSE(cfg.synced()) << k;
    }
    cfg.fill();
    EXPECT_EQ(cfg.keyPress('\t'), KeyResult::Pass);
    EXPECT_TRUE(cfg.synced());  // Tab alone does not mark an edit
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(ui.beeps, 0);
    EXPECT_EQ(wb.cpar.kmi("Graph_num_precision"), 4);
}

TEST_F(ConfigGrid, EveryTakeOverAppliesTheParameters)
{
    select("Graph_num_precision");
    // Enter, leaving the grid and selecting a cell take the editor text over unconditionally: the
    // hook fires even when the text is unchanged or no key was pressed.
    EXPECT_EQ(cfg.keyPress('\r'), KeyResult::Consumed);  // nothing changed
    EXPECT_EQ(applied, 1);
    cfg.exit();
    EXPECT_EQ(applied, 2);
    grid.setEditorText("7");
    cfg.selectCell();
    EXPECT_EQ(applied, 3);
    EXPECT_EQ(wb.cpar.kmi("Graph_num_precision"), 7);
}

TEST_F(ConfigGrid, CommitReachesTheProgramThroughApplyParameters)
{
    Workbench fresh(ui);  // its own hook: the real ApplyParameters
    test::FakeGrid g;
    ConfigGridPresenter freshCfg(fresh, g);
    freshCfg.setup();
    freshCfg.fill();
    // Row 0 is the heading, so a keyword that is not found leaves the cursor there and the checks
    // below fail.
    int r = 0;
    for (int i = 1; i < g.rowCount(); ++i)
        if (g.cell(2, i) == "Algadd_DefaultTableIndex")
            r = i;
    g.setCurrent(4, r);
    g.setEditorText("9");
    freshCfg.keyPress('\r');
    EXPECT_EQ(fresh.aat.aanr, 9);
    EXPECT_EQ(ui.menuCaptions[MenuItem::AlgaddHint], "A:9");
}

TEST_F(ConfigGrid, MouseMoveTakesOverOnlyAfterTyping)
{
    select("Graph_num_precision");
    // A move in the synced state does not even record the position, so mouseX stays 0. That is why
    // (0, 0) still counts as the last seen place further down.
    cfg.mouseMove(10, 10);  // synced: nothing
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(cfg.mouseX(), 0);

    type("\b8");
    EXPECT_FALSE(cfg.synced());
    cfg.mouseMove(0, 0);  // same place as last seen: nothing
    EXPECT_EQ(applied, 0);
    cfg.mouseMove(10, 12);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(wb.cpar.kmi("Graph_num_precision"), 8);
    EXPECT_EQ(cfg.mouseX(), 10);
    EXPECT_EQ(cfg.mouseY(), 12);
    EXPECT_TRUE(cfg.synced());

    cfg.mouseMove(30, 40);  // no typing since: nothing
    EXPECT_EQ(applied, 1);
}

TEST_F(ConfigGrid, RowWithoutAKnownKeywordIsReported)
{
    select("Graph_num_precision");
    // The keyword cell is the link from a row to its parameter. With an unknown text there, both
    // directions report an error under their own heading, and the hook is not fired.
    grid.setCell(2, grid.row(), "Nope_nope");
    cfg.exit();
    EXPECT_EQ(ui.lastMessage(), "CorrectSlconfigCellOrUpdatecph:\nKeyword not found in kmap");
    EXPECT_EQ(applied, 0);
    cfg.updateCellFromcph();
    EXPECT_EQ(ui.lastMessage(), "UpdateSlconfigCellFromcph:\nKeyword not found in kmap");
}

TEST_F(ConfigGrid, UpdateRewritesDescriptionAndValueOfTheCurrentRow)
{
    select("Slq_DefaultColWidth");
    grid.setCell(3, grid.row(), "garbage");
    grid.setCell(4, grid.row(), "garbage");
    // Changes the map behind the grid's back; the cell keeps its old text until the update call
    // copies the value over.
    wb.cpar.setkmi_1("Slq_DefaultColWidth", 77);
    cfg.updateCellFromcph();
    EXPECT_EQ(grid.cell(3, grid.row()), "default width of cells [1<=i]");
    EXPECT_EQ(grid.cell(4, grid.row()), "77");
    EXPECT_EQ(grid.editorText(), "77");
}

}  // namespace
}  // namespace zem
