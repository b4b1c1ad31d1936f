/*
 * Maps values to colours in two steps: the table `fclimit` turns a value into a position from 0 to
 * 1, and the colour mode turns that position into a colour. setFromParameters and one of the two
 * table fillers must run before colours are looked up. The table must ascend, since the lookup is
 * a binary search; equal neighbours are allowed. DrawColourLegend reads the same table and mode,
 * so the legend agrees with the colours of the plot.
 */
#include "core/graphs/colour_scale.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "core/config/parameter_keywords.h"
#include "core/graphs/graph_context.h"
#include "core/numbers/num_text.h"
#include "core/numbers/ratyp.h"

namespace zem {

namespace {

constexpr int top_index = fclimit_count - 1;
constexpr double e = 100 * DBL_EPSILON;

// A little below q, also for negative q because of fabs. Zero needs an absolute step, as a
// relative one would vanish. With littlegr it keeps rounding noise at the table ends from being
// reported.
double littlesm(double q)
{
    return q == 0 ? -e : q - std::fabs(q) * e;
}

double littlegr(double q)
{
    return q == 0 ? e : q + std::fabs(q) * e;
}

int level(int cx, int ws, double s)
{
    return std::clamp(int(ws * s) + cx, 0, 255);
}

}  // namespace

void ColourScale::setFromParameters(const GraphContext& cx)
{
    // An offset of 20 percent gives base 51 and span 204. The two add up to 255, so a full channel
    // reaches 255 whatever the offset.
    white_base = cx.cpar.kmi(kw::Graph2_color_white_offset) * 255 / 100;
    white_span = 255 - white_base;
    color_mode = cx.cpar.kmi(kw::Graph2_color_mode);
}

void set_linear_fclimit(ColourScale& cs, double vmin, double vmax)
{
    for (int i = 0; i <= top_index; ++i)
        cs.fclimit[i] = vmin + i * (vmax - vmin) / top_index;
}

// Gives each distinct value an about equal share of the table, however often it occurs. Values 1,
// 5 and 9 fill a third each, so they get well separated colours even if 1 makes up most of the
// input.
void Set_equally_distributed_fclimit(Report& shell, ColourScale& cs, const double* values, std::size_t n)
{
    if (n == 0) {
        cs.fclimit.fill(0);
        return;
    }
    // The ordered set of distinct values (zero included).
    std::vector<double> vmap(values, values + n);
    std::sort(vmap.begin(), vmap.end());
    vmap.erase(std::unique(vmap.begin(), vmap.end()), vmap.end());
    const double c = double(vmap.size());
    const double step = top_index / c;

    cs.fclimit[0] = vmap.front();
    // `next` is the first entry not yet filled. With more distinct values than entries, several
    // end at the same index; the first of them takes it and the others find nothing left to fill.
    int next = 1;
    double last = vmap.front();
    for (std::size_t k = 1; k <= vmap.size(); ++k) {
        const double v = vmap[k - 1];
        const long long hi = (long long)(double(k) * step);
        if (hi >= fclimit_count) {
            shell.msg("Set_equally_distributed_fclimit()\n" + std::to_string(hi) +
                      "=i >= fclimit_count=" + std::to_string(fclimit_count));
        }
        const int end = int(std::min<long long>(hi, top_index));
        for (int i = next; i <= end; ++i) {
            cs.fclimit[i] = v;
            last = v;
        }
        if (hi + 1 > next)
            next = int(std::min<long long>(hi + 1, fclimit_count));
    }
    // Rounding can leave k * step just under the last index; the tail then repeats the last value,
    // and the top entry is set to the maximum in any case.
    for (int i = next; i <= top_index; ++i)
        cs.fclimit[i] = last;
    cs.fclimit[top_index] = vmap.back();
}

// Modes 1 to 3 raise one channel in each third of the range, ending in white. In mode 1 with base
// 51, t = 0.5 lies in the second third: 3 * 0.5 - 1 = 0.5 gives 51 + 102 = 153, so the colour is
// (255, 153, 0).
Color clg2_from_01(Report& shell, const ColourScale& cs, double t)
{
    const int cx = cs.white_base;
    const int ws = cs.white_span;
    auto v = [&](double s) { return level(cx, ws, s); };
    switch (cs.color_mode) {
    case 0: {
        const int g = v(t);
        return rgb(g, g, g);
    }
    case 1:
        if (t <= 1.0 / 3)
            return rgb(v(3 * t), 0, 0);
        if (t <= 2.0 / 3)
            return rgb(255, v(3 * t - 1), 0);
        return rgb(255, 255, v(3 * t - 2));
    case 2:
        if (t <= 1.0 / 3)
            return rgb(0, v(3 * t), 0);
        if (t <= 2.0 / 3)
            return rgb(0, 255, v(3 * t - 1));
        return rgb(v(3 * t - 2), 255, 255);
    case 3:
        if (t <= 1.0 / 3)
            return rgb(0, 0, v(3 * t));
        if (t <= 2.0 / 3)
            return rgb(v(3 * t - 1), 0, 255);
        return rgb(255, v(3 * t - 2), 255);
    default:
        shell.msg("clg2_from_01: invalid g2_colormode " + std::to_string(cs.color_mode));
        shell.msg("clg2_from_01: invalid color");
        // The colour value cx: red cx, green and blue 0.
        return rgb(std::clamp(cx, 0, 255), 0, 0);
    }
}

double fcl_position(Report& shell, const ColourScale& cs, double q)
{
    const auto& L = cs.fclimit;
    // Values at or above the top end here, so the search below stops under the last index and L[i
    // + 1] exists. A value outside the table by more than the tolerance is reported, yet still
    // gets the end position.
    if (L[top_index] <= q) {
        if (littlesm(q) > L[top_index])
            shell.msgl(3, "color_from_fcl_table: \n" + double_to_text(L[top_index]) +
                              "=fclimit[fclimit_count-1] < littlesm(q)=" + double_to_text(littlesm(q)));
        return 1;
    }
    if (L[0] <= q) {
        // Largest i with L[i] < q, 0 when there is none.
        int lo = 0;
        int hi = fclimit_count;
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (q <= L[mid])
                hi = mid;
            else
                lo = mid;
        }
        const int i = lo;
        // Equal neighbours occur here when q equals the first two limits; the test avoids 0 / 0.
        // In a table 1, 1, 5, 5, 9 the value 5 finds i = 1 and f = 1, so its position is 2 / 4 =
        // 0.5, the start of its run.
        const double f = L[i + 1] == L[i] ? 0.0 : (q - L[i]) / (L[i + 1] - L[i]);
        return (i + f) / top_index;
    }
    if (littlegr(q) < L[0])
        shell.msgl(3, "color_from_fcl_table: fclimit[0]>littlegr(q)");
    return 0;
}

Color color_from_fcl_table(Report& shell, const ColourScale& cs, double q)
{
    return clg2_from_01(shell, cs, fcl_position(shell, cs, q));
}

void DrawColourLegend(const GraphContext& cx, ColourScale& cs, const GridColors& gc,
                      std::array<G2LegendLabel, g2_legend_count>& legend, Canvas& cld)
{
    const int p = cx.cpar.kmi(kw::Graph_num_precision);
    cs.legend_counter = 0;
    for (G2LegendLabel& label : legend) {
        const int k = cs.legend_counter;
        const double t = 0.05 * k;
        label.background = clg2_from_01(cx.shell, cs, t);
        label.font = t < 0.5 ? gc.axis : gc.grid;
        // Colour step 0.05 and index step 48 belong together: they name the same place when
        // top_index is 960, so a new table length needs a new index step.
        label.text = num_text(cs.fclimit[48 * k], p);
        ++cs.legend_counter;
    }

    const int w = cld.width();
    const int h = cld.height();
    // The labels are already filled by now, so a canvas without area still yields a usable legend
    // text.
    if (w <= 0 || h <= 0)
        return;
    const Color saved = cld.penColor();
    for (int i = 0; i < h; ++i) {
        // Row i counts from the bottom, so low values lie below; a height of 1 would otherwise
        // divide by zero.
        cld.setPenColor(clg2_from_01(cx.shell, cs, h > 1 ? double(i) / (h - 1) : 0.0));
        cld.moveTo(0, h - 1 - i);
        cld.lineTo(w - 1, h - 1 - i);
    }
    const double lo = cs.fclimit[0];
    const double hi = cs.fclimit[top_index];
    cld.moveTo(0, h - 1);
    for (int i = 0; i < h; ++i) {
        cld.setPenColor(i < h / 2 ? gc.axis : gc.grid);
        // Draws the limits as a curve over the colours: height is the table index, x the value.
        // The product is taken in long long so that it cannot overflow int.
        const int idx = h > 1 ? int((long long)top_index * i / (h - 1)) : 0;
        // All limits equal: the curve stands in the middle.
        const int x = lo < hi ? pix_from_x(cs.fclimit[idx], lo, hi, w) : w / 2;
        cld.lineTo(x, h - 1 - i);
    }
    cld.setPenColor(saved);
}

}  // namespace zem
