/*
 * Checks the mapping from values to pixels, the rounding of grid steps, and the grid, lettering
 * and clearing that the graphs share. The free functions are compared with tables of worked
 * numbers. The drawing tests run DrawGrid or clear_image on a recording canvas, then read back the
 * lines, texts and rectangles it collected, picking lines by pen colour. Settings go in through
 * wb.cpar before the call, and warnings come out through the scripted ui.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/app/workbench.h"
#include "core/graphs/drawing.h"
#include "support/fake_canvas.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

using test::FakeCanvas;

// The column is (v - lo) * n / (hi - lo), and the row is n minus that before the cast, since rows
// count downwards. For 8.99 in 2..9 over 7 pixels the share is 6.99, giving column 6 and row 0
// (from 0.01). The value n itself lies one past the last pixel.
TEST(PixFrom, TruncatesTowardZero)
{
    const struct {
        double v, lo, hi;
        int n;
        int x;  // pix_from_x
        int y;  // pix_from_y
    } cases[] = {
        {0, -3.5, 10, 800, 207, 592},    // 207.4 / 592.6
        {10, -3.5, 10, 800, 800, 0},     // right edge / top row
        {-3.5, -3.5, 10, 800, 0, 800},   // left edge / bottom
        {-3.6, -3.5, 10, 800, -5, 805},  // -5.9 truncates to -5, not -6
        {10.01, -3.5, 10, 800, 800, 0},  // -0.59 row truncates to 0
        {2, 2, 9, 7, 0, 7},
        {8.99, 2, 9, 7, 6, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pix_from_x(c.v, c.lo, c.hi, c.n), c.x) << c.v;
        EXPECT_EQ(pix_from_y(c.v, c.lo, c.hi, c.n), c.y) << c.v;
    }
}

// Casting a double that does not fit an int is undefined in C++, so the result has to be limited
// before the cast.
TEST(PixFrom, HugeValuesClampInsteadOfOverflowing)
{
    EXPECT_EQ(pix_from_x(1e300, 0, 1, 800), 2147483647);
    EXPECT_EQ(pix_from_x(-1e300, 0, 1, 800), -2147483647 - 1);
}

TEST(RoundNice, Table)
{
    const struct {
        double v, span, up, down;
    } cases[] = {
        {0.03, 0.03, 0.03, 0.03},                                              // at most 0.04: kept
        {0.25, 0.25, 0.3, 0.2},                                                // tenths
        {0.5, 0.5, 1, 0},                                                      // whole numbers
        {1.6875, 1.6875, 2, 1},   {2.75, 0.04, 2.75, 2.75},                    // 0.04 itself is not above 0.04
        {2.75, 0.1, 2.8, 2.7},    {-0.25, 0.25, -0.2, -0.3}, {2.2, -1, 3, 2},  // the span counts by its magnitude
        {10.2, 10, 11, 10},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(round_up_nice(c.v, c.span), c.up, 1e-12) << c.v << " " << c.span;
        EXPECT_NEAR(round_down_nice(c.v, c.span), c.down, 1e-12) << c.v << " " << c.span;
    }
}

// GoogleTest builds a new fixture for each test, so records and settings start fresh. The
// workbench is constructed from ui, so ui has to be declared before it.
struct Drawing : ::testing::Test {
    test::ScriptedUi ui;
    Workbench wb{ui};
    FakeCanvas img{800, 400};
    GridColors gc;

    // Vertical lines of a pen colour, by column.
    std::vector<int> vlines(Color pen) const
    {
        // Columns stay in drawing order with duplicates kept, so comparing with a vector also
        // checks the order of the lines.
        std::vector<int> xs;
        for (const auto& l : img.lines)
            if (l.pen == pen && l.x1 == l.x2)
                xs.push_back(l.x1);
        return xs;
    }
    std::vector<int> hlines(Color pen) const
    {
        std::vector<int> ys;
        for (const auto& l : img.lines)
            if (l.pen == pen && l.y1 == l.y2)
                ys.push_back(l.y1);
        return ys;
    }
    int textCount(const std::string& s) const
    {
        return int(std::count_if(img.texts.begin(), img.texts.end(), [&](auto& t) { return t.text == s; }));
    }
};

TEST_F(Drawing, GridThroughZeroWithAxesAndLettering)
{
    // The last four numbers are xmin, xmax, ymin and ymax. Column 207 is expected in both colours
    // because the grid line at x = 0 is drawn as well as the axis.
    DrawGrid(wb, gc, img, false, 800, 400, -3.5, 10, -1, 3);
    EXPECT_EQ(gc.grid, colors::silver);
    EXPECT_EQ(gc.axis, colors::black);
    // dx = 13.5 / 8 -> 2: lines at -2, 0, ..., 8; x = 10 maps to 800 and is not drawn.
    EXPECT_EQ(vlines(colors::silver), (std::vector<int>{88, 207, 325, 444, 562, 681}));
    EXPECT_EQ(vlines(colors::black), (std::vector<int>{207}));
    // dy = 4 / 5 -> 1: lines at y = 2, 1, 0 (rows 100, 200, 300); -1 is row 400.
    EXPECT_EQ(hlines(colors::silver), (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(hlines(colors::black), (std::vector<int>{300}));
    // The y label "2" belongs to row 100, so this row check relies on findText returning the x
    // label of that name. Zero is left out here and checked further down.
    for (const char* s : {"-2", "2", "4", "6", "8"}) {
        ASSERT_NE(img.findText(s), nullptr) << s;
        EXPECT_EQ(img.findText(s)->y, 300) << s;  // on the x axis
    }
    EXPECT_EQ(img.findText("-2")->x, 88);
    // y labels beside the y axis; 0 only once, at the origin.
    EXPECT_EQ(img.findText("1")->x, 207);
    EXPECT_EQ(img.findText("1")->y, 200);
    EXPECT_EQ(textCount("0"), 1);
    EXPECT_EQ(img.findText("0")->x, 207);
    EXPECT_EQ(img.findText("0")->y, 300);
    EXPECT_EQ(textCount("2"), 2);  // x = 2 and y = 2
}

// With zero outside the window the labels still need an anchor, so it is clamped to the image edge
// while the axis line itself is left out. Here 1..5 in 400 rows puts y = 4 at row 100; y = 1 maps
// to row 400, outside the image, and gets no label.
TEST_F(Drawing, ZeroOutsideClampsTheAxesAndHidesThem)
{
    // x window 2..9 without 0, y window 1..5 wholly above 0.
    DrawGrid(wb, gc, img, false, 800, 400, 2, 9, 1, 5);
    EXPECT_TRUE(vlines(colors::black).empty());
    EXPECT_TRUE(hlines(colors::black).empty());
    const std::vector<int> xs = vlines(colors::silver);
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(xs.front(), 0);  // the first grid line is at x = 2
    ASSERT_NE(img.findText("2"), nullptr);
    // py0 clamped to row 399: x labels moved up by their height.
    EXPECT_EQ(img.findText("2")->y, 389);
    // y labels at the left edge, from y0 = ymax down.
    std::vector<std::pair<int, std::string>> ylabels;
    // Row 389 holds the x labels and no y label falls on it, so the row is enough to tell the two
    // sets apart.
    for (const auto& t : img.texts)
        if (t.y != 389) {
            EXPECT_EQ(t.x, 0) << t.text;
            ylabels.emplace_back(t.y, t.text);
        }
    EXPECT_EQ(ylabels, (std::vector<std::pair<int, std::string>>{{0, "5"}, {100, "4"}, {200, "3"}, {300, "2"}}));
}

// Starting at column 792, the label would end at 816, beyond the 800 columns, so it is moved left
// by its own width to 768.
TEST_F(Drawing, LabelsThatWouldLeaveTheImageGoLeftOfTheAxis)
{
    // px0 = 10 * 800 / 10.1 = 792; "1000" is 24 pixels wide.
    DrawGrid(wb, gc, img, false, 800, 400, -10, 0.1, -1000, 4000);
    ASSERT_NE(img.findText("1000"), nullptr);
    EXPECT_EQ(img.findText("1000")->x, 792 - 24);
}

// The spacing is the range divided by the line count plus one, as the next test shows with 8 / (3
// + 1) = 2. A count of 0 therefore divides by 1 and leaves a step as wide as the window.
TEST_F(Drawing, ZeroGridLinesGiveOneLine)
{
    wb.cpar.setkmi_1("Graph_Gridlines_x", 0);
    DrawGrid(wb, gc, img, false, 800, 400, -3.5, 10, -1, 3);
    EXPECT_EQ(vlines(colors::silver).size(), 1u);
}

TEST_F(Drawing, WithoutAutoRoundingTheSpacingIsTheRangeShare)
{
    wb.cpar.setkmi_1("Graph_Gridlines_Auto", 0);
    wb.cpar.setkmi_1("Graph_Gridlines_x", 3);
    DrawGrid(wb, gc, img, false, 800, 400, 2, 10, 1, 5);  // dx = 2 from x = 2
    // Three requested lines give four columns because the line on the left edge counts too; x = 10
    // maps to column 800 and is dropped.
    EXPECT_EQ(vlines(colors::silver), (std::vector<int>{0, 200, 400, 600}));
}

TEST_F(Drawing, PrecisionOfTheLettering)
{
    wb.cpar.setkmi_1("Graph_num_precision", 2);
    // A step of 1/3 is above 0.04 and would be rounded with auto rounding on, so that is switched
    // off to get values that need cutting to two digits.
    wb.cpar.setkmi_1("Graph_Gridlines_Auto", 0);
    wb.cpar.setkmi_1("Graph_Gridlines_x", 2);
    DrawGrid(wb, gc, img, false, 800, 400, 0, 1, 1, 5);  // dx = 1/3
    EXPECT_NE(img.findText("0.33"), nullptr);
    EXPECT_NE(img.findText("0.67"), nullptr);
}

// The mode must affect Graph2 alone and the black and white switch Graph1 alone. That is why the
// second row sets a mode for Graph1 and the last one sets the switch for Graph2.
TEST_F(Drawing, ColoursByGraphAndMode)
{
    const struct {
        bool graph2;
        int mode;
        int bw;
        Color grid, axis, font;
    } cases[] = {
        {false, 0, 0, colors::silver, colors::black, colors::black},
        {false, 2, 1, colors::black, colors::black, colors::black},
        {true, 0, 0, colors::blue, colors::aqua, colors::aqua},
        {true, 1, 0, colors::blue, colors::aqua, colors::aqua},
        {true, 2, 0, colors::maroon, colors::red, colors::red},
        {true, 3, 1, colors::green, colors::lime, colors::lime},
    };
    for (const auto& c : cases) {
        wb.cpar.setkmi_1("Graph2_color_mode", c.mode);
        wb.cpar.setkmi_1("Graph1_OnlyBlackWhite", c.bw);
        DrawGrid(wb, gc, img, c.graph2, 800, 400, -1, 1, -1, 1);
        EXPECT_EQ(gc.grid, c.grid) << c.graph2 << c.mode;
        EXPECT_EQ(gc.axis, c.axis) << c.graph2 << c.mode;
        EXPECT_EQ(img.font, c.font) << c.graph2 << c.mode;
        EXPECT_EQ(img.pen, c.axis);  // the axes come last
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Drawing, InvalidColourModeKeepsThePreviousColours)
{
    wb.cpar.kmap["Graph2_color_mode"].i = 7;  // as if it came around the bounds
    // Neither colour belongs to a valid mode, so olive lines can only come from the values set
    // here. The message does not stop the drawing.
    gc = {colors::olive, colors::teal};
    DrawGrid(wb, gc, img, true, 800, 400, -1, 1, -1, 1);
    ASSERT_EQ(ui.messageTexts(), std::vector<std::string>{"DrawGrid: invalid colormode"});
    EXPECT_EQ(gc.grid, colors::olive);
    EXPECT_FALSE(vlines(colors::olive).empty());
}

// Zero width, zero height and a reversed x window in turn; the first two would otherwise divide by
// zero in the pixel mapping.
TEST_F(Drawing, WindowWithoutWidthOrHeightDrawsNothing)
{
    DrawGrid(wb, gc, img, false, 800, 400, 3, 3, 0, 1);
    DrawGrid(wb, gc, img, false, 800, 400, 0, 1, 2, 2);
    DrawGrid(wb, gc, img, false, 800, 400, 1, 0, 0, 1);
    EXPECT_TRUE(img.lines.empty());
    EXPECT_TRUE(img.texts.empty());
}

// The right and bottom edges of the rectangle are exclusive: 800 by 400 fills up to pixel (799,
// 399). The pen is put back afterwards, but the brush keeps the fill colour.
TEST_F(Drawing, ClearImageFillsAndKeepsThePen)
{
    img.setPenColor(colors::teal);
    clear_image(img, true);
    ASSERT_EQ(img.rects.size(), 1u);
    EXPECT_EQ(img.rects[0].x2, 800);
    EXPECT_EQ(img.rects[0].y2, 400);
    EXPECT_EQ(img.rects[0].brush, colors::black);
    EXPECT_EQ(img.rects[0].pen, colors::black);
    EXPECT_EQ(img.pen, colors::teal);
    EXPECT_EQ(img.pixel(799, 399), colors::black);
    clear_image(img, false);
    EXPECT_EQ(img.pixel(0, 0), colors::white);
    EXPECT_EQ(img.brush, colors::white);
}

// The border is 2 % of the range on both sides, 0.2 for 0..10, and is rounded outwards when auto
// rounding is on. An empty range has no border and comes back unchanged.
TEST_F(Drawing, YScaleWithBorder)
{
    EXPECT_EQ(y_scale_with_border(wb, 0, 10), std::make_pair(-1.0, 11.0));  // -0.2, 10.2 rounded
    wb.cpar.setkmi_1("Graph_Gridlines_Auto", 0);
    const auto [b, t] = y_scale_with_border(wb, 0, 10);
    EXPECT_DOUBLE_EQ(b, -0.2);
    EXPECT_DOUBLE_EQ(t, 10.2);
    EXPECT_EQ(y_scale_with_border(wb, 4, 4), std::make_pair(4.0, 4.0));
}

// The parameter enables the warning and the warn level chooses its form: a beep at 2, a message at
// 3. The last argument selects the text, true for overlapping sums and false for one sum per
// pixel.
TEST_F(Drawing, TooFewPixelsWarning)
{
    warn_too_less_pixel(wb, "x", true);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.beeps, 0);

    wb.cpar.setkmi_1("Graph_BeepMsgIfTooLessPixel", 1);
    warn_too_less_pixel(wb, "x", true);  // warn level 2: only a beep
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.beeps, 1);

    wb.shell.setWl(3);
    warn_too_less_pixel(wb, "AX", true);
    warn_too_less_pixel(wb, "AX", false);
    EXPECT_EQ(ui.messageTexts(),
              (std::vector<std::string>{
                  "Warning:\n too less pixel along AX\nOverlapping summation per pixel is possible.\n",
                  "Warning:\n too less pixel along AX\nNot all, only one sum per pixel can be displayed.\n"}));
}

}  // namespace
}  // namespace zem
