#pragma once
// What a graph's page shows beside the picture, laid out around the plot
// for an exported picture: the axis names, the counts, the key of the curve
// colours, Graph2's colour scale with its values and Graph2a's curve list.
// The pages themselves keep drawing the plot alone.

#include <array>
#include <string>
#include <vector>

#include "core/graphs/canvas.h"
#include "core/graphs/colour_scale.h"

namespace zem {

class Grid;
struct GraphContext;
struct G1Par;
struct G2Labels;

struct AnnotationKey {
    std::string name;
    Color color;
    bool swatch = true;  // false: a name without a colour (a curve not drawn)
};

// One line above the plot: "SR1:", the curves' colours and names, then
// notes such as "cnt=12" and "x=k1".
struct AnnotationLine {
    std::string heading;
    std::vector<AnnotationKey> keys;
    std::vector<std::string> notes;
};

struct GraphAnnotation {
    std::string xName;  // below the plot
    std::string yName;  // above the plot's left edge
    std::vector<AnnotationLine> lines;
    // Graph2's colour scale, index 0 at the bottom; empty for the others.
    std::vector<G2LegendLabel> scale;
    // Graph2a's curve list: its heading ("y = n") and one row per curve.
    std::string listHeading;
    std::vector<AnnotationKey> list;

    bool hasSideBlock() const { return !scale.empty() || !listHeading.empty() || !list.empty(); }
};

// From the last drawing of Graph1 (labels, ticks, colours as drawn).
GraphAnnotation Graph1Annotation(const GraphContext& cx, const G1Par& g);
// From the last drawing of Graph2 or Graph2a: its labels and its list.
GraphAnnotation Graph2Annotation(const GraphContext& cx, const G2Labels& labels, const Grid& list);

// Where the parts of an annotated picture go; all in picture pixels.
struct AnnotationLayout {
    int width = 0, height = 0;  // the whole picture
    int plotX = 0, plotY = 0;   // the plot's top-left corner
    int plotW = 0, plotH = 0;
};

// The layout for a plot of plotW x plotH (0 x 0: the side block alone,
// as a legend file). Text sizes come from the canvas.
AnnotationLayout LayoutAnnotation(Canvas& canvas, const GraphAnnotation& a, int plotW, int plotH);
// Draws everything but the plot on a canvas of the layout's size; the plot
// area is left white for the caller.
void DrawAnnotation(Canvas& canvas, const GraphAnnotation& a, const AnnotationLayout& layout);
// The side block alone (colour scale or curve list); false when the
// annotation has none.
bool DrawSideBlock(Canvas& canvas, const GraphAnnotation& a);

}  // namespace zem
