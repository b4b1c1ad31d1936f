/*
 * Tests the two-dimensional Graph2 and its variant Graph2a, which draws several curves along x.
 * The calculation tests call Calc_v_from_lgl and read pixel values from g. The page tests call
 * Graph2Refresh and read the labels, the recorded canvas and the list instead. The parameter
 * Graph2a_ny decides between the two pictures: 0 gives the colour map, another number that many
 * curves. For curves, the selection states in wb.g2at have to be reset to match ny before the
 * refresh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "core/app/graph2a_controls.h"
#include "core/app/workbench.h"
#include "core/graphs/graph2.h"
#include "support/fake_canvas.h"
#include "support/fake_grid.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

using test::FakeCanvas;

// The grid g is filled by calc alone; refresh does not receive it. After a refresh the tests
// therefore look at labels, img and list.
struct Graph2 : ::testing::Test {
    test::ScriptedUi ui;
    Workbench wb{ui};
    std::unique_ptr<G2Par> g = G2Par::create();
    G2Labels labels;
    FakeCanvas img, cld{16, 64};
    test::FakeGrid list;

    Graph2()
    {
        // Range 1: every n (the y axis) and every k1 (the x axis) of lattice 0.
        RangeTable& t = wb.s1.current();
        t.r1min[0] = RangeUnboundedMin;
        t.r1max[0] = RangeUnboundedMax;
    }
    void put(int x, int y, cotyp q, int l = 0)
    {
        // The y value goes into coordinate 0 and x into coordinate 1, the axes Graph2 uses by
        // default here.
        Lk k;
        k.coo[1] = x;
        k.coo[0] = y;
        k.coo[LkIndexL] = l;
        wb.store.map.set_point(k, q);
    }
    void calc(int w, int h) { Calc_v_from_lgl(wb, *g, labels, w, h); }
    void refresh(int w, int h, bool fromRadio = false) { Graph2Refresh(wb, labels, img, cld, list, w, h, fromRadio); }
};

// One margin step on every side turns x 0..2 into 4 steps of 10 pixels and y 0..1 into 3 steps of
// 6.67. A box reaches 5 columns and 3 rows from its centre, so (1, 0) covers columns 15..25 and
// rows 3..9.
TEST_F(Graph2, PixelsAndBoxesOfASmallMap)
{
    put(0, 0, 1);
    put(1, 0, 2);
    put(2, 1, 3);
    calc(40, 20);
    ASSERT_TRUE(g->valid) << labels.status;
    EXPECT_EQ(g->cnt, 3);
    EXPECT_EQ(g->xmin, -1);
    EXPECT_EQ(g->xmax, 3);
    EXPECT_EQ(g->ymin, -1);
    EXPECT_EQ(g->ymax, 2);
    EXPECT_DOUBLE_EQ(g->xpix_per_icoo, 10);
    EXPECT_DOUBLE_EQ(g->ypix_per_icoo, 20.0 / 3);
    // (1, 0) -> pixel (20, 6); boxes hx = 5, hy = 3.
    EXPECT_EQ(g->val(20, 6), 2);
    EXPECT_EQ(g->val(16, 3), 2);
    EXPECT_EQ(g->val(25, 9), 2);
    // Both boxes reach column 15, and it stays with the left one.
    EXPECT_EQ(g->val(15, 6), 1);
    EXPECT_EQ(g->val(26, 6), 0);
    EXPECT_EQ(g->val(20, 10), 0);
    EXPECT_EQ(g->val(30, 13), 3);
    EXPECT_EQ(g->val(4, 6), 0);  // left margin
    EXPECT_EQ(g->vmin, 0);
    EXPECT_EQ(g->vmax, 3);
    EXPECT_EQ(labels.sep, "  ");
    EXPECT_EQ(labels.sr1, "SR1:");
}

// Calculated rows count upwards and screen rows downwards, so row r appears at 20 - 1 - r. The
// distributed scale spreads the colours by how the values occur and not by their size.
TEST_F(Graph2, ColourMapRowsBottomUpAndTheLegend)
{
    put(0, 0, 1);
    put(1, 0, 2);
    wb.cpar.setkmi_1("Graph2_color_mode", 1);
    refresh(40, 20);
    ASSERT_TRUE(labels.legendVisible) << labels.status;
    EXPECT_FALSE(labels.listVisible);
    EXPECT_FALSE(labels.statusVisible());
    EXPECT_EQ(img.width(), 40);
    EXPECT_EQ(img.height(), 20);
    // Values 0, 1, 2 distributed: 0 -> t = 0, 1 -> t = 321/960, 2 -> t = 1.
    // Screen rows count from the top: pixel row 10 (y = 0) is screen row 9.
    EXPECT_EQ(img.pixel(20, 9), rgb(255, 255, 255));
    EXPECT_EQ(img.pixel(10, 9), rgb(255, 63, 0));
    EXPECT_EQ(img.pixel(0, 0), rgb(63, 0, 0));
    EXPECT_EQ(img.pixel(39, 19), rgb(63, 0, 0));
    EXPECT_EQ(labels.cnt, "cnt=2");
    EXPECT_EQ(labels.x, "x=k1");
    EXPECT_EQ(labels.y, "y=n");
    EXPECT_EQ(labels.ny_button, "set ny:0");
    EXPECT_EQ(labels.distribution, "^c         q->");
    EXPECT_EQ(labels.legend[0].text, "0");
    EXPECT_EQ(labels.legend[20].text, "2");
    // The Graph2 grid on top (mode 1: blue lines, aqua axes).
    EXPECT_TRUE(std::any_of(img.lines.begin(), img.lines.end(), [](auto& l) { return l.pen == colors::blue; }));
    EXPECT_EQ(ui.caption(), "zem (no file specified), nlast = 0 (0.352 KB = 2e)");
}

// Lowest and highest value are both 0, so a scale dividing by their difference would fail. The
// warn level is raised so that an empty message list means something.
TEST_F(Graph2, EqualValuesEverywhereTakeTheTopColour)
{
    put(0, 0, cotyp(ratyp(0), ratyp(1)));  // Re(q) = 0: every pixel holds 0
    wb.cpar.setkmi_1("Graph2_color_mode", 1);
    wb.shell.setWl(4);
    refresh(10, 10);
    ASSERT_TRUE(labels.legendVisible) << labels.status;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(img.pixel(x, y), rgb(255, 255, 255)) << x << "," << y;
    EXPECT_TRUE(ui.messages.empty());
}

// The button index is 5 * range + kind, with the kinds in the order real part, imaginary part,
// squared magnitude, magnitude and count. Button 7 is Range 2 with kind 2: 3 * 3 + 4 * 4 = 25.
TEST_F(Graph2, RadioButtonChoosesRangeAndValue)
{
    RangeTable& t = wb.s1.current();
    t.r2min[1] = RangeUnboundedMin;
    t.r2max[1] = RangeUnboundedMax;
    t.r2min[0] = RangeUnboundedMin;
    t.r2max[0] = RangeUnboundedMax;
    t.r2min[LkIndexL] = t.r2max[LkIndexL] = 1;
    put(0, 0, cotyp(ratyp(3), ratyp(4)), 1);
    put(0, 0, 100, 0);
    const struct {
        int rb;
        double v;
    } cases[] = {{5, 3}, {6, 4}, {7, 25}, {8, 5}, {9, 1}, {0, 100}, {4, 1}};
    for (const auto& c : cases) {
        wb.graphs.g2_rb = c.rb;
        calc(20, 20);  // one point: pixel (10, 10)
        ASSERT_TRUE(g->valid) << c.rb;
        EXPECT_EQ(g->r, c.rb / 5);
        EXPECT_EQ(g->kind, c.rb % 5);
        EXPECT_DOUBLE_EQ(g->val(10, 10), c.v) << c.rb;
    }
}

// The extreme coordinates fail because no further step exists for the margin: the smallest int has
// none below it and the largest none above. Button 5 selects Range 2, which does not contain the
// point.
TEST_F(Graph2, StatusTexts)
{
    const struct {
        const char* what;
        int w, h;
        int x, y;
        bool point;
        int rb;
        std::string text;
    } cases[] = {
        {"empty", 20, 20, 0, 0, false, 0, " Lattices are empty. "},
        {"no width", 0, 20, 0, 0, true, 0, "No pixel"},
        {"no height", 20, 0, 0, 0, true, 0, "No pixel"},
        {"x at the end", 20, 20, -2147483647 - 1, 0, true, 0, " no different x "},
        {"y at the end", 20, 20, 0, 2147483647, true, 0, " no different y "},
        {"no radio button", 20, 20, 0, 0, true, -1, "Calc_v_from_lgl: wrong igc_akt=-1"},
        {"outside the range", 20, 20, 0, 0, true, 5, " no different x "},
    };
    for (const auto& c : cases) {
        // Store and button carry over from row to row, so both are set again before each
        // calculation.
        wb.store.map.clear();
        if (c.point)
            put(c.x, c.y, 1);
        wb.graphs.g2_rb = c.rb;
        calc(c.w, c.h);
        EXPECT_FALSE(g->valid) << c.what;
        EXPECT_EQ(labels.status, c.text) << c.what;
    }
    // The page shows the status label and nothing else.
    wb.store.map.clear();
    wb.graphs.g2_rb = 0;
    refresh(20, 20);
    EXPECT_TRUE(labels.statusVisible());
    EXPECT_EQ(labels.status, " Lattices are empty. ");
}

// The two limits apply separately, each with its own message, and the calculation continues with
// the reduced size.
TEST_F(Graph2, OversizedPicturesAreCut)
{
    put(0, 0, 1);
    wb.shell.setWl(3);
    calc(3500, 2500);
    EXPECT_EQ(ui.messageTexts(),
              (std::vector<std::string>{"Calc_v_from_lgl: hpixcount=3500 set to max_hpixcount=3000",
                                        "Calc_v_from_lgl: vpixcount=2500 set to max_vpixcount=2000"}));
    EXPECT_EQ(g->hpixcount, 3000);
    EXPECT_EQ(g->vpixcount, 2000);
    EXPECT_TRUE(g->valid);
}

// The x values 0..29 with margins span 31 steps, so 10 pixels give 0.3226 per step. Offsets 1 to 3
// stay below 1 and share column 0, while offset 4 reaches 1.29. One sum is kept while overlapping
// is avoided; otherwise all three are added.
TEST_F(Graph2, OverlappingSumsOnlyWhenAllowed)
{
    for (int x = 0; x < 30; ++x)
        put(x, 0, 1);
    wb.cpar.setkmi_1("Graph_BeepMsgIfTooLessPixel", 1);
    wb.shell.setWl(3);
    calc(10, 10);  // x + 1 = 1, 2, 3 fall into column 0
    ASSERT_TRUE(g->valid);
    // The count includes the points left out of the picture.
    EXPECT_EQ(g->cnt, 30);
    EXPECT_EQ(g->val(0, 5), 1);
    EXPECT_EQ(ui.lastMessage(), "Warning:\n too less pixel along x in Graph 2\n (xpix_per_icoo = 0.3225806 < 1)\n"
                                "\nNot all, only one sum per pixel can be displayed.\n");
    wb.cpar.setkmi_1("Graph2_AvoidOverlappingSum", 0);
    calc(10, 10);
    EXPECT_EQ(g->val(0, 5), 3);
    EXPECT_EQ(ui.lastMessage(), "Warning:\n too less pixel along x in Graph 2\n (xpix_per_icoo = 0.3225806 < 1)\n"
                                "\nOverlapping summation per pixel is possible.\n");
}

// Both axes span 31 steps. With 40 columns x has 1.29 pixels per step and drops out of the
// warning, while 20 rows still give y just 0.65.
TEST_F(Graph2, TooFewPixelsAlongBothAxes)
{
    for (int x = 0; x < 30; ++x)
        put(x, x, 1);
    wb.cpar.setkmi_1("Graph_BeepMsgIfTooLessPixel", 1);
    wb.shell.setWl(3);
    calc(10, 20);
    EXPECT_EQ(ui.lastMessage(),
              "Warning:\n too less pixel along xy in Graph 2\n (xpix_per_icoo = 0.3225806 < 1)\n"
              " (ypix_per_icoo = 0.6451613 < 1)\nNot all, only one sum per pixel can be displayed.\n");
    calc(40, 20);
    EXPECT_EQ(ui.lastMessage(), "Warning:\n too less pixel along y in Graph 2\n (ypix_per_icoo = 0.6451613 < 1)"
                                "\nNot all, only one sum per pixel can be displayed.\n");
}

// When occupied and empty places alternate like a chessboard, each box may spread over the empty
// place beside it. The values 10 * x + y + 1 are all different, so a pixel tells which point
// filled it.
TEST_F(Graph2, CheckerboardBoxesDoubleInWidth)
{
    for (int x = 0; x <= 3; ++x)
        for (int y = 0; y <= 3; ++y)
            if ((x + y) % 2 == 0)
                put(x, y, 10 * x + y + 1);
    calc(80, 80);  // 16 pixels per step, boxes of 17
    ASSERT_TRUE(g->valid);
    EXPECT_EQ(labels.sep, "  ");
    EXPECT_EQ(g->val(30, 16), 0);  // x = 1, y = 0 is empty
    wb.cpar.setkmi_1("Graph2_BoxDoubleWidth", 1);
    calc(80, 80);
    EXPECT_EQ(labels.sep, " d ");
    // Row y = 0: x = 0 now covers columns 1..33, x = 2 columns 33..65.
    EXPECT_EQ(g->val(1, 16), 1);
    EXPECT_EQ(g->val(30, 16), 1);
    // The widened boxes of x = 0 and x = 2 meet in column 33, and here the right one wins.
    EXPECT_EQ(g->val(33, 16), 21);
    EXPECT_EQ(g->val(65, 16), 21);
    EXPECT_EQ(g->val(66, 16), 0);
    // Row y = 1 starts at x = 1.
    EXPECT_EQ(g->val(20, 32), 12);
    EXPECT_EQ(g->val(60, 32), 32);
    // Not a checkerboard: no widening.
    put(1, 0, 5);
    // The new point sits on a place that has to stay empty, so the pattern is broken and the boxes
    // return to normal width although the parameter is still on.
    calc(80, 80);
    EXPECT_EQ(labels.sep, "  ");
}

// With 41 pixels, the neighbouring values of a row are two steps or 1.95 pixels apart, so they
// always have different columns. A widened box must not cover the column of its neighbour.
TEST_F(Graph2, DoubledBoxesKeepEveryValueWithFewerPixelsThanSteps)
{
    // A checkerboard of 41 x 2 values; with the margins 42 steps along x.
    for (int y = 0; y <= 1; ++y)
        for (int x = 1; x <= 41; ++x)
            if ((x + y) % 2 == 1)
                put(x, y, 100 * y + x);
    wb.cpar.setkmi_1("Graph2_BoxDoubleWidth", 1);
    struct Case {
        int width;  // pixels for the 42 steps
    };
    for (const Case c : {Case{41}, Case{42}, Case{84}}) {
        SCOPED_TRACE(c.width);
        calc(c.width, 30);
        ASSERT_TRUE(g->valid) << labels.status;
        EXPECT_EQ(labels.sep, " d ");
        // Every value is drawn where its own step lies.
        int lost = 0;
        for (const auto& [k, q] : wb.store.map) {
            // Repeats the truncating map from coordinate to pixel, so it looks at the exact place
            // where the value belongs.
            const int ix = int(double(k.coo[1] - g->xmin) * g->xpix_per_icoo);
            const int iy = int(double(k.coo[0] - g->ymin) * g->ypix_per_icoo);
            if (g->val(ix, iy) != q.qre())
                ++lost;
        }
        EXPECT_EQ(lost, 0);
    }
}

// The linear scale needs the difference of the extremes, and 2 * big is infinite. A span of 1e306
// is finite but passes the limit of about 1.8e308 once multiplied by 180 or more levels. The
// distributed scale must cope with the same extremes.
TEST_F(Graph2, LinearColourScaleNearTheDoubleLimitIsAFloatingOverflow)
{
    struct Case {
        const char* name;
        double low, high;  // two values; the empty pixels add 0
        int distribution;  // 1: linear
        bool overflow;
    };
    const double big = 1.7976931348623157e308;
    const Case cases[] = {
        {"span beyond the doubles", -big, big, 1, true},
        {"span times the levels beyond the doubles", 1, 1e306, 1, true},
        {"wide but finite", -1e300, 1e300, 1, false},
        {"distributed scale", -big, big, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wb.store.map.clear();
        put(0, 0, cotyp(ratyp(c.low)));
        put(1, 0, cotyp(ratyp(c.high)));
        wb.cpar.setkmi_1("Graph2_color_distribution", c.distribution);
        refresh(40, 20);
        if (c.overflow) {
            EXPECT_EQ(labels.status, " MathError when calculating G1Par: \n Floating point overflow");
            EXPECT_TRUE(labels.statusVisible());
            // After an overflow there is no colour map, so the pixel comparison below does not
            // apply.
            continue;
        }
        EXPECT_FALSE(labels.statusVisible()) << labels.status;
        // The two values take different colours.
        EXPECT_NE(img.pixel(5, 10), img.pixel(25, 10));
    }
}

// Two points are counted, so 3 becomes 1.5, and the maximum is taken after the division.
TEST_F(Graph2, DivideByCount)
{
    put(0, 0, 3);
    put(1, 0, 1);
    wb.cpar.setkmi_1("Graph2_divide_y_by_count", 1);
    calc(30, 20);
    ASSERT_TRUE(g->valid);
    EXPECT_EQ(labels.sr1, "SR1/cnt:");
    EXPECT_EQ(labels.sr2, "SR2/cnt:");
    EXPECT_DOUBLE_EQ(g->val(10, 10), 1.5);
    EXPECT_DOUBLE_EQ(g->vmax, 1.5);
}

// The keys differ just in the coordinate with index 2, which is not an axis, so both values go to
// the same pixel and their sum of 2e308 is no longer finite.
TEST_F(Graph2, FloatingOverflowIsAMathError)
{
    wb.s1.current().r1max[2] = 1;  // two keys, one pixel
    Lk k;
    wb.store.map.set_point(k, cotyp(ratyp(1e308)));
    k.coo[2] = 1;
    wb.store.map.set_point(k, cotyp(ratyp(1e308)));
    wb.cpar.setkmi_1("Graph2_AvoidOverlappingSum", 0);
    refresh(20, 20);
    EXPECT_EQ(labels.status, " MathError when calculating G1Par: \n Floating point overflow");
    EXPECT_TRUE(labels.statusVisible());
}

// The points are two billion steps apart along both axes, so neither filling the boxes nor
// checking for the chessboard pattern may walk over single steps.
TEST_F(Graph2, WideCoordinateRangesStayQuick)
{
    put(-1000000000, -1000000000, 1);
    put(1000000000, 1000000000, 2);
    wb.cpar.setkmi_1("Graph2_BoxDoubleWidth", 1);
    calc(300, 200);
    ASSERT_TRUE(g->valid);
    EXPECT_EQ(g->val(0, 0), 1);
    EXPECT_EQ(g->val(299, 199), 2);
}

// Without a click the parameter rules and the button follows it. With fromRadio set the button
// rules, and the parameter is updated if saving is on.
TEST_F(Graph2, RadioStateFollowsTheParameter)
{
    put(0, 0, cotyp(ratyp(3), ratyp(4)));
    wb.cpar.setkmi_1("Graph2_RB_re_im_qa_qq_cntAt_12", 3);
    refresh(20, 20);
    EXPECT_EQ(wb.graphs.g2_rb, 3);  // the deviating button was ticked
    EXPECT_TRUE(labels.legendVisible);
    // A click saves the index while saving is on.
    wb.graphs.g2_rb = 1;
    refresh(20, 20, true);
    EXPECT_EQ(wb.cpar.kmi("Graph2_RB_re_im_qa_qq_cntAt_12"), 1);
    wb.cpar.setkmi_1("Graph2_RB_state_saving", 0);
    // With saving off the new choice is not written, so the parameter keeps the 1 from the click
    // before.
    wb.graphs.g2_rb = 2;
    refresh(20, 20, true);
    EXPECT_EQ(wb.cpar.kmi("Graph2_RB_re_im_qa_qq_cntAt_12"), 1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Graph2, InvalidRadioIndexFromOutside)
{
    put(0, 0, 1);
    // Written straight into the map to get a value outside the ten buttons 0..9. Two routines
    // notice it in turn, and the first button is used instead.
    wb.cpar.kmap["Graph2_RB_re_im_qa_qq_cntAt_12"].i = 12;
    refresh(20, 20);
    EXPECT_EQ(ui.messageTexts(),
              (std::vector<std::string>{
                  "Graph2_deviating_RB_state: Invalid default index: \nkmi(\"Graph2_RB_re_im_qa_qq_cntAt_12\")=12",
                  "InitPrgPar: Invalid default index: \nkmi(\"Graph2_RB_re_im_qa_qq_cntAt_12\")=12"}));
    EXPECT_EQ(wb.graphs.g2_rb, 0);
}

// ---- Graph2a ----

TEST(Graph2a, CurveYValues)
{
    using V = std::vector<std::int32_t>;
    // The limits are the margin steps, so -1 and 21 leave the values 0..20. Positive ny lists them
    // from the top down and negative ny from the bottom up.
    EXPECT_EQ(g2a_curve_y_values(5, -1, 21), (V{20, 15, 10, 5, 0}));
    EXPECT_EQ(g2a_curve_y_values(-5, -1, 21), (V{0, 5, 10, 15, 20}));
    // More curves than y values are reduced to one curve per value.
    EXPECT_EQ(g2a_curve_y_values(10, -1, 4), (V{3, 2, 1, 0}));
    EXPECT_EQ(g2a_curve_y_values(3, -1, 11), (V{10, 5, 0}));
    // Three gaps over 0..10 give 10, 20 / 3 = 6, 10 / 3 = 3 and 0.
    EXPECT_EQ(g2a_curve_y_values(4, -1, 11), (V{10, 6, 3, 0}));  // integer division
    // One curve has no gap to divide by, so the front value is taken: the largest y for positive
    // ny, the smallest for negative.
    EXPECT_EQ(g2a_curve_y_values(1, -1, 11), (V{10}));
    EXPECT_EQ(g2a_curve_y_values(-1, -1, 11), (V{0}));
    EXPECT_EQ(g2a_curve_y_values(2, 6, 8), (V{7}));
}

// Half the image height is shared among the gaps between the curves and then limited by the
// parameter. Five curves in 400 rows give 200 / 4 = 50, which the default limit cuts to 6.
TEST_F(Graph2, Graph2aOffset)
{
    EXPECT_EQ(g2a_dypix(wb, 5, 400), 6);  // min(200 / 4, 6)
    // A single curve has no gap, so the offset is 0 and nothing is divided by zero.
    EXPECT_EQ(g2a_dypix(wb, 1, 400), 0);
    wb.cpar.setkmi_1("Graph2a_max_dypix_per_plot", 100);
    EXPECT_EQ(g2a_dypix(wb, 5, 400), 50);
    // Both divisions drop the rest: 12 of the 25 rows, then 12 / 2.
    EXPECT_EQ(g2a_dypix(wb, 3, 25), 6);  // (50 * 25 / 100) / 2
    wb.cpar.setkmi_1("Graph2a_max_dypix_per_plot", 0);
    EXPECT_EQ(g2a_dypix(wb, 5, 400), 0);
}

struct Graph2aPlot : Graph2 {
    std::map<int, int> lineYAt(Color pen) const
    {
        // Keeps the one-pixel horizontal steps of a curve by their start column. If two lines
        // start at the same column, the later one replaces the earlier, as it would on the screen.
        std::map<int, int> m;
        for (const auto& l : img.lines)
            if (l.pen == pen && l.y1 == l.y2 && l.x2 == l.x1 + 1)
                m[l.x1] = l.y1;
        return m;
    }
};

// All y rows carry the same values, so the curves have the same shape and differ just by their
// offset. Drawing begins with the rear curve so that the front one covers it.
TEST_F(Graph2aPlot, ListAndCurvesBackToFront)
{
    for (int y = 0; y <= 20; ++y)
        for (int x = 0; x <= 2; ++x)
            put(x, y, x + 1);
    wb.cpar.setkmi_1("Graph2a_ny", 5);
    wb.g2at.reset(5);
    refresh(60, 210);
    ASSERT_TRUE(labels.listVisible) << labels.status;
    EXPECT_FALSE(labels.legendVisible);
    EXPECT_TRUE(labels.imageVisible());
    EXPECT_EQ(list.rowCount(), 6);
    EXPECT_EQ(list.cell(0, 0), "");
    EXPECT_EQ(list.cell(1, 0), "y = n");
    // Curve 1 starts blue and the last one red, shown as b and r; those between are not selected
    // and have no letter.
    const char* expect[] = {"b20", "15", "10", "5", "r0"};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(list.cell(0, i), std::to_string(i));
        EXPECT_EQ(list.cell(1, i), expect[i - 1]);
    }
    // Red (curve 5) first, blue (curve 1) last, in front.
    ASSERT_FALSE(img.lines.empty());
    EXPECT_EQ(img.lines.back().pen, colors::blue);
    const auto blue = lineYAt(colors::blue);
    const auto red = lineYAt(colors::red);
    ASSERT_EQ(blue.size(), 60u);  // (0,y)-(1,y) .. (59,y)-(60,y)
    ASSERT_EQ(red.size(), 60u);
    // Equal values on both rows: curve 5 sits 4 * dyp = 24 pixels higher.
    for (const auto& [x, y] : blue)
        EXPECT_EQ(red.at(x), y - 24) << x;
    EXPECT_EQ(img.pixel(0, 0), colors::white);
}

// Sloping segments join the columns in this mode and no offset is added. Equal rows must then give
// identical curves.
TEST_F(Graph2aPlot, WithoutVerticalEdgesTheCurvesShareTheBaseLine)
{
    for (int y = 0; y <= 1; ++y)
        for (int x = 0; x <= 2; ++x)
            put(x, y, x + 1);
    wb.cpar.setkmi_1("Graph2a_ny", 2);
    wb.g2at.reset(2);
    wb.cpar.setkmi_1("Graph_BarsEdgesVertical", 0);
    refresh(60, 100);
    std::vector<int> blue, red;
    for (const auto& l : img.lines) {
        if (l.pen == colors::blue)
            blue.push_back(l.y2);
        if (l.pen == colors::red)
            red.push_back(l.y2);
    }
    ASSERT_EQ(blue.size(), 59u);
    // Compares the end rows in drawing order, so both curves must be drawn in the same direction
    // as well.
    EXPECT_EQ(blue, red);
}

// States are 0 for off, 1 for blue and 2 for red, and list row i belongs to states[i - 1]. A click
// turns blue off and anything else blue, a double click sets red. The handlers return whether
// something changed.
TEST_F(Graph2aPlot, SelectionControls)
{
    for (int y = 0; y <= 4; ++y)
        put(0, y, y + 1);
    wb.cpar.setkmi_1("Graph2a_ny", -3);
    wb.g2at.reset(3);
    EXPECT_TRUE(Slg2aClick(wb, 1));  // blue -> off
    EXPECT_EQ(wb.g2at.states[0], 0);
    EXPECT_TRUE(Slg2aClick(wb, 1));  // off -> blue
    EXPECT_EQ(wb.g2at.states[0], 1);
    EXPECT_TRUE(Slg2aClick(wb, 3));  // red -> blue
    EXPECT_EQ(wb.g2at.states[2], 1);
    EXPECT_TRUE(Slg2aDblClick(wb, 2));
    EXPECT_EQ(wb.g2at.states[1], 2);
    EXPECT_FALSE(Slg2aClick(wb, 0));  // the heading
    refresh(40, 100);
    EXPECT_EQ(list.cell(1, 1), "b0");
    EXPECT_EQ(list.cell(1, 2), "r2");
    EXPECT_EQ(list.cell(1, 3), "b4");

    // Right click, 0: nothing but the grid.
    ui.inputs.push_back("0");
    EXPECT_TRUE(Slg2aRightClick(wb));
    ASSERT_EQ(ui.shownInputs.size(), 1u);
    EXPECT_EQ(ui.shownInputs[0].caption, "select or unselect all");
    // Searching backwards from position 0 succeeds only at the start, so this tests the beginning
    // of the prompt and leaves the rest open.
    EXPECT_EQ(ui.shownInputs[0].prompt.rfind("Choose selection mode i:\ni=0 will unselect all\ni=1 will plot all in "
                                             "blue\ni=2 will plot all in red\n\n",
                                             0),
              0u);
    EXPECT_EQ(wb.g2at.states[0], 0);
    EXPECT_EQ(wb.g2at.states[2], 0);
    img.clearRecords();
    refresh(40, 100);
    EXPECT_TRUE(std::none_of(img.lines.begin(), img.lines.end(),
                             [](auto& l) { return l.pen == colors::blue || l.pen == colors::red; }));
    // With all curves off the grid is still drawn.
    EXPECT_FALSE(img.lines.empty());
    ui.inputs.push_back(std::nullopt);
    EXPECT_FALSE(Slg2aRightClick(wb));
}

// The real part is 0 at every pixel, so the y window would have no height to scale the curves
// into.
TEST_F(Graph2aPlot, EqualValuesShowAStatusInsteadOfCurves)
{
    put(0, 0, cotyp(ratyp(0), ratyp(1)));
    wb.cpar.setkmi_1("Graph2a_ny", 2);
    refresh(40, 100);
    EXPECT_TRUE(labels.statusVisible());
    EXPECT_EQ(labels.status, " all values are equal ");
}

// A new ny is stored and the selection reset to match: first curve blue, fifth red, the rest off.
TEST_F(Graph2, NyButton)
{
    ui.inputs.push_back("5");
    EXPECT_TRUE(Button_g2a_nyClick(wb));
    EXPECT_EQ(wb.cpar.kmi("Graph2a_ny"), 5);
    EXPECT_EQ(wb.g2at.states[0], 1);
    EXPECT_EQ(wb.g2at.states[4], 2);
    EXPECT_EQ(wb.g2at.states[98], 0);
    ASSERT_EQ(ui.shownInputs.size(), 1u);
    EXPECT_EQ(ui.shownInputs[0].caption, "Input ny");
    EXPECT_EQ(ui.shownInputs[0].preset, "0");
    EXPECT_EQ(ui.shownInputs[0].prompt.rfind("Graph 2 mode is dependent of ny:\nny <0: Curves along x for many y,\n"
                                             "  frontal curve 1 in y_min\nny >0: Curves along x for many y,\n  frontal "
                                             "curve 1 in y_max\nny==0: 2d graph along x and y\n\nTo set ny to a new "
                                             "integer i",
                                             0),
              0u);
    // The same value, or Cancel: nothing changes.
    wb.g2at.states[1] = 2;
    // An unchanged number must not reset the selection, which the red state set just above would
    // reveal.
    ui.inputs.push_back("5");
    EXPECT_FALSE(Button_g2a_nyClick(wb));
    ui.inputs.push_back(std::nullopt);
    EXPECT_FALSE(Button_g2a_nyClick(wb));
    EXPECT_EQ(wb.g2at.states[1], 2);
    // Missing record.
    wb.cpar.kmap.erase("Graph2a_ny");
    EXPECT_FALSE(Button_g2a_nyClick(wb));
    EXPECT_EQ(ui.lastMessage(), "Button_g2a_nyClick: Key not found");
}

}  // namespace
}  // namespace zem
