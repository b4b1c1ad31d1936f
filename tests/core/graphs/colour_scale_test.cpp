/*
 * Checks how a value becomes a colour in two steps: fcl_position turns it into a position from 0
 * to 1 by means of the 961 ascending limits in fclimit, and clg2_from_01 turns that position into
 * a colour by mode and white offset. The limits must be filled before values are looked up, either
 * linearly or so that distinct values share the table equally. The last tests check the legend,
 * which draws on both steps, with a FakeCanvas that records the lines.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/app/workbench.h"
#include "core/graphs/colour_scale.h"
#include "support/fake_canvas.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

// wb is built from ui and cs is filled from wb, hence the order of the members.
struct ColourScaleTest : ::testing::Test {
    test::ScriptedUi ui;
    Workbench wb{ui};
    ColourScale cs;

    // The scale keeps its own copy of mode and white base, so it has to be loaded again after the
    // parameters change.
    void params(int mode, int white)
    {
        wb.cpar.setkmi_1("Graph2_color_mode", mode);
        wb.cpar.setkmi_1("Graph2_color_white_offset", white);
        cs.setFromParameters(wb);
    }
    Color at(double t) { return clg2_from_01(wb.shell, cs, t); }
};

TEST_F(ColourScaleTest, ColourModes)
{
    // An offset of 25 percent gives the base 63 (255 * 0.25, cut off) and the span 192. Mode 0 is
    // grey: t = 0.5 gives 63 + 96 = 159. The other modes fill one component per third of the
    // range: in mode 1, t = 0.25 is 0.75 of the first third, so red is 63 + 144 = 207, and t = 0.5
    // is half of the second, so red is full and green 159. Modes 2 and 3 start with green and
    // blue.
    const struct {
        int mode, white;
        double t;
        Color c;
    } cases[] = {
        {1, 25, 0, rgb(63, 0, 0)},         {1, 25, 0.5, rgb(255, 159, 0)},   {1, 25, 1, rgb(255, 255, 255)},
        {1, 25, 0.25, rgb(207, 0, 0)},     {0, 25, 0.5, rgb(159, 159, 159)}, {0, 100, 0, rgb(255, 255, 255)},
        {0, 100, 0.5, rgb(255, 255, 255)}, {0, 100, 1, rgb(255, 255, 255)},  {0, 0, 0, rgb(0, 0, 0)},
        {0, 0, 1, rgb(255, 255, 255)},     {2, 25, 0.25, rgb(0, 207, 0)},    {2, 25, 0.5, rgb(0, 255, 159)},
        {2, 25, 0.9, rgb(197, 255, 255)},  {3, 25, 0.25, rgb(0, 0, 207)},    {3, 25, 0.5, rgb(159, 0, 255)},
        {3, 25, 0.9, rgb(255, 197, 255)},
    };
    for (const auto& c : cases) {
        params(c.mode, c.white);
        EXPECT_EQ(at(c.t), c.c) << c.mode << " " << c.white << " " << c.t;
    }
    EXPECT_TRUE(ui.messages.empty());
    // At 100 percent the base takes the whole range and leaves no span, which is why t made no
    // difference in those cases.
    params(0, 100);
    EXPECT_EQ(cs.white_base, 255);
    EXPECT_EQ(cs.white_span, 0);
}

TEST_F(ColourScaleTest, InvalidModeGivesBothMessagesAndTheWhiteBase)
{
    params(0, 25);
    // Set in the scale directly, past the parameters. The colour returned is the white base 63 in
    // the red component alone.
    cs.color_mode = 9;
    EXPECT_EQ(at(0.5), rgb(63, 0, 0));
    EXPECT_EQ(ui.messageTexts(),
              (std::vector<std::string>{"clg2_from_01: invalid g2_colormode 9", "clg2_from_01: invalid color"}));
}

// From 0 to 960 the limit at index i is i itself, so the expected position is the value divided by
// 960, also between two limits.
TEST_F(ColourScaleTest, LinearLimits)
{
    set_linear_fclimit(cs, 0, 960);
    EXPECT_EQ(cs.fclimit[0], 0);
    EXPECT_EQ(cs.fclimit[480], 480);
    EXPECT_EQ(cs.fclimit[960], 960);
    EXPECT_DOUBLE_EQ(fcl_position(wb.shell, cs, 480.5), 480.5 / 960);
    EXPECT_DOUBLE_EQ(fcl_position(wb.shell, cs, 0), 0);
    EXPECT_DOUBLE_EQ(fcl_position(wb.shell, cs, 960), 1);
    EXPECT_DOUBLE_EQ(fcl_position(wb.shell, cs, 0.25), 0.25 / 960);
}

// How often a value occurs has no weight: 2 comes three times and 5 twice, yet each gets half of
// the table. The top value maps to 1, although its block begins at index 481.
TEST_F(ColourScaleTest, TwoDistinctValuesDistributed)
{
    const std::vector<double> v{2, 5, 5, 2, 2};
    Set_equally_distributed_fclimit(wb.shell, cs, v.data(), v.size());
    for (int i = 0; i <= 480; ++i)
        ASSERT_EQ(cs.fclimit[i], 2) << i;
    for (int i = 481; i <= 960; ++i)
        ASSERT_EQ(cs.fclimit[i], 5) << i;
    EXPECT_EQ(fcl_position(wb.shell, cs, 2), 0);
    EXPECT_EQ(fcl_position(wb.shell, cs, 5), 1);
}

TEST_F(ColourScaleTest, DistributedValuesTakeTheirBlockStart)
{
    // Five values: blocks of 192 limits each.
    const std::vector<double> v{-3, 0, 0, 1.5, 7, 100, 7};
    // The input is unsorted and has repeats. The first block covers 0 to 192, the next ones begin
    // at 193, 385, 577 and 769, and a value takes the start of its block, except 100, which as the
    // top value takes 1. For 0.75 the neighbours are 0 at index 384 and 1.5 at 385, which gives
    // 384.5.
    Set_equally_distributed_fclimit(wb.shell, cs, v.data(), v.size());
    EXPECT_EQ(cs.fclimit[0], -3);
    EXPECT_EQ(cs.fclimit[192], -3);
    EXPECT_EQ(cs.fclimit[193], 0);
    EXPECT_EQ(cs.fclimit[385], 1.5);
    EXPECT_EQ(cs.fclimit[960], 100);
    EXPECT_DOUBLE_EQ(fcl_position(wb.shell, cs, -3), 0);
    EXPECT_DOUBLE_EQ(fcl_position(wb.shell, cs, 0), 193.0 / 960);
    EXPECT_DOUBLE_EQ(fcl_position(wb.shell, cs, 1.5), 385.0 / 960);
    EXPECT_DOUBLE_EQ(fcl_position(wb.shell, cs, 7), 577.0 / 960);
    EXPECT_DOUBLE_EQ(fcl_position(wb.shell, cs, 100), 1);
    // Between two limits the position is interpolated.
    EXPECT_DOUBLE_EQ(fcl_position(wb.shell, cs, 0.75), (384 + 0.5) / 960);
}

// With 5000 distinct values for 961 limits some have to be skipped. The smallest and the largest
// must still be at the ends, and the limits must not decrease.
TEST_F(ColourScaleTest, ManyDistinctValuesNeverWritePastTheTable)
{
    std::vector<double> v;
    for (int i = 0; i < 5000; ++i)
        v.push_back(i * 0.5);
    Set_equally_distributed_fclimit(wb.shell, cs, v.data(), v.size());
    EXPECT_EQ(cs.fclimit[0], 0);
    EXPECT_EQ(cs.fclimit[960], 2499.5);
    for (int i = 1; i <= 960; ++i)
        ASSERT_LE(cs.fclimit[i - 1], cs.fclimit[i]) << i;
    EXPECT_TRUE(ui.messages.empty());
}

// The value equals both the first and the last limit, so positions 0 and 1 would both fit; the top
// one is taken. Level 4 is set to show that no warning comes even then.
TEST_F(ColourScaleTest, AllEqualValuesTakeTheTopColourSilently)
{
    wb.shell.setWl(4);
    params(1, 25);
    const std::vector<double> v(50, 3.25);
    Set_equally_distributed_fclimit(wb.shell, cs, v.data(), v.size());
    EXPECT_EQ(cs.fclimit[0], 3.25);
    EXPECT_EQ(cs.fclimit[960], 3.25);
    EXPECT_EQ(color_from_fcl_table(wb.shell, cs, 3.25), rgb(255, 255, 255));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ColourScaleTest, ValuesOutsideTheLimitsWarnAndTakeTheEndColours)
{
    wb.shell.setWl(3);
    params(1, 25);
    set_linear_fclimit(cs, 0, 10);
    EXPECT_EQ(color_from_fcl_table(wb.shell, cs, 20), rgb(255, 255, 255));
    EXPECT_EQ(color_from_fcl_table(wb.shell, cs, -1), rgb(63, 0, 0));
    // The comparison uses the value moved slightly towards the table, 20 becoming
    // 19.999999999999556, so a value beyond the end by no more than that gives no warning.
    EXPECT_EQ(ui.messageTexts(),
              (std::vector<std::string>{
                  "color_from_fcl_table: \n10=fclimit[fclimit_count-1] < littlesm(q)=19.999999999999556",
                  "color_from_fcl_table: fclimit[0]>littlegr(q)"}));
}

// The 21 labels stand at t = i / 20, so label 10 shows 480, the middle of the range from 0 to 960.
TEST_F(ColourScaleTest, LegendAndDistributionImage)
{
    params(1, 25);
    set_linear_fclimit(cs, 0, 960);
    const GridColors gc{colors::blue, colors::aqua};
    std::array<G2LegendLabel, g2_legend_count> legend;
    // The height of 101 rows makes row y stand for t = (100 - y) / 100, one band for each
    // hundredth.
    test::FakeCanvas cld(20, 101);
    DrawColourLegend(wb, cs, gc, legend, cld);
    EXPECT_EQ(legend[0].text, "0");
    EXPECT_EQ(legend[10].text, "480");
    EXPECT_EQ(legend[20].text, "960");
    EXPECT_EQ(legend[10].background, clg2_from_01(wb.shell, cs, 0.5));
    EXPECT_EQ(legend[20].background, rgb(255, 255, 255));
    // The font colour changes between label 9 (t = 0.45) and label 10 (t = 0.5), and the pen of
    // the curve below changes at the same t.
    EXPECT_EQ(legend[9].font, colors::aqua);
    EXPECT_EQ(legend[10].font, colors::blue);
    EXPECT_EQ(cs.legend_counter, 21);
    // Colour bands bottom (t = 0) to top (t = 1), then the curve.
    ASSERT_EQ(cld.lines.size(), 101u + 101u);
    EXPECT_EQ(cld.lines[0].y1, 100);
    EXPECT_EQ(cld.lines[0].pen, rgb(63, 0, 0));
    EXPECT_EQ(cld.lines[100].y1, 0);
    EXPECT_EQ(cld.lines[100].pen, rgb(255, 255, 255));
    // Linear limits: the distribution is the diagonal.
    EXPECT_EQ(cld.lines[101].x1, 0);
    EXPECT_EQ(cld.lines[101].y1, 100);
    // Curve line j has index 101 + j. For j = 50, t is 0.5, so it ends at half the width, 10 of
    // 20, and at row 50.
    EXPECT_EQ(cld.lines[151].x2, 10);
    EXPECT_EQ(cld.lines[151].y2, 50);
    EXPECT_EQ(cld.lines[150].pen, colors::aqua);
    EXPECT_EQ(cld.lines[151].pen, colors::blue);
    EXPECT_EQ(cld.lines.back().x2, 20);
}

TEST_F(ColourScaleTest, LegendGivesTheLegendPrecision)
{
    wb.cpar.setkmi_1("Graph_num_precision", 2);
    set_linear_fclimit(cs, 0, 1.0 / 3);
    std::array<G2LegendLabel, g2_legend_count> legend;
    // An empty canvas gets no lines, but the labels are still filled in.
    test::FakeCanvas cld(0, 0);
    DrawColourLegend(wb, cs, {}, legend, cld);
    EXPECT_EQ(legend[20].text, "0.33");
    EXPECT_TRUE(cld.lines.empty());
}

}  // namespace
}  // namespace zem
