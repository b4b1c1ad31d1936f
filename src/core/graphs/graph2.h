#pragma once
// Graph2: one value of one Sums1 range summed per pixel over two coordinates
// and shown as a colour map, or (Graph2a_ny != 0) as a stack of 1-D curves.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/graphs/canvas.h"
#include "core/graphs/colour_scale.h"
#include "core/graphs/drawing.h"

namespace zem {

class Grid;
struct GraphContext;

inline constexpr int max_hpixcount = 3000;
inline constexpr int max_vpixcount = 2000;

// The work block of one refresh (about 48 MB, nearly all of it val).
struct G2Par {
    // nullptr when the memory is not available.
    static std::unique_ptr<G2Par> create();

    // val(ix, iy): pixel column ix, row iy (row 0 at the bottom).
    double& val(int ix, int iy) { return m_val[std::size_t(ix) * max_vpixcount + iy]; }
    double val(int ix, int iy) const { return m_val[std::size_t(ix) * max_vpixcount + iy]; }

    std::int32_t cnt = 0;
    double vmin = 0;
    double vmax = 0;
    std::int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;  // widened by 1 on each side
    std::int32_t hpixcount = 0;
    std::int32_t vpixcount = 0;
    std::int32_t kind = 0;  // 0 Re(q), 1 Im(q), 2 |q|^2, 3 |q|, 4 cntAt
    std::int32_t r = 0;     // 0 Range 1, 1 Range 2
    bool valid = false;
    double xpix_per_icoo = 0;
    double ypix_per_icoo = 0;
    ColourScale cs;

private:
    G2Par() = default;
    std::unique_ptr<double[]> m_val;
};

// What the page shows around Gimage2.
struct G2Labels {
    std::string status;  // Label_g2_behind_Gimage2
    std::string cnt, x, y;
    std::string sr1 = "SR1:", sr2 = "SR2:";
    std::string sep;
    std::string ny_button;     // Button_g2a_ny
    std::string distribution;  // Label_g2_distribution
    std::array<G2LegendLabel, g2_legend_count> legend;
    bool legendVisible = false;
    bool listVisible = false;
    GridColors gc{colors::blue, colors::aqua};

    // Gimage2, Label_g2_cnt and Button_g2a_ny.
    bool imageVisible() const { return legendVisible || listVisible; }
    bool statusVisible() const { return !imageVisible(); }
};

// Captions of the ten radio buttons, index 0..9.
extern const std::array<const char*, 10> g2_radio_caption;

// Range and value kind from the ticked radio button, reset of the block.
void Graph2SetValueAndRange(const GraphContext& cx, G2Par& g);
void Calc_v_from_lgl(const GraphContext& cx, G2Par& g, G2Labels& labels, int width, int height);
// Linear or distributed limits over the used pixels.
void SetColourLimits(const GraphContext& cx, G2Par& g);
void DrawGraph2(const GraphContext& cx, G2Par& g, G2Labels& labels, Canvas& image, Canvas& cld, Grid& list);

// The whole refresh: radio state, block, size, computation, drawing.
// afterDraw, when given, sees the block before it is freed.
void Graph2Refresh(const GraphContext& cx, G2Labels& labels, Canvas& image, Canvas& cld, Grid& list, int width,
                   int height, bool fromRadioButton, const std::function<void(const G2Par&)>& afterDraw = {});

// Graph2a: the stack of 1-D curves over x, one per chosen y.
void PlotMultiple1DGraphsOnGimage2(const GraphContext& cx, const G2Par& g, G2Labels& labels, Canvas& image, Grid& list);
// The y values of the curves, curve 1 first.
std::vector<std::int32_t> g2a_curve_y_values(int ny, std::int32_t ymin, std::int32_t ymax);
// Pixel offset between successive curves.
int g2a_dypix(const GraphContext& cx, int nyabs, int vpixcount);

}  // namespace zem
