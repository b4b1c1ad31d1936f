#pragma once
// The drawing layer shared by all graphs: value-to-pixel mapping, round scale
// ends and spacings, clearing and sizing the surface, the grid with its axes
// and number lettering.

#include <string>
#include <utility>

#include "core/graphs/canvas.h"

namespace zem {

struct GraphContext;

// First the grid-line colour, second the axis colour (also used for zero
// lines, bar outlines and the legend texts).
struct GridColors {
    Color grid = colors::silver;
    Color axis = colors::black;
};

// Column of x in a window xmin..xmax of W pixels, truncated toward zero.
int pix_from_x(double x, double xmin, double xmax, int W);
// Row of y in a window ymin..ymax of H pixels; row 0 is ymax.
int pix_from_y(double y, double ymin, double ymax, int H);

// Above 0.4 (by |span|) to a whole number, above 0.04 to a tenth, else kept.
double round_up_nice(double value, double span);
double round_down_nice(double value, double span);

// (bottom, top) of a y window with the border of Graph_y_border_percent,
// rounded when Graph_Gridlines_Auto; (lo, hi) unchanged unless lo < hi.
std::pair<double, double> y_scale_with_border(const GraphContext& cx, double lo, double hi);

// The whole surface in black (dark) or white; the pen colour is kept, the
// brush stays at the fill colour.
void clear_image(Canvas& image, bool dark);
void resize_image(Canvas& image, int W, int H);

// Grid lines, their lettering and the axes over a W x H window. graph2 picks
// the Graph2 colours (by Graph2_color_mode) instead of Graph1's. A window
// without width or height (or not finite) draws nothing.
void DrawGrid(const GraphContext& cx, GridColors& colors, Canvas& image, bool graph2, int W, int H, double xmin,
              double xmax, double ymin, double ymax);

// The too-few-pixels warning (level 3), only with Graph_BeepMsgIfTooLessPixel.
void warn_too_less_pixel(const GraphContext& cx, const std::string& axis, bool overlap);

// Text of a scale value: general format, Graph_num_precision digits, ".".
std::string grid_value_text(double v, int precision);

}  // namespace zem
