/*
 * Runs Graph1 from points in the store to the finished picture. A test puts points, sets
 * parameters and ticks in the workbench, and calls the refresh, which fills the column sums in g,
 * sets the labels and draws on the recording canvas. The checks then read those three and the
 * scripted ui. Click handlers are called after a refresh and work on the same g, so what the
 * earlier call left there matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/app/workbench.h"
#include "core/graphs/graph1.h"
#include "support/fake_canvas.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

using test::FakeCanvas;

struct Graph1 : ::testing::Test {
    test::ScriptedUi ui;
    Workbench wb{ui};
    G1Par g;
    FakeCanvas img;

    // A point of lattice l at k1 = x (k2 as given), quantity re + im i.
    void put(int x, cotyp q, int l = 0, int k2 = 0)
    {
        // Coordinates not set here keep the default of the key, so points differ just in k1, k2
        // and the lattice.
        Lk k;
        k.coo[1] = x;
        k.coo[2] = k2;
        k.coo[LkIndexL] = l;
        wb.store.map.set_point(k, q);
    }
    // Range 2 = lattice 1, every k1.
    void range2IsLattice1()
    {
        RangeTable& t = wb.s1.current();
        t.r2min[1] = RangeUnboundedMin;
        t.r2max[1] = RangeUnboundedMax;
        t.r2min[LkIndexL] = t.r2max[LkIndexL] = 1;
    }
    // Ticks live in the workbench and reach g during a refresh or a click. They have to be set
    // before that call to have an effect.
    void tick(int r, int curve, bool on = true) { wb.graphs.g1_checked[r][curve] = on; }
    const std::vector<double>& val(int r, int curve) const { return g.range[r].curves[curve].val; }
    void refresh(int w = 600, int h = 300) { Graph1Refresh(wb, g, img, w, h, true); }
};

// With one step of margin on both sides, 0..8 becomes -1..9, so 600 pixels over 10 steps give 60
// per step and x = 3 lands at (3 + 1) * 60 = 240. Its q is 4 - i, so the squared magnitude is 16 +
// 1 = 17.
TEST_F(Graph1, ColumnsAndBarsOfNineXValues)
{
    for (int x = 0; x <= 8; ++x)
        put(x, cotyp(ratyp(x + 1), ratyp(-1)));
    refresh();
    ASSERT_TRUE(g.valid) << g.labels.behind;
    EXPECT_EQ(g.xmin, -1);
    EXPECT_EQ(g.xmax, 9);
    EXPECT_DOUBLE_EQ(g.pix_per_icoo, 60);
    EXPECT_EQ(g.range[0].cnt, 9);
    // x = 3 sits in column 240, with all five curves.
    EXPECT_EQ(val(0, g1_qre)[240], 4);
    EXPECT_EQ(val(0, g1_qim)[240], -1);
    EXPECT_EQ(val(0, g1_qq)[240], 17);
    EXPECT_DOUBLE_EQ(val(0, g1_qa)[240], std::sqrt(17.0));
    EXPECT_EQ(val(0, g1_cntAt)[240], 1);
    // hw = 30: x = 0 (column 60) covers 30..90, x = 1 (column 120) 91..150.
    EXPECT_EQ(val(0, g1_qre)[29], 0);
    EXPECT_EQ(val(0, g1_qre)[30], 1);
    // Neighbouring bars meet in column 90, which stays with the left one.
    EXPECT_EQ(val(0, g1_qre)[90], 1);
    EXPECT_EQ(val(0, g1_qre)[91], 2);
    EXPECT_EQ(val(0, g1_qre)[150], 2);
    // The last bar is centred on column 540 and ends at 570, so the right margin is empty.
    EXPECT_EQ(val(0, g1_qre)[571], 0);
    EXPECT_EQ(g.range[0].curves[g1_qre].vmin, 0);  // zeros count
    EXPECT_EQ(g.range[0].curves[g1_qre].vmax, 9);
    EXPECT_EQ(g.labels.cnt1, "cnt=9");
    EXPECT_EQ(g.labels.cnt2, "cnt=0");
    EXPECT_EQ(g.labels.x1, "x=k1");
    EXPECT_EQ(g.labels.sr1, "SR1:");
    EXPECT_TRUE(g.labels.imageVisible);
    EXPECT_FALSE(g.labels.oplotVisible);
    // Progress and caption as promised, caption restored afterwards.
    ASSERT_FALSE(ui.progress.empty());
    EXPECT_EQ(ui.progress.front().caption, " Progress");
    EXPECT_EQ(ui.progress.back().kind, test::ProgressEvent::Hide);
    // The size in the caption follows from 176 bytes per entry: 9 * 176 = 1584.
    EXPECT_EQ(ui.caption(), "zem (no file specified), nlast = 0 (1.584 KB = 9e)");
}

// The x values 0..1999 plus margins span 2001 steps, so 500 pixels leave about a quarter pixel per
// step and four x values compete for a column. The message needs both the parameter and warn level
// 3.
TEST_F(Graph1, OnlyTheFirstXOfAColumnIsSummed)
{
    for (int x = 0; x < 2000; ++x)
        put(x, cotyp(x + 1));
    wb.cpar.setkmi_1("Graph_BeepMsgIfTooLessPixel", 1);
    wb.shell.setWl(3);
    refresh(500, 200);
    ASSERT_TRUE(g.valid);
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"Warning:\n too less pixel along x in Graph 1\n (pix_per_icoo = 0.2498751 "
                                       "< 1)\n\nNot all, only one sum per pixel can be displayed.\n"});
    // All points count, including those whose values are not summed into a column.
    EXPECT_EQ(g.range[0].cnt, 2000);
    // (x + 1) * 500 / 2001: x = 3 is still column 0, x = 4 opens column 1.
    EXPECT_EQ(val(0, g1_qre)[1], 5);
    EXPECT_EQ(val(0, g1_cntAt)[1], 1);
    for (int c = 1; c < 499; ++c)
        ASSERT_EQ(val(0, g1_cntAt)[c], 1) << c;
}

// Range 2 has no point at x = 2, so 6 / 0 has to become 0 there instead of infinity. Elsewhere 6 /
// 3 gives 2, while the curve of Range 2 itself stays undivided at 3.
TEST_F(Graph1, DivideByTheOtherRangeGivesZeroWhereItIsZero)
{
    range2IsLattice1();
    for (int x = 0; x <= 4; ++x) {
        put(x, 6, 0);
        if (x != 2)
            put(x, 3, 1);
    }
    tick(1, g1_qre);
    wb.cpar.setkmi_1("Graph1_divmode", 2);
    refresh();
    ASSERT_TRUE(g.valid);
    EXPECT_EQ(g.labels.sr1, "SR1/SR2:");
    EXPECT_EQ(g.labels.sr2, "SR2:");
    // span 6, 100 pixels per step: x = 1 in column 200, x = 2 in column 300.
    EXPECT_EQ(val(0, g1_qre)[200], 2);
    EXPECT_EQ(val(0, g1_qre)[300], 0);
    EXPECT_EQ(val(0, g1_qre)[400], 2);
    EXPECT_EQ(val(1, g1_qre)[400], 3);
}

// Four points in all, three of them at x = 0, so the shares are 3/4 and 1/4. The three differ just
// in k2 and have the same position, so they are summed in one column.
TEST_F(Graph1, DivideByCountGivesTheFractionPerX)
{
    wb.s1.current().r1max[2] = 10;  // k2 0..10 in Range 1
    put(0, 1, 0, 0);
    put(0, 1, 0, 1);
    put(0, 1, 0, 2);
    put(1, 1, 0, 0);
    wb.cpar.setkmi_1("Graph1_divmode", 1);
    tick(0, g1_cntAt);
    refresh(300, 100);  // span 3, 100 pixels per step
    ASSERT_TRUE(g.valid);
    EXPECT_EQ(g.labels.sr1, "SR1/cnt:");
    EXPECT_EQ(g.labels.sr2, "SR2/cnt:");
    EXPECT_DOUBLE_EQ(val(0, g1_cntAt)[100], 0.75);
    EXPECT_DOUBLE_EQ(val(0, g1_cntAt)[200], 0.25);
    EXPECT_DOUBLE_EQ(val(0, g1_qre)[100], 0.75);
}

// With every second x empty, a bar may take the space of its empty neighbour. At 60 pixels per
// step the half width grows from 30 to 60.
TEST_F(Graph1, DoubleWidthBarsWhenOnlyEvenXCarryValues)
{
    for (int x = 0; x <= 8; x += 2)
        put(x, x + 1);
    wb.cpar.setkmi_1("Graph1_BarDbl_Fill0", 1);
    refresh();
    ASSERT_TRUE(g.valid);
    EXPECT_EQ(g.labels.sep, "d0");
    // Steps 1, 3, 5 ... (x = 0, 2, 4 ...) widen to 121 columns.
    const std::vector<double>& v = val(0, g1_qre);
    EXPECT_EQ(v[0], 1);  // 60 - 60
    EXPECT_EQ(v[119], 1);
    // The bar of x = 0 also reaches column 120, but the shared column goes to the bar on the
    // right.
    EXPECT_EQ(v[120], 3);  // 180 - 60
    EXPECT_EQ(v[239], 3);
    EXPECT_EQ(v[240], 5);
    EXPECT_EQ(v[540], 9);
    EXPECT_EQ(v[599], 9);  // 540 + 60, cut at the last column
    // No gap may remain between the widened bars or at the margins.
    for (int p = 0; p < 600; ++p)
        ASSERT_NE(v[p], 0) << p;
}

// A zero column takes over the last value to its left. Column 49 lies before the first bar, has
// nothing to take over and stays 0.
TEST_F(Graph1, FillZeroRepeatsTheValueOnTheLeft)
{
    put(0, 1);
    put(4, 5);
    wb.cpar.setkmi_1("Graph1_BarDbl_Fill0", 2);
    refresh();
    ASSERT_TRUE(g.valid);
    EXPECT_EQ(g.labels.sep, " F ");
    // span 6: x = 0 bar 50..150 (hw 50), x = 4 bar 451..550.
    EXPECT_EQ(val(0, g1_qre)[49], 0);
    EXPECT_EQ(val(0, g1_qre)[300], 1);
    EXPECT_EQ(val(0, g1_qre)[500], 5);
    EXPECT_EQ(val(0, g1_qre)[598], 5);
}

TEST_F(Graph1, StatusTexts)
{
    const std::string click = " Click on checkboxes to draw Sums1 along x ";
    // The quick row is valid without any tick but still shows no picture. In the row with x at the
    // end, 2147483647 leaves no room for the margin step to its right.
    const struct {
        const char* what;
        int w;
        bool points, ticks, quick, atEnd;
        std::string text;
        bool valid;
    } cases[] = {
        {"empty", 600, false, true, false, false, " Lattices are empty. ", false},
        {"no pixel", 0, true, true, false, false, "No pixel", false},
        {"no box", 600, true, false, false, false, " cnt=0 ", false},
        {"quick, no box", 600, true, false, true, false, click, true},
        {"x at the end", 600, true, true, false, true, " no different x ", false},
        {"drawn", 600, true, true, false, false, click, true},
    };
    for (const auto& c : cases) {
        // The fixture lives through all rows, so the store, the tick and the quick setting are set
        // anew each time.
        wb.store.map.clear();
        if (c.points)
            put(c.atEnd ? 2147483647 : 3, 1);
        tick(0, g1_qre, c.ticks);
        wb.cpar.setkmi_1("Graph1_quick_xscale_r12_common", c.quick ? 1 : 0);
        refresh(c.w, 300);
        EXPECT_EQ(g.labels.behind, c.text) << c.what;
        EXPECT_EQ(g.valid, c.valid) << c.what;
        EXPECT_EQ(g.labels.imageVisible, c.valid && c.ticks) << c.what;
    }
    // Nothing in the ranges at all.
    wb.store.map.clear();
    // A point with its third coordinate at 1 lies outside both default ranges, so the store has an
    // entry but no x is found.
    Lk k;
    k.coo[3] = 1;
    wb.store.map.set_point(k, 1);
    refresh();
    EXPECT_EQ(g.labels.behind, " no different x ");
}

// The request is reduced to the length of the column arrays and drawing goes on, with a message at
// this warn level.
TEST_F(Graph1, WideImagesAreCutToTheChainSize)
{
    put(1, 1);
    wb.shell.setWl(3);
    refresh(6000, 300);
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"Calc_gc_from_lgl: hpixcount=6000 set to G1Chainsize=5000"});
    EXPECT_EQ(g.hpixcount, 5000);
    EXPECT_TRUE(g.valid);
}

// Both points have k1 = 1 and meet in one column. Their sum of 2e308 exceeds the largest double,
// about 1.8e308, and so do their squares. The failure is reported in the label and the picture
// stays hidden.
TEST_F(Graph1, FloatingOverflowIsAMathError)
{
    put(1, cotyp(ratyp(1e308)), 0, 0);
    wb.s1.current().r1max[2] = 1;
    put(1, cotyp(ratyp(1e308)), 0, 1);
    refresh();
    EXPECT_FALSE(g.valid);
    EXPECT_EQ(g.labels.behind, " MathError when calculating G1Par: \n Floating point overflow");
    EXPECT_FALSE(g.labels.imageVisible);
}

// A loop over single x steps would run about two billion times here. The points must land in the
// first and last columns with nothing in between.
TEST_F(Graph1, WideCoordinateRangesStayQuick)
{
    // 2^31 steps between the two points: runs of steps per column, not steps.
    put(-1073741824, 1);
    put(1073741820, 2);
    refresh(500, 200);
    ASSERT_TRUE(g.valid);
    EXPECT_EQ(val(0, g1_qre)[0], 1);
    EXPECT_EQ(val(0, g1_qre)[499], 2);
    EXPECT_EQ(val(0, g1_qre)[250], 0);
}

TEST_F(Graph1, CurvesAreDrawnInTheirColoursWithVerticalEdges)
{
    for (int x = 0; x <= 8; ++x)
        put(x, x + 1);
    tick(0, g1_cntAt);
    refresh(600, 300);
    ASSERT_TRUE(g.labels.imageVisible);
    EXPECT_TRUE(g.labels.oplotVisible);
    EXPECT_EQ(g.labels.oplot, "T");
    // Looks at the current records of img, so clearRecords decides which refresh is being counted.
    auto count = [&](Color c) {
        return std::count_if(img.lines.begin(), img.lines.end(), [&](auto& l) { return l.pen == c; });
    };
    // Between two neighbouring columns a curve takes two segments, one across and one upright, and
    // 600 columns have 599 such steps.
    EXPECT_EQ(count(colors::purple), 2 * 599);
    EXPECT_EQ(count(colors::navy), 2 * 599);
    // The qre curve at column 240 (value 4) in a window -1..10.
    auto at = [&](Color c, int x) {
        for (const auto& l : img.lines)
            if (l.pen == c && l.x2 == x)
                return l.y2;
        return -1;
    };
    // Sums from 0 to 9 with a 2 % border give -0.18..9.18, rounded outwards to -1..10. The value 4
    // then lies at 300 - 5 * 300 / 11, which is row 163.
    EXPECT_EQ(at(colors::purple, 241), pix_from_y(4, -1, 10, 300));

    wb.cpar.setkmi_1("Graph_BarsEdgesVertical", 0);
    wb.cpar.setkmi_1("Graph1_OnlyBlackWhite", 1);
    img.clearRecords();
    Graph1Refresh(wb, g, img, 600, 300, false);
    EXPECT_EQ(count(colors::purple), 0);
    // Two curves in black, besides the grid lines (now black as well).
    const long curveLines = std::count_if(img.lines.begin(), img.lines.end(), [](auto& l) {
        // A grid line crosses the whole picture, 599 columns or 299 rows, which tells it from the
        // short curve segments of the same colour.
        const bool gridLine =
            (l.x1 == l.x2 && std::abs(l.y2 - l.y1) == 299) || (l.y1 == l.y2 && std::abs(l.x2 - l.x1) == 599);
        return l.pen == colors::black && !gridLine;
    });
    // Without upright edges one sloping segment joins neighbouring columns, so two curves need
    // half as many lines as before.
    EXPECT_EQ(curveLines, 2 * 599);
}

// The image is 600 by 300, so scaling each axis to fit would tilt the diagonal. With equal units
// it keeps its 45 degrees.
TEST_F(Graph1, OplotHasEqualUnitsPerPixel)
{
    // Re = Im along x: the points lie on the diagonal.
    for (int x = 0; x <= 8; ++x)
        put(x, cotyp(ratyp(x), ratyp(x)));
    tick(0, g1_qim);
    wb.graphs.g1_oplot = true;
    refresh();
    EXPECT_EQ(g.labels.oplot, "o");
    img.clearRecords();
    // The click flips the setting, saves it as a parameter and redraws. The first one switches off
    // what was set directly above.
    Graph1OplotClick(wb, g, img, 600, 300);  // off
    EXPECT_EQ(g.labels.oplot, "T");
    EXPECT_EQ(wb.cpar.kmi("Graph1_oplot_if_2_curves"), 0);
    img.clearRecords();
    Graph1OplotClick(wb, g, img, 600, 300);  // on
    EXPECT_EQ(wb.cpar.kmi("Graph1_oplot_if_2_curves"), 1);
    EXPECT_EQ(g.labels.oplot, "o");
    int red = 0;
    for (const auto& l : img.lines) {
        if (l.pen != colors::red)
            continue;
        ++red;
        // Rows grow downwards, so a rising diagonal has opposite changes in x and y. Their sum is
        // 0 apart from one pixel of truncation.
        EXPECT_LE(std::abs((l.x2 - l.x1) + (l.y2 - l.y1)), 1) << l.x1 << "," << l.y1;
    }
    // Without this the loop above would also pass if no red line were drawn.
    EXPECT_GT(red, 0);
}

// The point at x = 1 has just a real part and the one at x = 3 just an imaginary part, so no
// column has both. Lines in mode 2 therefore appear only if the last non-zero value is carried on
// to later columns.
TEST_F(Graph1, OplotSkipsZeros)
{
    put(1, cotyp(ratyp(2), ratyp(0)));
    put(3, cotyp(ratyp(0), ratyp(5)));
    tick(0, g1_qim);
    wb.graphs.g1_oplot = true;
    auto redLines = [&] {
        return std::count_if(img.lines.begin(), img.lines.end(), [](auto& l) { return l.pen == colors::red; });
    };
    const struct {
        int mode;
        long lines;
    } cases[] = {{0, 399}, {1, 0}, {2, 0}};
    long seen[3];
    for (const auto& c : cases) {
        wb.cpar.setkmi_1("Graph1_oplot_skip_zeros", c.mode);
        img.clearRecords();
        refresh(400, 200);
        seen[c.mode] = redLines();
    }
    EXPECT_EQ(seen[0], 399);  // every column after the first
    // Mode 1: from the first non-zero column on (x=2 kept, y 0 -> later 5).
    // Mode 2: only once both are non-zero, that is from x = 3's bar on.
    EXPECT_GT(seen[1], seen[2]);
    EXPECT_LT(seen[1], 399);
    EXPECT_GT(seen[2], 0);
}

// The tick reaches g in both cases; the setting decides only whether the parameter is written. The
// digit in the parameter name counts ranges from 0, so CB1 belongs to range[1].
TEST_F(Graph1, CheckBoxClickSavesOnlyWhenAskedAndKeepsTheTick)
{
    put(1, 1);
    wb.cpar.setkmi_1("Graph1_CB_state_saving", 0);
    tick(1, g1_qq);
    Graph1CheckBoxClick(wb, g, img, 600, 300);
    EXPECT_EQ(wb.cpar.kmi("Graph1_CB1qq_checked"), 0);
    EXPECT_TRUE(g.range[1].curves[g1_qq].checked);
    wb.cpar.setkmi_1("Graph1_CB_state_saving", 1);
    Graph1CheckBoxClick(wb, g, img, 600, 300);
    EXPECT_EQ(wb.cpar.kmi("Graph1_CB1qq_checked"), 1);
}

// A pass over the store reports progress, so an empty progress list shows that the quick redraw
// reused the sums of the previous refresh.
TEST_F(Graph1, QuickModeRedrawsWithoutANewPass)
{
    put(1, 1);
    wb.cpar.setkmi_1("Graph1_quick_xscale_r12_common", 1);
    refresh();
    ui.progress.clear();
    tick(0, g1_qim);
    Graph1CheckBoxClick(wb, g, img, 600, 300);
    EXPECT_TRUE(ui.progress.empty());
    wb.cpar.setkmi_1("Graph1_quick_xscale_r12_common", 0);
    Graph1CheckBoxClick(wb, g, img, 600, 300);
    EXPECT_FALSE(ui.progress.empty());
}

}  // namespace
}  // namespace zem
