/*
 * Maps values to pixels, chooses round scale ends and draws the grid the graphs share. Both
 * mappings end in one clamped truncation, so a NaN or huge value still gives an int that ends the
 * grid loops. DrawGrid sets the colours first, then works out spacing, axis position and line
 * origin, draws the lettered lines and puts the axes on top. A y window from y_scale_with_border
 * can be passed straight to it, as both round by the same rules under Graph_Gridlines_Auto.
 */
#include "core/graphs/drawing.h"

#include <climits>
#include <cmath>

#include "core/config/parameter_keywords.h"
#include "core/graphs/graph_context.h"
#include "core/numbers/num_text.h"

namespace zem {

namespace {

// NaN fails the comparison with itself and becomes INT_MAX, which a loop testing px >= W takes as
// past the edge.
int trunc_to_int(long double v)
{
    // NaN and values beyond int are clamped so callers' loops always end.
    if (!(v == v))
        return INT_MAX;
    if (v >= static_cast<long double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<long double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

int pix_from_x(double x, double xmin, double xmax, int W)
{
    // Long double keeps the difference and the product from losing digits or overflowing early. In
    // a window 0..10 of 200 pixels x = 5 gives column 100, while x = xmax gives 200, one past the
    // last column.
    const long double num = (static_cast<long double>(x) - xmin) * W;
    return trunc_to_int(num / (static_cast<long double>(xmax) - xmin));
}

int pix_from_y(double y, double ymin, double ymax, int H)
{
    // Numerator and divisor are both negative inside the window, which turns the axis upside down:
    // y = 7.5 in 0..10 over 100 rows gives -250 / -10 = row 25.
    const long double num = (static_cast<long double>(y) - ymax) * H;
    return trunc_to_int(num / (static_cast<long double>(ymin) - ymax));
}

double round_up_nice(double value, double span)
{
    // The span picks the rounding step, not the value: 3.2 with span 10 becomes 4, 0.123 with span
    // 0.2 becomes 0.2.
    const double a = std::fabs(span);
    if (a > 0.4)
        return std::ceil(value);
    if (a > 0.04)
        return std::ceil(10.0 * value) * 0.1;
    return value;
}

double round_down_nice(double value, double span)
{
    const double a = std::fabs(span);
    if (a > 0.4)
        return std::floor(value);
    if (a > 0.04)
        return std::floor(10.0 * value) * 0.1;
    return value;
}

std::pair<double, double> y_scale_with_border(const GraphContext& cx, double lo, double hi)
{
    // Written as a negation so that NaN limits also come back unchanged.
    if (!(lo < hi))
        return {lo, hi};
    // With 5 percent, 0..10 gets a border of 0.5, so -0.5..10.5, which automatic grid lines widen
    // to -1..11. Rounding goes outwards, so no value is cut off.
    const double b = 0.01 * cx.cpar.kmi(kw::Graph_y_border_percent) * (hi - lo);
    double top = hi + b;
    double bottom = lo - b;
    if (cx.cpar.kmi(kw::Graph_Gridlines_Auto) != 0) {
        top = round_up_nice(top, hi - lo);
        bottom = round_down_nice(bottom, hi - lo);
    }
    return {bottom, top};
}

void clear_image(Canvas& image, bool dark)
{
    const Color saved = image.penColor();
    const Color fill = dark ? colors::black : colors::white;
    image.setBrushColor(fill);
    // The pen takes the fill colour too, otherwise the rectangle would get an outline in the old
    // pen colour.
    image.setPenColor(fill);
    image.rectangle(0, 0, image.width(), image.height());
    image.setPenColor(saved);
}

void resize_image(Canvas& image, int W, int H)
{
    image.resize(W, H);
}

std::string grid_value_text(double v, int precision)
{
    return num_text(v, precision);
}

void DrawGrid(const GraphContext& cx, GridColors& colors, Canvas& image, bool graph2, int W, int H, double xmin,
              double xmax, double ymin, double ymax)
{
    const cparclass& par = cx.cpar;
    if (!graph2) {
        colors.grid = par.kmi(kw::Graph1_OnlyBlackWhite) != 0 ? colors::black : colors::silver;
        colors.axis = colors::black;
        image.setFontColor(colors::black);
    } else {
        switch (par.kmi(kw::Graph2_color_mode)) {
        case 0:
        case 1:
            colors = {colors::blue, colors::aqua};
            image.setFontColor(colors.axis);
            break;
        case 2:
            colors = {colors::maroon, colors::red};
            image.setFontColor(colors.axis);
            break;
        case 3:
            colors = {colors::green, colors::lime};
            image.setFontColor(colors.axis);
            break;
        // An unknown mode only reports; the colours passed in stay and the grid is still drawn.
        default: cx.shell.msg("DrawGrid: invalid colormode"); break;
        }
    }

    // Without a proper window the spacing would be 0 and the loops endless.
    if (W <= 0 || H <= 0 || !std::isfinite(xmin) || !std::isfinite(xmax) || !std::isfinite(ymin) ||
        !std::isfinite(ymax) || !(xmin < xmax) || !(ymin < ymax))
        return;

    const int nx = par.kmi(kw::Graph_Gridlines_x);
    const int ny = par.kmi(kw::Graph_Gridlines_y);
    // n inner lines cut the range into n + 1 parts: 9 lines over 100 units are 10 apart. Rounding
    // up in automatic mode can only widen this, so it gives the same number of lines or fewer.
    double dx = (xmax - xmin) / (nx + 1);
    double dy = (ymax - ymin) / (ny + 1);
    if (par.kmi(kw::Graph_Gridlines_Auto) != 0) {
        dx = round_up_nice(dx, dx);
        dy = round_up_nice(dy, dy);
    }
    // A line count of -1 makes the divisor 0 and the spacing infinite, and lower counts make it
    // negative; both end here.
    if (!(dx > 0) || !(dy > 0) || !std::isfinite(dx) || !std::isfinite(dy))
        return;

    // The flags are taken before clamping: they tell whether the zero line lies in the window,
    // while the clamped px0 and py0 only place the lettering, at the nearest edge when zero is
    // outside.
    int px0 = pix_from_x(0, xmin, xmax, W);
    const bool vAxis = px0 >= 0 && px0 < W;
    if (px0 < 0)
        px0 = 0;
    if (px0 >= W)
        px0 = W - 1;
    int py0 = pix_from_y(0, ymin, ymax, H);
    const bool hAxis = py0 >= 0 && py0 < H;
    if (py0 < 0)
        py0 = 0;
    if (py0 >= H)
        py0 = H - 1;

    // With zero in view the lines sit on multiples of the spacing, so one falls on the axis: xmin
    // = -7 and dx = 5 start at -5. Otherwise they start at the window's edge.
    const double x0 = vAxis ? std::ceil(xmin / dx) * dx : xmin;
    // The rows run downwards from the highest multiple strictly below ymax: 12 with dy = 5 starts
    // at 10, and 10 itself starts at 5.
    const double y0 = hAxis ? (std::ceil(ymax / dy) - 1) * dy : ymax;

    image.setPenColor(colors.grid);
    const int p = par.kmi(kw::Graph_num_precision);

    // The spacing is never below range / (lines + 1), so at most lines + 2
    // values fit; the cap only guards against rounding that stops progress.
    for (int i = 0; i <= nx + 4; ++i) {
        const double x = x0 + i * dx;
        const int px = pix_from_x(x, xmin, xmax, W);
        if (px >= W)
            break;
        image.moveTo(px, H - 1);
        image.lineTo(px, 0);
        const std::string s = grid_value_text(x, p);
        const int h = image.textHeight(s);
        // The text goes below the axis row, or above it where it would run off the bottom.
        image.textOut(px, h + py0 > H ? py0 - h : py0, s);
    }

    // Rounding can leave a tiny number instead of 0 in y. Values within a thousandth of the window
    // height count as zero and get a line but no text.
    const double t = 0.001 * (ymax - ymin);
    for (int i = 0; i <= ny + 4; ++i) {
        const double y = y0 - i * dy;
        const int py = pix_from_y(y, ymin, ymax, H);
        if (py >= H)
            break;
        image.moveTo(0, py);
        image.lineTo(W - 1, py);
        if (std::fabs(y) > t) {
            const std::string s = grid_value_text(y, p);
            const int w = image.textWidth(s);
            image.textOut(w + px0 >= image.width() ? px0 - w : px0, py, s);
        }
    }

    // Drawn last, so that the grid lines do not cover the axes.
    image.setPenColor(colors.axis);
    if (hAxis) {
        image.moveTo(0, py0);
        image.lineTo(W - 1, py0);
    }
    if (vAxis) {
        image.moveTo(px0, H - 1);
        image.lineTo(px0, 0);
    }
}

void warn_too_less_pixel(const GraphContext& cx, const std::string& axis, bool overlap)
{
    if (cx.cpar.kmi(kw::Graph_BeepMsgIfTooLessPixel) == 0)
        return;
    cx.shell.msgl(3, "Warning:\n too less pixel along " + axis +
                         (overlap ? "\nOverlapping summation per pixel is possible.\n"
                                  : "\nNot all, only one sum per pixel can be displayed.\n"));
}

}  // namespace zem
