#pragma once
// Graph1: the Sums1 ranges' quantities summed per x coordinate and drawn as
// up to five curves per range, or one curve against another (oplot).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/config/graph_controls.h"
#include "core/graphs/canvas.h"
#include "core/graphs/drawing.h"
#include "core/lattice/lattice_map.h"
#include "core/lattice/range_table.h"

namespace zem {

struct GraphContext;

inline constexpr int G1Chainsize = 5000;

struct G1CurveData {
    std::vector<double> val = std::vector<double>(G1Chainsize, 0.0);  // one per pixel column
    double vmin = 0;
    double vmax = 0;
    bool checked = false;
    Color color;
};

struct G1Range {
    std::int32_t cnt = 0;
    std::array<G1CurveData, G1CurveCount> curves;  // qre, qim, qq, qa, cntAt
};

// What the page shows around the image.
struct G1Labels {
    std::string behind;      // Label_g1_behind_Gimage1: status in place of the image
    std::string cnt1, cnt2;  // "cnt=" + count
    std::string x1, x2;      // "x=" + coordinate name
    std::string sr1 = "SR1:", sr2 = "SR2:";
    std::string sep;  // Label_g1_sep
    std::string oplot = "T";
    bool imageVisible = false;
    bool oplotVisible = false;
};

struct G1Par {
    G1Par();

    std::array<G1Range, 2> range;
    std::int32_t hpixcount = 0;
    std::int32_t vpixcount = 0;
    std::int32_t xmin = 0;  // x range of the points found, widened by 1
    std::int32_t xmax = 0;
    double pix_per_icoo = 0;
    bool valid = false;
    GridColors gc;
    G1Labels labels;
    // The ranges the last computation covered (first..last).
    int rfirst = 0;
    int rlast = -1;
};

// Check-box captions in curve order.
extern const std::array<const char*, G1CurveCount> g1_curve_caption;
// The check boxes' (and so the curves') colours: [range][curve].
Color g1_curve_color(int r, int curve);

// Fills G1Par from the store for an image of width x height pixels.
void Calc_gc_from_lgl(const GraphContext& cx, G1Par& g, int width, int height);
// The two passes of Calc_gc_from_lgl over the store. Both visit the points
// inside the ranges rfirst..rlast of table in key order and call
// progress(i) after every e-th point of the store (e >= 1).
// The smallest and largest x (the range's x coordinate) met; false when no
// point is inside.
bool G1FindXExtent(const Lmap& map, const RangeTable& table, int rfirst, int rlast, int e,
                   const std::function<void(int)>& progress, std::int32_t& xmin, std::int32_t& xmax);
// Counts the points into range[r].cnt and sums them into the columns
// 0..h-1 of range[r]'s curves: column trunc((x - xmin) * ppi), clamped; a
// column sums only the first x value met in it (over both ranges).
void G1SumColumns(const Lmap& map, const RangeTable& table, int rfirst, int rlast, int e,
                  const std::function<void(int)>& progress, std::int32_t xmin, double ppi, int h,
                  std::array<G1Range, 2>& range);
// Draws the last computation with the current ticks; sets the labels.
void DrawGraph1(const GraphContext& cx, G1Par& g, Canvas& image);
// One curve against the other; exactly two curves must be ticked.
void DrawGraph1Oplot(const GraphContext& cx, G1Par& g, Canvas& image, double bottom, double top);

// The page's refresh: size the image, copy the ticks, compute when asked, draw.
void Graph1Refresh(const GraphContext& cx, G1Par& g, Canvas& image, int width, int height, bool recalculate);
// A check box changed (its state is already in cx.graphs).
void Graph1CheckBoxClick(const GraphContext& cx, G1Par& g, Canvas& image, int width, int height);
// Label_g1_oplot clicked: toggle the second-curve plot.
void Graph1OplotClick(const GraphContext& cx, G1Par& g, Canvas& image, int width, int height);

}  // namespace zem
