/*
 * Checks that painting through QImageCanvas lands on the pixels it should. The first tests drive
 * the canvas alone and read single pixels back. The Graphs tests put a few points into a Workbench
 * store, let Graph1Refresh and Graph2Refresh size and paint an image from it, then probe spots
 * whose colour can be worked out by hand. Text needs a running QGuiApplication, so main creates
 * one before any test runs.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "core/app/workbench.h"
#include "core/graphs/drawing.h"
#include "core/graphs/graph1.h"
#include "core/graphs/graph2.h"
#include "render/qimage_canvas.h"
#include "support/fake_grid.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

using render::QImageCanvas;

TEST(QImageCanvas, LinesRectanglesAndPixels)
{
    QImageCanvas c(40, 30);
    c.setBrushColor(colors::black);
    c.setPenColor(colors::black);
    // The right and bottom edges are excluded: 40 by 30 fills up to pixel (39, 29).
    c.rectangle(0, 0, 40, 30);
    EXPECT_EQ(c.pixel(0, 0), colors::black);
    EXPECT_EQ(c.pixel(39, 29), colors::black);

    c.setPenColor(colors::red);
    c.moveTo(5, 10);
    c.lineTo(20, 10);
    // Starts where the previous line ended, at (20, 10), without another moveTo.
    c.lineTo(20, 25);
    EXPECT_EQ(c.pixel(5, 10), colors::red);
    EXPECT_EQ(c.pixel(12, 10), colors::red);
    EXPECT_EQ(c.pixel(20, 18), colors::red);
    EXPECT_EQ(c.pixel(12, 11), colors::black);  // one pixel wide, no smoothing
    EXPECT_EQ(c.pixel(4, 10), colors::black);

    c.setPixel(33, 3, rgb(1, 2, 3));
    c.setPixel(99, 3, colors::white);  // outside: ignored
    EXPECT_EQ(c.pixel(33, 3), rgb(1, 2, 3));
    // Painting goes on after single pixels.
    c.moveTo(0, 29);
    c.lineTo(39, 29);
    EXPECT_EQ(c.pixel(30, 29), colors::red);
    EXPECT_EQ(c.penColor(), colors::red);
}

TEST(QImageCanvas, RectangleOutlineStaysInside)
{
    QImageCanvas c(10, 10);
    c.setBrushColor(colors::white);
    c.setPenColor(colors::white);
    c.rectangle(0, 0, 10, 10);
    c.setBrushColor(colors::lime);
    c.setPenColor(colors::blue);
    // The outline takes columns and rows 2 and 5, the brush fills 3 and 4, and 6 stays white.
    c.rectangle(2, 2, 6, 6);
    EXPECT_EQ(c.pixel(2, 2), colors::blue);
    EXPECT_EQ(c.pixel(5, 5), colors::blue);
    EXPECT_EQ(c.pixel(3, 3), colors::lime);
    EXPECT_EQ(c.pixel(6, 6), colors::white);
    EXPECT_EQ(c.pixel(1, 1), colors::white);
}

TEST(QImageCanvas, TextHasExtentAndInk)
{
    QImageCanvas c(120, 40);
    c.setBrushColor(colors::white);
    c.setPenColor(colors::white);
    c.rectangle(0, 0, 120, 40);
    c.setFontColor(colors::black);
    // The measured size is the box that the ink drawn below must stay in.
    const int w = c.textWidth("1234");
    const int h = c.textHeight("1234");
    EXPECT_GT(w, 8);
    EXPECT_GT(h, 5);
    EXPECT_GT(c.textWidth("12345678"), w);
    c.textOut(10, 5, "1234");
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (c.pixel(x, y) != colors::white) {
                ++ink;
                EXPECT_GE(x, 10);
                EXPECT_LT(x, 10 + w);
                EXPECT_GE(y, 5);
                EXPECT_LT(y, 5 + h);
            }
    // The box checks run just for inked pixels, so without this a textOut that draws nothing would
    // pass.
    EXPECT_GT(ink, 10);
}

TEST(QImageCanvas, ResizeGivesAFreshWhiteImage)
{
    QImageCanvas c(5, 5);
    c.setPixel(1, 1, colors::red);
    c.resize(7, 3);
    EXPECT_EQ(c.width(), 7);
    EXPECT_EQ(c.height(), 3);
    EXPECT_EQ(c.image().size(), QSize(7, 3));
    EXPECT_EQ(c.pixel(1, 1), colors::white);
    // An empty size leaves a null image, and drawing calls on it must still return normally.
    c.resize(0, 0);
    c.lineTo(3, 3);  // nothing to draw on, no harm
    c.textOut(0, 0, "x");
    EXPECT_TRUE(c.image().isNull());
}

struct Graphs : ::testing::Test {
    // Must stay declared before wb, which is constructed from a reference to it.
    test::ScriptedUi ui;
    Workbench wb{ui};
};

TEST_F(Graphs, Graph1DrawsItsCurveIntoTheImage)
{
    for (int x = 0; x <= 8; ++x) {
        Lk k;
        k.coo[1] = x;
        wb.store.map.set_point(k, x + 1);
    }
    G1Par g;
    QImageCanvas img;
    Graph1Refresh(wb, g, img, 600, 300, true);
    ASSERT_TRUE(g.labels.imageVisible);
    EXPECT_EQ(img.width(), 600);
    // Bar of x = 3 (value 4) at column 240, in the curve's purple.
    const int y = pix_from_y(4, -1, 10, 300);
    EXPECT_EQ(img.pixel(240, y), colors::purple);
    // Three rows further down the column is white again, so the bar is a thin stroke and not a
    // filled area.
    EXPECT_EQ(img.pixel(240, y + 3), colors::white);
}

TEST_F(Graphs, Graph2PaintsTheColourMap)
{
    RangeTable& t = wb.s1.current();
    t.r1min[0] = RangeUnboundedMin;
    t.r1max[0] = RangeUnboundedMax;
    Lk k;
    wb.store.map.set_point(k, 1);
    // The key is reused with just this coordinate changed, which makes the points neighbours with
    // the values 1 and 2.
    k.coo[1] = 1;
    wb.store.map.set_point(k, 2);
    wb.cpar.setkmi_1("Graph2_color_mode", 1);
    G2Labels labels;
    QImageCanvas img, cld(16, 64);
    test::FakeGrid list;
    Graph2Refresh(wb, labels, img, cld, list, 200, 100, false);
    ASSERT_TRUE(labels.legendVisible) << labels.status;
    // Boxes of 67 x 51 pixels around (66, 50) and (133, 50), away from the lettering.
    EXPECT_EQ(img.pixel(150, 35), rgb(255, 255, 255));  // the value 2
    EXPECT_EQ(img.pixel(50, 35), rgb(255, 63, 0));      // the value 1
    EXPECT_EQ(img.pixel(190, 95), rgb(63, 0, 0));       // empty margin, t = 0
    // x = 1 lies at column 133 and one unit spans about 67 columns, so 1.2 falls at 133 + 0.2 *
    // 67, about 146.
    EXPECT_EQ(img.pixel(146, 35), colors::blue);        // a grid line at x = 1.2
    // The legend is 64 rows high, so row 63 is its last.
    EXPECT_EQ(cld.pixel(8, 63), rgb(63, 0, 0));         // bottom band t = 0
}

}  // namespace
}  // namespace zem

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
