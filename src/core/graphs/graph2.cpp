#include "core/graphs/graph2.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <vector>

#include "core/base/defaults.h"
#include "core/base/grid.h"
#include "core/base/probar.h"
#include "core/config/mirrored_controls.h"
#include "core/config/parameter_keywords.h"
#include "core/graphs/column_runs.h"
#include "core/graphs/fp_check.h"
#include "core/graphs/graph_context.h"
#include "core/numbers/num_text.h"

namespace zem {

namespace {

constexpr double B = DBL_MAX / 1000;
constexpr std::size_t val_count = std::size_t(max_hpixcount) * max_vpixcount;

bool fits_int32(std::int64_t v)
{
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

int clamp_int(std::size_t n)
{
    return n > std::size_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(n);
}

const std::string rb_keyword = kw::Graph2_RB_re_im_qa_qq_cntAt_12;

// The image size and the labels of a fresh computation; false when there
// is nothing to compute (the status says why).
bool startCalc(const GraphContext& cx, G2Par& g, G2Labels& L, int width, int height)
{
    g.cnt = 0;
    g.hpixcount = width;
    g.vpixcount = height;
    L.status.clear();
    if (g.hpixcount > max_hpixcount) {
        cx.shell.msgl(3, "Calc_v_from_lgl: hpixcount=" + std::to_string(width) +
                             " set to max_hpixcount=" + std::to_string(max_hpixcount));
        g.hpixcount = max_hpixcount;
    }
    if (g.vpixcount > max_vpixcount) {
        cx.shell.msgl(3, "Calc_v_from_lgl: vpixcount=" + std::to_string(height) +
                             " set to max_vpixcount=" + std::to_string(max_vpixcount));
        g.vpixcount = max_vpixcount;
    }
    if (g.hpixcount <= 0 || g.vpixcount <= 0) {
        L.status = "No pixel";
        return false;
    }
    if (cx.store.map.empty()) {
        L.status = EmptyStoreText;
        return false;
    }
    return true;
}

// The coordinates of range r that Graph2 plots along x and y.
struct PlotAxes {
    int x = 0;
    int y = 0;
};

// Calls progress(i) after every every-th point of the store, at points
// inside range r and outside.
template <class F>
void forPointsOfRange(const Lmap& map, const RangeTable& table, int r, int every,
                      const std::function<void(int)>& progress, F&& f)
{
    int i = 0;
    for (const auto& [key, q] : map) {
        if (WithinRange(key, table, r))
            f(key, q);
        if (++i % every == 0)
            progress(i);
    }
}

// The x and y extent of the points of the range, widened by one step on
// each side, and the pixels per step; false with the status when there is
// no extent or it leaves 32 bits.
bool findExtent(const Lmap& map, const RangeTable& table, PlotAxes axes, int every,
                const std::function<void(int)>& progress, G2Par& g, G2Labels& L)
{
    bool found = false;
    forPointsOfRange(map, table, g.r, every, progress, [&](const Lk& key, const cotyp&) {
        const std::int32_t x = key.coo[axes.x];
        const std::int32_t y = key.coo[axes.y];
        g.xmin = std::min(g.xmin, x);
        g.xmax = std::max(g.xmax, x);
        g.ymin = std::min(g.ymin, y);
        g.ymax = std::max(g.ymax, y);
        found = true;
    });
    if (!found) {
        L.status = " no different x ";
        return false;
    }
    const std::int64_t xlo = std::int64_t(g.xmin) - 1, xhi = std::int64_t(g.xmax) + 1;
    const std::int64_t ylo = std::int64_t(g.ymin) - 1, yhi = std::int64_t(g.ymax) + 1;
    if (!fits_int32(xlo) || !fits_int32(xhi) || !fits_int32(xhi - xlo)) {
        L.status = " no different x ";
        return false;
    }
    if (!fits_int32(ylo) || !fits_int32(yhi) || !fits_int32(yhi - ylo)) {
        L.status = " no different y ";
        return false;
    }
    g.xmin = std::int32_t(xlo);
    g.xmax = std::int32_t(xhi);
    g.ymin = std::int32_t(ylo);
    g.ymax = std::int32_t(yhi);
    g.xpix_per_icoo = double(g.hpixcount) / (g.xmax - g.xmin);
    g.ypix_per_icoo = double(g.vpixcount) / (g.ymax - g.ymin);
    return true;
}

// The chosen value of every point of the range summed into its pixel. Only
// the first x and the first y value met in a column or row count, unless
// overlapping sums are allowed.
void sumPixels(const Lmap& map, const RangeTable& table, PlotAxes axes, int every,
               const std::function<void(int)>& progress, bool overlap, G2Par& g)
{
    const int W = g.hpixcount;
    const int H = g.vpixcount;
    const double xpp = g.xpix_per_icoo;
    const double ypp = g.ypix_per_icoo;
    std::vector<double> colMark(max_hpixcount, -128.0);
    std::vector<double> rowMark(max_vpixcount, -128.0);
    forPointsOfRange(map, table, g.r, every, progress, [&](const Lk& key, const cotyp& q) {
        g.cnt += 1;
        const double fx = double(std::int64_t(key.coo[axes.x]) - g.xmin) * xpp;
        const double fy = double(std::int64_t(key.coo[axes.y]) - g.ymin) * ypp;
        const int ix = std::clamp(int(fx), 0, W - 1);
        const int iy = std::clamp(int(fy), 0, H - 1);
        if (colMark[ix] == -128.0)
            colMark[ix] = fx;
        if (rowMark[iy] == -128.0)
            rowMark[iy] = fy;
        if (overlap || (colMark[ix] == fx && rowMark[iy] == fy)) {
            double& v = g.val(ix, iy);
            switch (g.kind) {
            case 0: v += q.qre(); break;
            case 1: v += q.qim(); break;
            case 2: v += q.qq().to_double(); break;
            case 3: v += std::sqrt(q.qq().to_double()); break;
            default: v += 1; break;
            }
        }
    });
}

// Graph2_divide_y_by_count: every pixel by the count; then the smallest and
// largest value.
void divideAndBound(G2Par& g, bool divide)
{
    for (int ix = 0; ix < g.hpixcount; ++ix)
        for (int iy = 0; iy < g.vpixcount; ++iy) {
            double& v = g.val(ix, iy);
            if (divide)
                v /= g.cnt;
            g.vmin = std::min(g.vmin, v);
            g.vmax = std::max(g.vmax, v);
        }
}

// The pixel rows from..to that the y step whose values sit in row iy fills.
struct Band {
    int from, to, iy;
};

struct Boxes {
    std::vector<Band> rows;
    // Every row holds values on x steps of one parity only.
    bool onePerRow = true;
};

// Boxes: each (x, y) step fills half a step to either side.
Boxes spreadBoxes(G2Par& g)
{
    const int W = g.hpixcount;
    const int H = g.vpixcount;
    const double xpp = g.xpix_per_icoo;
    const double ypp = g.ypix_per_icoo;
    const int spanx = g.xmax - g.xmin;
    const int spany = g.ymax - g.ymin;
    const int hy = int(0.5 * ypp);
    const int hx = int(0.5 * xpp);
    Boxes boxes;
    int rowEnd = -1;
    // Later steps of a run share the first one's row (or column): with the
    // half widths 0 they write nothing and read the same values, so only the
    // first step of a run is walked, plus the parity of a second one.
    for_each_column_run(1, spany - 1, ypp, [&](std::int64_t j, std::int64_t, std::int64_t cy) {
        const int iy = int(std::min<std::int64_t>(cy, H - 1));
        const int from = std::max(0, j == 1 ? iy - hy : rowEnd + 1);
        rowEnd = std::min(iy + hy, H - 1);
        boxes.rows.push_back({from, rowEnd, iy});
        bool noValue[2] = {true, true};
        int colEnd = -1;
        for_each_column_run(1, spanx - 1, xpp, [&](std::int64_t s, std::int64_t slast, std::int64_t cx) {
            const int ix = int(std::min<std::int64_t>(cx, W - 1));
            const double v = g.val(ix, iy);
            if (v != 0) {
                noValue[s % 2] = false;
                if (slast > s)
                    noValue[(s + 1) % 2] = false;
            }
            const int cfrom = std::max(0, s == 1 ? ix - hx : colEnd + 1);
            colEnd = std::min(ix + hx, W - 1);
            for (int c = cfrom; c <= colEnd; ++c)
                for (int y = from; y <= rowEnd; ++y)
                    g.val(c, y) = v;
        });
        if (noValue[0] == noValue[1])
            boxes.onePerRow = false;
    });
    return boxes;
}

// Graph2_BoxDoubleWidth, when every row has values on one parity of x
// steps only: those boxes twice as wide, over the empty steps between.
void doubleBoxWidths(G2Par& g, const std::vector<Band>& rows)
{
    const int W = g.hpixcount;
    const double xpp = g.xpix_per_icoo;
    const int spanx = g.xmax - g.xmin;
    std::vector<double> runVal;
    std::vector<int> runCol;
    for (const Band& b : rows) {
        // The parity comes from the step that owns the first non-empty
        // column: with fewer pixels than steps, step 0 (the empty
        // margin) shares column 0 with step 1, whose value it shows.
        std::int64_t first = -1;
        for_each_column_run(0, spanx - 2, xpp, [&](std::int64_t s, std::int64_t slast, std::int64_t cx) {
            if (first < 0 && g.val(int(std::min<std::int64_t>(cx, W - 1)), b.iy) != 0)
                first = s == 0 && slast > 0 ? 1 : s;
        });
        if (first < 0)
            continue;
        // The columns of the steps first, first+2, ... (one entry per
        // column run holding such a step), read before any widening so
        // that a wide box never overwrites a value still to be read.
        runVal.clear();
        runCol.clear();
        for_each_column_run(first, spanx - 1, xpp, [&](std::int64_t s, std::int64_t slast, std::int64_t cx) {
            if (slast > s || (s - first) % 2 == 0) {
                const int ix = int(std::min<std::int64_t>(cx, W - 1));
                runCol.push_back(ix);
                runVal.push_back(g.val(ix, b.iy));
            }
        });
        for (std::size_t k = 0; k < runCol.size(); ++k) {
            const int ix = runCol[k];
            const int c0 = std::max(0, int(ix - xpp + 1));
            const int c1 = std::min(int(ix + xpp + 1), W - 1);
            for (int c = c0; c <= c1; ++c)
                for (int y = b.from; y <= b.to; ++y)
                    g.val(c, y) = runVal[k];
        }
    }
}

// The too-few-pixels warning for the axes with less than a pixel per step.
void warnFewPixels(const GraphContext& cx, const G2Par& g, bool overlap)
{
    const double xpp = g.xpix_per_icoo;
    const double ypp = g.ypix_per_icoo;
    if (xpp >= 1 && ypp >= 1)
        return;
    const std::string xs = num_text(xpp, 7);
    const std::string ys = num_text(ypp, 7);
    std::string axis;
    if (xpp < 1 && ypp < 1)
        axis = "xy in Graph 2\n (xpix_per_icoo = " + xs + " < 1)\n (ypix_per_icoo = " + ys + " < 1)";
    else if (xpp < 1)
        axis = "x in Graph 2\n (xpix_per_icoo = " + xs + " < 1)\n";
    else
        axis = "y in Graph 2\n (ypix_per_icoo = " + ys + " < 1)";
    warn_too_less_pixel(cx, axis, overlap);
}

// The computation proper, phase by phase; returns normally also when it
// stops with a status.
void calc(const GraphContext& cx, G2Par& g, G2Labels& L, int width, int height)
{
    const cparclass& par = cx.cpar;
    const Lmap& map = cx.store.map;
    if (!startCalc(cx, g, L, width, height))
        return;
    const bool divide = par.kmi(kw::Graph2_divide_y_by_count) != 0;
    L.sr1 = divide ? "SR1/cnt:" : "SR1:";
    L.sr2 = divide ? "SR2/cnt:" : "SR2:";
    Graph2SetValueAndRange(cx, g);

    const RangeTable& table = cx.s1.current();
    const PlotAxes axes{g.r == 0 ? table.ix1g : table.ix2g, g.r == 0 ? table.iy1g2 : table.iy2g2};
    const std::size_t pointCount = map.size();
    probar pb(cx.ui(), 0, clamp_int(pointCount), " Progress");
    const int every = std::max(1, int(par.kmi(kw::Graph_EntryCountPerDisplay)));
    const std::string ofN = " of " + std::to_string(pointCount);
    auto progress = [&](const char* what) {
        return [&cx, &pb, &ofN, what](int i) {
            cx.ui().setCaption("lattice point " + std::to_string(i) + ofN + what);
            pb.set(i);
        };
    };

    if (!findExtent(map, table, axes, every, progress(" checked"), g, L))
        return;
    const bool overlap = par.kmi(kw::Graph2_AvoidOverlappingSum) == 0;
    if (g.kind < 0 || g.kind > 4) {
        L.status = "Calc_v_from_lgl: wrong igc_akt=" + std::to_string(g.kind);
        return;
    }
    sumPixels(map, table, axes, every, progress(" summed up"), overlap, g);
    if (g.cnt == 0) {
        L.status = " cnt=0 ";
        return;
    }
    divideAndBound(g, divide);

    const Boxes boxes = spreadBoxes(g);
    L.sep = "  ";
    if (par.kmi(kw::Graph2_BoxDoubleWidth) != 0 && boxes.onePerRow) {
        L.sep = " d ";
        doubleBoxWidths(g, boxes.rows);
    }
    warnFewPixels(cx, g, overlap);
    g.valid = true;
}
}  // namespace

const std::array<const char*, 10> g2_radio_caption{"Re(q)", "Im(q)", "|q|^2", "|q|", "cntAt",
                                                   "Re(q)", "Im(q)", "|q|^2", "|q|", "cntAt"};

std::unique_ptr<G2Par> G2Par::create()
{
    std::unique_ptr<G2Par> g(new (std::nothrow) G2Par);
    if (!g)
        return nullptr;
    // Left uninitialised: only the used part is cleared per computation.
    g->m_val.reset(new (std::nothrow) double[val_count]);
    if (!g->m_val)
        return nullptr;
    return g;
}

void Graph2SetValueAndRange(const GraphContext& cx, G2Par& g)
{
    const int rb = cx.graphs.g2_rb;
    g.r = rb >= 5 ? 1 : 0;
    g.kind = rb < 0 ? rb : rb % 5;
    g.vmin = B;
    g.vmax = -B;
    g.xmin = g.ymin = std::numeric_limits<std::int32_t>::max();
    g.xmax = g.ymax = std::numeric_limits<std::int32_t>::min();
    const int W = std::clamp(int(g.hpixcount), 0, max_hpixcount);
    const int H = std::clamp(int(g.vpixcount), 0, max_vpixcount);
    for (int ix = 0; ix < W; ++ix)
        std::fill_n(&g.val(ix, 0), H, 0.0);
    g.cs.setFromParameters(cx);
}

void Calc_v_from_lgl(const GraphContext& cx, G2Par& g, G2Labels& labels, int width, int height)
{
    g.valid = false;
    fp_clear();
    try {
        calc(cx, g, labels, width, height);
        std::string fe = fp_error_text();
        // The linear colour scale spreads vmax - vmin over its levels; with
        // values near the double limits that overflows and every pixel would
        // take one colour.
        const bool linear = cx.cpar.kmi(kw::Graph2_color_distribution) != 0 && cx.cpar.kmi(kw::Graph2a_ny) == 0;
        if (fe.empty() && g.valid && linear && !std::isfinite(double(fclimit_count - 1) * (g.vmax - g.vmin)))
            fe = "Floating point overflow";
        if (!fe.empty()) {
            g.valid = false;
            labels.status = " MathError when calculating G1Par: \n " + fe;
        }
    } catch (const std::exception&) {
        g.valid = false;
        labels.status = "Error when calculating G1Par";
    }
    cx.restoreCaption();
}

void SetColourLimits(const GraphContext& cx, G2Par& g)
{
    if (cx.cpar.kmi(kw::Graph2_color_distribution) != 0) {
        set_linear_fclimit(g.cs, g.vmin, g.vmax);
        return;
    }
    // The used pixels' values; runs of equal values (boxes, empty margins)
    // go in once, which leaves the set of distinct values as it is.
    std::vector<double> used;
    for (int ix = 0; ix < g.hpixcount; ++ix)
        for (int iy = 0; iy < g.vpixcount; ++iy) {
            const double v = g.val(ix, iy);
            if (used.empty() || used.back() != v)
                used.push_back(v);
        }
    Set_equally_distributed_fclimit(cx.shell, g.cs, used.data(), used.size());
}

void DrawGraph2(const GraphContext& cx, G2Par& g, G2Labels& L, Canvas& image, Canvas& cld, Grid& list)
{
    const RangeTable& table = cx.s1.current();
    L.cnt = "cnt=" + std::to_string(g.cnt);
    L.x = "x=" + LkCooName(g.r == 0 ? table.ix1g : table.ix2g);
    L.y = "y=" + LkCooName(g.r == 0 ? table.iy1g2 : table.iy2g2);
    const int ny = cx.cpar.kmi(kw::Graph2a_ny);
    L.ny_button = "set ny:" + std::to_string(ny);
    L.legendVisible = false;
    L.listVisible = false;
    if (!g.valid)
        return;

    clear_image(image, true);
    if (ny != 0) {
        PlotMultiple1DGraphsOnGimage2(cx, g, L, image, list);
        return;
    }
    const int W = g.hpixcount;
    const int H = g.vpixcount;
    {
        probar pb(cx.ui(), 0, H, " Progress");
        SetColourLimits(cx, g);
        const int lines = std::max(1, int(cx.cpar.kmi(kw::Graph2_LineCountPerDisplay)));
        const std::string ofH = " of " + std::to_string(H);
        for (int iy = 0; iy < H; ++iy) {
            if (iy % lines == 0) {
                cx.ui().setCaption("Plotting line " + std::to_string(iy) + ofH);
                pb.set(iy);
            }
            const int row = H - 1 - iy;
            double cur = g.val(0, iy);
            Color c = color_from_fcl_table(cx.shell, g.cs, cur);
            for (int ix = 1; ix < W; ++ix) {
                image.setPixel(ix - 1, row, c);
                const double v = g.val(ix, iy);
                if (v != cur) {
                    cur = v;
                    c = color_from_fcl_table(cx.shell, g.cs, cur);
                }
            }
            image.setPixel(W - 1, row, c);
        }
        DrawGrid(cx, L.gc, image, true, W, H, g.xmin, g.xmax, g.ymin, g.ymax);
        DrawColourLegend(cx, g.cs, L.gc, L.legend, cld);
        L.distribution = "^c         q->";
        L.legendVisible = true;
        cx.restoreCaption();
    }
}

void Graph2Refresh(const GraphContext& cx, G2Labels& labels, Canvas& image, Canvas& cld, Grid& list, int width,
                   int height, bool fromRadioButton, const std::function<void(const G2Par&)>& afterDraw)
{
    if (fromRadioButton) {
        SaveGraph2RadioButton(cx.cpar, cx.graphs);
    } else {
        const int index = cx.cpar.kmi(rb_keyword);
        if (index < 0 || index > 9) {
            const std::string tail =
                "Invalid default index: \nkmi(\"Graph2_RB_re_im_qa_qq_cntAt_12\")=" + std::to_string(index);
            cx.shell.msg("Graph2_deviating_RB_state: " + tail);
            // The ticking routine refuses the same index; nothing is ticked.
            cx.shell.msg("InitPrgPar: " + tail);
            return;
        }
        if (cx.graphs.g2_rb != index) {
            // Ticking the button runs its click handler, which refreshes.
            cx.graphs.g2_rb = index;
            Graph2Refresh(cx, labels, image, cld, list, width, height, true, afterDraw);
            return;
        }
    }

    std::unique_ptr<G2Par> g = G2Par::create();
    if (!g) {
        cx.shell.msg("Allocation of " + std::string("48") + " MB not possible,\nnot enough free memory");
        return;
    }
    resize_image(image, std::max(0, width), std::max(0, height));
    Calc_v_from_lgl(cx, *g, labels, image.width(), image.height());
    DrawGraph2(cx, *g, labels, image, cld, list);
    if (afterDraw)
        afterDraw(*g);
}

}  // namespace zem
