/*
 * Turns the pixel sums of a finished Graph2 computation into a stack of curves over x, one for
 * each chosen y. The y values are picked first; their number sets the size of the list, the pixel
 * offset and the headroom of the vertical axis. Curve i, its list row and its entry in
 * cx.g2at.states share one index, so their order must stay in step. The block itself is only read,
 * so its extents and sums must already be filled.
 */
#include <algorithm>
#include <cstdlib>

#include "core/base/grid.h"
#include "core/config/parameter_keywords.h"
#include "core/graphs/graph2.h"
#include "core/graphs/graph_context.h"

namespace zem {

// The sign of ny sets the order: with ymin 0 and ymax 10, ny = 3 gives 9, 5, 1 and ny = -3 gives
// 1, 5, 9.
std::vector<std::int32_t> g2a_curve_y_values(int ny, std::int32_t ymin, std::int32_t ymax)
{
    int nyabs = std::abs(ny);
    // The y values present, without the widening.
    const std::int64_t ylo = std::int64_t(ymin) + 1;
    const std::int64_t yhi = std::int64_t(ymax) - 1;
    const std::int64_t d = yhi - ylo;
    // With no more curves than y values present, the even spacing below is at least 1, so no y
    // appears twice.
    if (d + 1 < nyabs)
        nyabs = int(d + 1);
    std::vector<std::int32_t> yv(std::size_t(std::max(nyabs, 0)));
    // A single curve would divide by nyabs - 1 = 0 below.
    if (nyabs == 1) {
        yv[0] = std::int32_t(ny > 0 ? yhi : ylo);
    } else {
        for (int i = 0; i < nyabs; ++i) {
            const auto y = std::int32_t(i * d / (nyabs - 1) + ylo);
            yv[ny < 0 ? i : nyabs - 1 - i] = y;
        }
    }
    return yv;
}

// The integer divisions round down: 50 percent of 600 pixels over 4 curves gives 300 / 3 = 100,
// before the cap per curve.
int g2a_dypix(const GraphContext& cx, int nyabs, int vpixcount)
{
    if (nyabs < 2)
        return 0;
    const int dyp = (cx.cpar.kmi(kw::Graph2a_max_dypix_percent) * vpixcount / 100) / (nyabs - 1);
    return std::min(dyp, int(cx.cpar.kmi(kw::Graph2a_max_dypix_per_plot)));
}

void PlotMultiple1DGraphsOnGimage2(const GraphContext& cx, const G2Par& g, G2Labels& L, Canvas& image, Grid& list)
{
    const int ny = cx.cpar.kmi(kw::Graph2a_ny);
    if (ny == 0) {
        cx.shell.msg("PlotMultiple1DGraphsOnGimage2: ny==0");
        return;
    }
    if (std::abs(ny) > nyabs_max) {
        cx.shell.msg("PlotMultiple1DGraphsOnGimage2: nyabs>nyabs_max");
        return;
    }
    L.legendVisible = false;
    L.listVisible = true;

    const std::vector<std::int32_t> yv = g2a_curve_y_values(ny, g.ymin, g.ymax);
    const int nyabs = int(yv.size());
    const RangeTable& table = cx.s1.current();
    list.setSize(2, nyabs + 1);
    list.setCell(0, 0, "");
    list.setCell(1, 0, "y = " + LkCooName(g.r == 0 ? table.iy1g2 : table.iy2g2));
    for (int i = 1; i <= nyabs; ++i) {
        const int state = cx.g2at.states[i - 1];
        const std::string prefix = state == 0 ? "" : state == 1 ? "b" : "r";
        list.setCell(0, i, std::to_string(i));
        list.setCell(1, i, prefix + std::to_string(yv[i - 1]));
    }

    // All values equal: no y range to draw on.
    if (!(g.vmin < g.vmax)) {
        // With legendVisible also false, statusVisible() becomes true and the status replaces the
        // image.
        L.listVisible = false;
        L.status = " all values are equal ";
        return;
    }
    const int H = g.vpixcount;
    const int W = g.hpixcount;
    const double s = g.vmax - g.vmin;
    const double b = 0.01 * cx.cpar.kmi(kw::Graph_y_border_percent) * s;
    double top = g.vmax + b;
    double bottom = g.vmin - b;
    const int dyp = g2a_dypix(cx, nyabs, H);
    // Stretches the axis upwards so that unshifted values stay below the top (nyabs - 1) * dyp
    // pixels: H = 600, 4 curves and dyp = 100 double the range.
    if (nyabs >= 2)
        top += (top - bottom) * (double(H) / (H - (nyabs - 1) * dyp) - 1);
    if (cx.cpar.kmi(kw::Graph_Gridlines_Auto) != 0) {
        top = round_up_nice(top, s);
        bottom = round_down_nice(bottom, s);
    }

    clear_image(image, false);
    DrawGrid(cx, L.gc, image, false, W, H, g.xmin, g.xmax, bottom, top);
    const bool edges = cx.cpar.kmi(kw::Graph_BarsEdgesVertical) != 0;
    // Back to front: curve 1 (index 0) is drawn last.
    for (int i = nyabs - 1; i >= 0; --i) {
        const int state = cx.g2at.states[i];
        if (state == 0)
            continue;
        // Same mapping as in sumPixels, so the row read is the one this y was summed into.
        const int iy = std::clamp(int((double(yv[i]) - g.ymin) * g.ypix_per_icoo), 0, H - 1);
        image.setPenColor(state == 1 ? colors::blue : colors::red);
        for (int ix = 0; ix < W; ++ix) {
            int y = pix_from_y(g.val(ix, iy), bottom, top, H);
            if (edges) {
                y -= i * dyp;
                if (ix == 0) {
                    image.moveTo(0, y);
                } else {
                    image.lineTo(ix, y);
                    image.lineTo(ix + 1, y);
                }
            } else if (ix == 0) {
                image.moveTo(0, y);
            } else {
                image.lineTo(ix + 1, y);
            }
        }
    }
}

}  // namespace zem
