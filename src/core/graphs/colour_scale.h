#pragma once
// Graph2's colour scale: 961 ascending limits dividing the value range into
// 960 levels, the lookup of a value, the four colour modes, the legend.

#include <array>
#include <string>

#include "core/graphs/canvas.h"
#include "core/graphs/drawing.h"

namespace zem {

class Report;
struct GraphContext;

inline constexpr int fclimit_count = 961;

struct ColourScale {
    std::array<double, fclimit_count> fclimit{};
    double level_step = 1.0 / (fclimit_count - 1);
    int legend_counter = 0;
    int white_base = 63;   // Graph2_color_white_offset * 255 / 100
    int white_span = 192;  // 255 - white_base
    int color_mode = 0;

    // White base, white span and colour mode from their parameters.
    void setFromParameters(const GraphContext& cx);
};

// fclimit[i] = vmin + i * (vmax - vmin) / 960.
void set_linear_fclimit(ColourScale& cs, double vmin, double vmax);
// Every distinct value of values[0..n) gets an equal share of the levels.
void Set_equally_distributed_fclimit(Report& shell, ColourScale& cs, const double* values, std::size_t n);

Color clg2_from_01(Report& shell, const ColourScale& cs, double t);
// Position 0..1 of q on the scale (the level-3 warnings for values outside).
double fcl_position(Report& shell, const ColourScale& cs, double q);
Color color_from_fcl_table(Report& shell, const ColourScale& cs, double q);

struct G2LegendLabel {
    std::string text;
    Color background;
    Color font;
};
inline constexpr int g2_legend_count = 21;

// The 21 legend labels (index 0 at the bottom) and the distribution image.
void DrawColourLegend(const GraphContext& cx, ColourScale& cs, const GridColors& gc,
                      std::array<G2LegendLabel, g2_legend_count>& legend, Canvas& cld);

}  // namespace zem
