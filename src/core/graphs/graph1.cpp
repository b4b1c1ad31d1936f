/*
 * Sums the lattice points of up to two ranges into pixel columns along x and draws the resulting
 * curves. Graph1Refresh is the common path: it sizes the image, copies the ticks, recalculates if
 * asked and draws. The calculation walks the store twice, first for the x extent and then for the
 * sums, and afterwards divides, bounds and widens the columns into bars. Everything passes through
 * G1Par, whose valid flag is set only when all phases have finished and is cleared again on a
 * floating error. Drawing reads only these stored columns, so it can be repeated with other ticks
 * or as a plot of one curve against another.
 */
#include "core/graphs/graph1.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

#include "core/base/defaults.h"
#include "core/base/probar.h"
#include "core/config/mirrored_controls.h"
#include "core/config/parameter_keywords.h"
#include "core/graphs/column_runs.h"
#include "core/graphs/fp_check.h"
#include "core/graphs/graph_context.h"
#include "core/numbers/num_text.h"

namespace zem {

namespace {

// Starting bound for the minimum and, negated, for the maximum. A range without points keeps vmin
// = B and vmax = -B, so it does not affect the joint bounds in DrawGraph1.
constexpr double B = DBL_MAX / 1000;

// First index is the range, second the curve.
const std::array<std::array<Color, G1CurveCount>, 2> curve_colors{{
    {colors::purple, colors::teal, colors::maroon, colors::black, colors::navy},
    {colors::red, colors::green, colors::olive, colors::gray, colors::blue},
}};

// Takes 64 bits so that an extent widened past the 32-bit limits can be tested before it is
// narrowed.
bool fits_int32(std::int64_t v)
{
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

int clamp_int(std::size_t n)
{
    return n > std::size_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(n);
}

// f(key, q, r) for each point inside range r (r = rfirst..rlast, in this
// order for a point), the points in key order; progress(i) after every e-th
// point of the store. Chunks whose steps lie outside the ranges' n bounds are
// only counted.
template <class F>
void forPointsInRanges(const Lmap& map, const RangeTable& table, int rfirst, int rlast, int e,
                       const std::function<void(int)>& progress, F&& f)
{
    // Both boxes are built, but a range outside rfirst..rlast keeps may[r] false and is not
    // tested.
    const RangeBox box[2] = {RangeBox(table, 0), RangeBox(table, 1)};
    long long i = 0;
    // e must be at least 1: with 0 the loop over a skipped chunk would subtract nothing and not
    // end.
    long long untilProgress = e;
    for (std::size_t c = 0; c < map.chunk_count(); ++c) {
        const Lmap::value_type* ch = map.chunk_data(c);
        const std::size_t size = map.chunk_size(c);
        // The test needs non-empty chunks whose first and last points hold their smallest and
        // largest n, which holds when the key order is led by n.
        const std::int32_t nfirst = ch[0].first.coo[LkIndexN];
        const std::int32_t nlast = ch[size - 1].first.coo[LkIndexN];
        bool may[2] = {false, false};
        for (int r = rfirst; r <= rlast; ++r)
            may[r] = box[r].mayHoldSteps(nfirst, nlast);
        if (!may[0] && !may[1]) {
            // Progress is reported at the same counts as if the points had been visited. With e =
            // 100, 30 left to the next report and 250 points skipped, it reports after 30, 130 and
            // 230, and 80 remain until the next.
            long long left = (long long)size;
            while (left >= untilProgress) {
                i += untilProgress;
                left -= untilProgress;
                untilProgress = e;
                progress(int(i));
            }
            i += left;
            untilProgress -= left;
            continue;
        }
        for (const Lmap::value_type* pt = ch; pt != ch + size; ++pt) {
            const auto& [key, q] = *pt;
            // A point lying in both ranges is handed over twice, once for each.
            for (int r = rfirst; r <= rlast; ++r)
                if (may[r] && box[r].contains(key))
                    f(key, q, r);
            ++i;
            if (--untilProgress == 0) {
                untilProgress = e;
                progress(int(i));
            }
        }
    }
}

// The image size, the labels of a fresh computation and the emptied curves;
// false when there is nothing to compute (the status says why).
bool startCalc(const GraphContext& cx, G1Par& g, int width, int height, int divmode)
{
    // labels.behind doubles as the status text: each early return leaves its reason there.
    g.labels.behind.clear();
    if (cx.store.map.empty()) {
        g.labels.behind = EmptyStoreText;
        return false;
    }
    g.hpixcount = width;
    g.vpixcount = height;
    // The column arrays, such as marker in G1SumColumns, are sized by G1Chainsize, so the cap
    // keeps column numbers inside them.
    if (g.hpixcount > G1Chainsize) {
        cx.shell.msgl(3, "Calc_gc_from_lgl: hpixcount=" + std::to_string(width) +
                             " set to G1Chainsize=" + std::to_string(G1Chainsize));
        g.hpixcount = G1Chainsize;
    }
    if (g.hpixcount <= 0 || g.vpixcount <= 0) {
        g.labels.behind = "No pixel";
        return false;
    }
    // This text stays after a successful calculation; later phases replace it only when they stop.
    g.labels.behind = " Click on checkboxes to draw Sums1 along x ";
    if (divmode == 1) {
        g.labels.sr1 = "SR1/cnt:";
        g.labels.sr2 = "SR2/cnt:";
    } else {
        g.labels.sr1 = "SR1:";
        g.labels.sr2 = "SR2:";
    }

    // Only the columns in use are cleared. Anything beyond hpixcount may be left from a wider
    // image, so later loops must stop at hpixcount as well.
    const int columns = g.hpixcount;
    for (G1Range& rg : g.range) {
        rg.cnt = 0;
        for (G1CurveData& c : rg.curves) {
            c.vmin = B;
            c.vmax = -B;
            std::fill(c.val.begin(), c.val.begin() + columns, 0.0);
        }
    }
    g.xmin = std::numeric_limits<std::int32_t>::max();
    g.xmax = std::numeric_limits<std::int32_t>::min();
    return true;
}

// The ranges to compute into g.rfirst..g.rlast: both when their x scale is
// common, else those with a ticked box; false when none is ticked.
bool chooseRanges(const GraphContext& cx, G1Par& g)
{
    // The ticks are read from the controls, not from the checked flags of the curves.
    const GraphControls& boxes = cx.graphs;
    auto ticked = [&](int r) {
        return std::any_of(boxes.g1_checked[r].begin(), boxes.g1_checked[r].end(), [](bool b) { return b; });
    };
    int rfirst = 0;
    int rlast = 1;
    // With a common scale both ranges are computed whatever is ticked, which lets
    // Graph1CheckBoxClick redraw without recalculating.
    if (cx.cpar.kmi(kw::Graph1_quick_xscale_r12_common) == 0) {
        // Only the second range ticked gives 1..1, only the first gives 0..0, both give 0..1.
        rfirst = ticked(0) ? 0 : 1;
        rlast = ticked(1) ? 1 : 0;
        if (!ticked(0) && !ticked(1)) {
            // 0..-1 is an empty range, so loops from rfirst to rlast do nothing.
            g.rfirst = 0;
            g.rlast = -1;
            g.labels.behind = " cnt=0 ";
            return false;
        }
    }
    g.rfirst = rfirst;
    g.rlast = rlast;
    return true;
}

// Graph1_divmode 2: Range 1 divided by Range 2 column by column; 1: every
// column by its range's count. Then each curve's smallest and largest value.
void divideAndBound(G1Par& g, int divmode)
{
    const int columns = g.hpixcount;
    // If either range has no points, the plain sums stay. The quotient replaces the first range's
    // curves; the second range keeps its sums.
    if (divmode == 2 && g.range[0].cnt != 0 && g.range[1].cnt != 0) {
        g.labels.sr1 = "SR1/SR2:";
        for (int k = 0; k < G1CurveCount; ++k) {
            // A zero divisor gives 0 instead of a division, which would put infinity or NaN in the
            // column and raise a floating error that discards the whole graph.
            std::vector<double>& a = g.range[0].curves[k].val;
            const std::vector<double>& b = g.range[1].curves[k].val;
            for (int p = 0; p < columns; ++p)
                a[p] = b[p] == 0 ? 0.0 : a[p] / b[p];
        }
    }

    for (int r = g.rfirst; r <= g.rlast; ++r) {
        G1Range& rg = g.range[r];
        // Skipping empty ranges avoids dividing by a zero count and leaves their bounds at B and
        // -B.
        if (rg.cnt == 0)
            continue;
        for (G1CurveData& c : rg.curves) {
            if (divmode == 1)
                for (int p = 0; p < columns; ++p)
                    c.val[p] /= rg.cnt;
            // Taken before the bars are spread. spreadBars and fillGaps only copy values already
            // in the columns, so these bounds still enclose the curve afterwards.
            const auto [mn, mx] = std::minmax_element(c.val.begin(), c.val.begin() + columns);
            c.vmin = *mn;
            c.vmax = *mx;
        }
    }
}

// [range][parity]: no x step of that parity holds a value.
using StepParityGaps = std::array<std::array<bool, 2>, 2>;

// Bars: each x step fills the columns half a step to either side.
StepParityGaps spreadBars(G1Par& g, int span, double ppi)
{
    const int columns = g.hpixcount;
    // Always less than one step, so a bar ends before the column of the next step and that value
    // is still unchanged when it is read.
    const int halfWidth = int(0.5 * ppi);
    StepParityGaps noValueAt{};
    for (int r = g.rfirst; r <= g.rlast; ++r) {
        // Starts as empty for both parities; a non-zero value in any of the range's five curves
        // clears the flag. Ranges not computed keep false, which fillGaps takes as nothing to
        // double.
        noValueAt[r] = {true, true};
        for (G1CurveData& c : g.range[r].curves) {
            // Last column filled so far. Each bar starts right after it, so neither gaps nor
            // overlaps arise: with ppi = 10 step 1 fills columns 5..15 and step 2 fills 16..25.
            int end = -1;
            // Steps after the first of a run share its column and add nothing
            // but their parity (halfWidth is 0 then).
            for_each_column_run(1, span - 1, ppi, [&](std::int64_t j, std::int64_t jlast, std::int64_t cc) {
                const int col = int(std::min<std::int64_t>(cc, columns - 1));
                const double v = c.val[col];
                if (v != 0) {
                    // A run of several steps in one column contains both parities, and the column
                    // cannot tell which of them held the value, so both count as occupied.
                    noValueAt[r][j % 2] = false;
                    if (jlast > j)
                        noValueAt[r][(j + 1) % 2] = false;
                }
                const int from = std::max(0, j == 1 ? col - halfWidth : end + 1);
                end = std::min(col + halfWidth, columns - 1);
                for (int p = from; p <= end; ++p)
                    c.val[p] = v;
            });
        }
    }
    return noValueAt;
}

// Graph1_BarDbl_Fill0 1: a range whose values sit on every second step only
// gets its bars doubled over the empty steps ("d" + the ranges in the
// separator label); 2: every empty column takes its left neighbour (" F ").
void fillGaps(G1Par& g, int fill, const StepParityGaps& noValueAt, int span, double ppi)
{
    const int columns = g.hpixcount;
    if (fill == 1) {
        std::string doubled;
        // A doubled bar reaches a whole step to either side, twice as far as in spreadBars.
        const int w = int(ppi);
        for (int r = g.rfirst; r <= g.rlast; ++r) {
            int start = 0;
            // start is the first step of the occupied parity, 1 for odd and 2 for even. If both
            // parities hold values, or neither does, the range is left alone.
            if (noValueAt[r][0] && !noValueAt[r][1])
                start = 1;
            else if (noValueAt[r][1] && !noValueAt[r][0])
                start = 2;
            if (start == 0)
                continue;
            // r is the zero-based index, so doubling both ranges gives the label "d01".
            doubled += std::to_string(r);
            // With w = 0 a step would only rewrite its own column.
            for (G1CurveData& c : g.range[r].curves) {
                // With ppi = 10 step 1 covers columns 0..20 and step 3 covers 20..40. The read
                // column lies two steps on, beyond the reach of the previous bar, so it still
                // holds its own value.
                for (int j = start; w >= 1 && j < span; j += 2) {
                    const int col = std::min(int(j * ppi), columns - 1);
                    const double v = c.val[col];
                    for (int p = std::max(0, col - w); p <= std::min(columns - 1, col + w); ++p)
                        c.val[p] = v;
                }
            }
        }
        if (!doubled.empty()) {
            doubled = "d" + doubled;
            if (w >= 1) {
                // Truncated widths can leave single empty columns between bars: with ppi = 1.9 the
                // bars cover 0..2 and 4..6, and column 3 takes the value of column 2. This pass
                // covers each computed range once any of them was doubled.
                for (int r = g.rfirst; r <= g.rlast; ++r)
                    for (G1CurveData& c : g.range[r].curves)
                        for (int p = 1; p <= columns - 2; ++p)
                            if (c.val[p] == 0 && c.val[p - 1] != 0 && c.val[p + 1] != 0)
                                c.val[p] = c.val[p - 1];
            }
        }
        g.labels.sep = doubled;
    } else if (fill == 2) {
        // Working from left to right carries a value across a whole gap: 3, 0, 0, 5 becomes 3, 3,
        // 3, 5. The first and last columns stay as they are.
        g.labels.sep = " F ";
        for (int r = g.rfirst; r <= g.rlast; ++r)
            for (G1CurveData& c : g.range[r].curves)
                for (int p = 1; p <= columns - 2; ++p)
                    if (c.val[p] == 0)
                        c.val[p] = c.val[p - 1];
    }
}

// The computation proper, phase by phase; returns normally also when it
// stops with a status.
void calc(const GraphContext& cx, G1Par& g, int width, int height)
{
    const cparclass& par = cx.cpar;
    const Lmap& map = cx.store.map;
    const int divmode = par.kmi(kw::Graph1_divmode);
    // The order matters: startCalc empties the curves and counts before chooseRanges can stop, so
    // a stop there leaves no old sums behind.
    if (!startCalc(cx, g, width, height, divmode) || !chooseRanges(cx, g))
        return;

    // The x extent of the points in the ranges, widened by one step each side.
    const RangeTable& table = cx.s1.current();
    const std::size_t pointCount = map.size();
    probar pb(cx.ui(), 0, clamp_int(pointCount), " Progress");
    // At least 1, as forPointsInRanges requires.
    const int every = std::max(1, int(par.kmi(kw::Graph_EntryCountPerDisplay)));
    const std::string ofN = " of " + std::to_string(pointCount);
    const bool found = G1FindXExtent(
        map, table, g.rfirst, g.rlast, every,
        [&](int i) {
            cx.ui().setCaption("lattice point " + std::to_string(i) + ofN + " checked");
            pb.set(i);
        },
        g.xmin, g.xmax);
    // Computed in 64 bits because the extent may already touch the 32-bit limits. The extra step
    // on each side leaves room for the outer bars and keeps span at 2 or more: a single x of 5
    // gives 4..6, so ppi is finite.
    const std::int64_t lo = std::int64_t(g.xmin) - 1;
    const std::int64_t hi = std::int64_t(g.xmax) + 1;
    // The width is tested as well, since two valid ends can lie further apart than the int span
    // can hold.
    if (!found || !fits_int32(lo) || !fits_int32(hi) || !fits_int32(hi - lo)) {
        g.labels.behind = " no different x ";
        return;
    }
    g.xmin = std::int32_t(lo);
    g.xmax = std::int32_t(hi);
    const int span = g.xmax - g.xmin;
    // Pixels per x step, greater than 0 as for_each_column_run needs.
    const double ppi = double(g.hpixcount) / span;
    g.pix_per_icoo = ppi;
    // Below one pixel per step several x values share a column, and G1SumColumns then keeps only
    // one of them.
    if (ppi < 1)
        warn_too_less_pixel(cx, "x in Graph 1\n (pix_per_icoo = " + num_text(ppi, 7) + " < 1)\n", false);

    // The sums per pixel column.
    G1SumColumns(
        map, table, g.rfirst, g.rlast, every,
        [&](int i) {
            cx.ui().setCaption("lattice point " + std::to_string(i) + ofN + " summed up");
            pb.set(i);
        },
        g.xmin, ppi, g.hpixcount, g.range);

    // Dividing comes first so that the bounds, the parity test and the bars all work on the final
    // values. fillGaps needs the bars and parities from spreadBars.
    divideAndBound(g, divmode);
    const StepParityGaps noValueAt = spreadBars(g, span, ppi);
    fillGaps(g, par.kmi(kw::Graph1_BarDbl_Fill0), noValueAt, span, ppi);
    // Reached only when no phase stopped early; before that the flag is still false from
    // Calc_gc_from_lgl.
    g.valid = true;
}
}  // namespace

// Puts the smallest and largest x of the points in the ranges into xmin and xmax. Returns false if
// no point lies in them, and then xmin is above xmax.
bool G1FindXExtent(const Lmap& map, const RangeTable& table, int rfirst, int rlast, int e,
                   const std::function<void(int)>& progress, std::int32_t& xmin, std::int32_t& xmax)
{
    // Each range may use a different coordinate as its x, yet both feed one common extent.
    const int xaxis[2] = {table.ix1g, table.ix2g};
    xmin = std::numeric_limits<std::int32_t>::max();
    xmax = std::numeric_limits<std::int32_t>::min();
    bool found = false;
    forPointsInRanges(map, table, rfirst, rlast, e, progress, [&](const Lk& key, const cotyp&, int r) {
        const std::int32_t x = key.coo[xaxis[r]];
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        found = true;
    });
    return found;
}

// Adds onto what range already holds, so its counts and the first h columns must have been
// cleared, as startCalc does. h must not exceed G1Chainsize.
void G1SumColumns(const Lmap& map, const RangeTable& table, int rfirst, int rlast, int e,
                  const std::function<void(int)>& progress, std::int32_t xmin, double ppi, int h,
                  std::array<G1Range, 2>& range)
{
    const int xaxis[2] = {table.ix1g, table.ix2g};
    // Only the first x value met in a column is summed there.
    std::vector<double> marker(G1Chainsize, -128.0);
    // The marker is shared by both ranges, so a column shows the same x for both. With ppi = 0.5
    // and x - xmin = 2 and 3, the positions 1.0 and 1.5 both fall in column 1, and only the one
    // met first is summed.
    forPointsInRanges(map, table, rfirst, rlast, e, progress, [&](const Lk& key, const cotyp& q, int r) {
        G1Range& rg = range[r];
        // Counts each point in the range, including those left out of the sums below;
        // divideAndBound divides by this count.
        rg.cnt += 1;
        // The difference is taken in 64 bits to avoid overflow. Equal x values give exactly equal
        // f, so comparing doubles for identity is valid, and f is not negative while xmin is no
        // larger than any x, so -128 can mark an unused column.
        const double f = double(std::int64_t(key.coo[xaxis[r]]) - xmin) * ppi;
        const int c = std::clamp(int(f), 0, h - 1);
        if (marker[c] == -128.0)
            marker[c] = f;
        if (marker[c] != f)
            return;
        const double qq = q.qq().to_double();
        rg.curves[g1_qre].val[c] += q.qre();
        rg.curves[g1_qim].val[c] += q.qim();
        rg.curves[g1_qq].val[c] += qq;
        // Sums the magnitudes of the single points, which differs from the magnitude of the summed
        // q.
        rg.curves[g1_qa].val[c] += std::sqrt(qq);
        rg.curves[g1_cntAt].val[c] += 1;
    });
}

const std::array<const char*, G1CurveCount> g1_curve_caption{"Re(q)", "Im(q)", "|q|^2", "|q|", "cntAt"};

Color g1_curve_color(int r, int curve)
{
    return curve_colors[r][curve];
}

// The colours are set once here; startCalc resets values and bounds but leaves them alone.
G1Par::G1Par()
{
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < G1CurveCount; ++k)
            range[r].curves[k].color = curve_colors[r][k];
}

void Calc_gc_from_lgl(const GraphContext& cx, G1Par& g, int width, int height)
{
    // Cleared first, so that any early return or exception leaves the old curves undrawn.
    g.valid = false;
    fp_clear();
    try {
        calc(cx, g, width, height);
        // Checked even when calc stopped early, so a floating error replaces the status text set
        // there.
        const std::string fe = fp_error_text();
        if (!fe.empty()) {
            g.valid = false;
            g.labels.behind = " MathError when calculating G1Par: \n " + fe;
        }
    } catch (const std::exception&) {
        g.valid = false;
        g.labels.behind = "Error when calculating G1Par";
    }
    // Runs after success and failure alike, because the progress reports have overwritten the
    // caption.
    cx.restoreCaption();
}

void DrawGraph1(const GraphContext& cx, G1Par& g, Canvas& image)
{
    const RangeTable& table = cx.s1.current();
    G1Labels& L = g.labels;
    // Counts and axis names are set before the valid test, so they are updated even if nothing can
    // be drawn.
    L.cnt1 = "cnt=" + std::to_string(g.range[0].cnt);
    L.cnt2 = "cnt=" + std::to_string(g.range[1].cnt);
    L.x1 = "x=" + LkCooName(table.ix1g);
    L.x2 = "x=" + LkCooName(table.ix2g);
    L.imageVisible = false;
    L.oplotVisible = false;
    if (!g.valid)
        return;

    // k counts the ticked curves, and lo and hi become their joint bounds, so all curves share one
    // y scale.
    int k = 0;
    double lo = B;
    double hi = -B;
    for (const G1Range& rg : g.range)
        for (const G1CurveData& c : rg.curves)
            if (c.checked) {
                ++k;
                lo = std::min(lo, c.vmin);
                hi = std::max(hi, c.vmax);
            }
    // No ticked curve leaves B and -B, and a constant one gives equal bounds; either way there is
    // no y window and the image stays hidden.
    if (!(lo < hi))
        return;
    L.imageVisible = true;

    const auto [bottom, top] = y_scale_with_border(cx, lo, hi);
    // Plotting one curve against the other needs exactly two, so the switch is offered only then.
    // Its text shows the current view: "o" for that plot, "T" for curves along x.
    if (k == 2) {
        L.oplotVisible = true;
        if (cx.graphs.g1_oplot) {
            L.oplot = "o";
            DrawGraph1Oplot(cx, g, image, bottom, top);
            return;
        }
        L.oplot = "T";
    }

    clear_image(image, false);
    DrawGrid(cx, g.gc, image, false, g.hpixcount, g.vpixcount, g.xmin, g.xmax, bottom, top);
    const bool bw = cx.cpar.kmi(kw::Graph1_OnlyBlackWhite) != 0;
    const bool edges = cx.cpar.kmi(kw::Graph_BarsEdgesVertical) != 0;
    for (const G1Range& rg : g.range)
        for (const G1CurveData& c : rg.curves) {
            if (!c.checked)
                continue;
            image.setPenColor(bw ? colors::black : c.color);
            for (int p = 0; p < g.hpixcount; ++p) {
                const int y = pix_from_y(c.val[p], bottom, top, g.vpixcount);
                if (p == 0) {
                    image.moveTo(1, y);
                } else if (edges) {
                    // With edges the line first goes vertically at column p and then level to p +
                    // 1, giving steps. Without them each value is joined to the next by a slanted
                    // line.
                    image.lineTo(p, y);
                    image.lineTo(p + 1, y);
                } else {
                    image.lineTo(p + 1, y);
                }
            }
        }
}

// Draws one curve against the other, one point per pixel column, joined in column order. bottom
// and top must be the joint y window of the two ticked curves, with bottom below top.
void DrawGraph1Oplot(const GraphContext& cx, G1Par& g, Canvas& image, double bottom, double top)
{
    // Collected by range and then by curve, so the first ticked curve becomes the horizontal axis
    // and the second the vertical.
    std::vector<const G1CurveData*> cs;
    for (const G1Range& rg : g.range)
        for (const G1CurveData& c : rg.curves)
            if (c.checked)
                cs.push_back(&c);
    if (cs.size() != 2) {
        cx.shell.msg("oplot: not 2 but " + std::to_string(cs.size()) + " valid curves");
        return;
    }
    const G1CurveData& A = *cs[0];
    const G1CurveData& Bc = *cs[1];
    // Equal units per pixel on both axes, centred on the y window.
    const double m = (bottom + top) / 2;
    // Half the x window. For 400 x 200 pixels and y from 0 to 10 it is 10, so x runs from -5 to 15
    // and both axes have 0.05 units per pixel.
    const double h = g.hpixcount * (top - bottom) / g.vpixcount / 2;
    clear_image(image, false);
    DrawGrid(cx, g.gc, image, false, g.hpixcount, g.vpixcount, m - h, m + h, bottom, top);
    image.setPenColor(cx.cpar.kmi(kw::Graph1_OnlyBlackWhite) != 0 ? colors::black : colors::red);
    // With 1 or 2 a zero keeps the last non-zero value of that curve. Mode 1 draws once either
    // value is set, mode 2 once both are. Columns (3, 0) and (0, 4) give the points (3, 0) and (3,
    // 4) in mode 1, but only (3, 4) in mode 2.
    const int skip = cx.cpar.kmi(kw::Graph1_oplot_skip_zeros);
    double x = 0;
    double y = 0;
    bool first = true;
    for (int p = 0; p < g.hpixcount; ++p) {
        bool draw = true;
        if (skip == 1 || skip == 2) {
            if (A.val[p] != 0)
                x = A.val[p];
            if (Bc.val[p] != 0)
                y = Bc.val[p];
            draw = skip == 1 ? (x != 0 || y != 0) : (x != 0 && y != 0);
        } else {
            x = A.val[p];
            y = Bc.val[p];
        }
        if (!draw)
            continue;
        const int px = pix_from_x(x, m - h, m + h, g.hpixcount);
        const int py = pix_from_y(y, bottom, top, g.vpixcount);
        // The first point drawn need not be column 0, so a flag rather than p decides where the
        // line begins.
        if (first)
            image.moveTo(px, py);
        else
            image.lineTo(px, py);
        first = false;
    }
}

// Without recalculate the stored columns are drawn at the pixel size of the last calculation, even
// if width and height have changed since.
void Graph1Refresh(const GraphContext& cx, G1Par& g, Canvas& image, int width, int height, bool recalculate)
{
    // The boxes keep the user's ticks; ApplyParameters sets them from the
    // parameters (so a click is not undone when state saving is off).
    resize_image(image, std::max(0, width), std::max(0, height));
    // Must come before drawing, which picks the curves by these flags.
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < G1CurveCount; ++k)
            g.range[r].curves[k].checked = cx.graphs.g1_checked[r][k];
    if (recalculate)
        Calc_gc_from_lgl(cx, g, image.width(), image.height());
    DrawGraph1(cx, g, image);
}

// With separate x scales an unticked range was not computed and the extent depends on the ticks,
// so a click needs a new calculation. With the common scale a redraw is enough.
void Graph1CheckBoxClick(const GraphContext& cx, G1Par& g, Canvas& image, int width, int height)
{
    SaveGraph1CheckBoxes(cx.cpar, cx.graphs);
    Graph1Refresh(cx, g, image, width, height, cx.cpar.kmi(kw::Graph1_quick_xscale_r12_common) == 0);
}

// Flips the view and stores it in the parameters. Both views use the same columns, so nothing is
// recalculated.
void Graph1OplotClick(const GraphContext& cx, G1Par& g, Canvas& image, int width, int height)
{
    cx.graphs.g1_oplot = !cx.graphs.g1_oplot;
    cx.cpar.setkmi_1(kw::Graph1_oplot_if_2_curves, cx.graphs.g1_oplot ? 1 : 0);
    Graph1Refresh(cx, g, image, width, height, false);
}

}  // namespace zem
