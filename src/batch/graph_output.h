#pragma once
// The graph commands of zem-batch: the choices a page offers (table, axes,
// ranges, curves, value, Graph2a curves), the picture in PNG, SVG or PDF
// with or without what the page shows around it, and the numbers behind it.

#include <iosfwd>
#include <string>

#include "core/base/save_target.h"
#include <vector>

namespace zem {
class Workbench;
}

namespace zem::batch {

// Graph1 draws at most 5000 columns; Graph2 at most 3000 x 2000 pixels.
void GraphMaxSize(bool graph1, int& width, int& height);

struct GraphRequest {
    SaveChecks save;  // how the files are written
    bool graph1 = true;
    std::string out;     // the picture: .png, .svg or .pdf
    std::string legend;  // Graph2: the colour scale (Graph2a: the curve list) alone
    std::string csv;     // the numbers of the picture; "-" for stdout
    int width = 640;
    int height = 480;
    double scale = 1;
    bool annotate = false;
};

// Each of these throws UsageError for a text it does not understand.
// "WxH" within 16 and the graph's largest size (the message names it).
void ParseGraphSize(bool graph1, const std::string& text, int& width, int& height);
// A scale factor 0.25..8.
double ParseGraphScale(const std::string& text);
// The picture's file name must name a known format.
void CheckPictureName(const std::string& option, const std::string& path);

// The graph choices, applied to the workbench after the file is read.
struct GraphChoices {
    int table = -1;  // current Sums1 table
    // Axes by coordinate name, -1 unchanged: x of Range 1, x of Range 2,
    // y of Range 1, y of Range 2.
    int x1 = -1, x2 = -1, y1 = -1, y2 = -1;
    // Graph1's curves: [range][curve] ticked; empty unchanged.
    std::vector<std::pair<int, int>> curves;
    bool curvesGiven = false;
    int value = -1;  // Graph2's radio button 0..9
    bool nyGiven = false;
    int ny = 0;          // Graph2a_ny
    std::string states;  // Graph2a curve states, "b", "r" or "0" each
};
// "k1", "n", "l": the coordinate index, else UsageError.
int ParseCoordinate(const std::string& option, const std::string& text);
// "1.re,2.cnt": range 1 or 2, curve re, im, qq, qa or cnt.
std::vector<std::pair<int, int>> ParseCurves(const std::string& text);
// "1.qq": the radio button of Range 1's |q|^2.
int ParseValue(const std::string& text);
// "b,0,r": the states of curves 1, 2, 3.
std::string ParseStates(const std::string& text);
void ApplyGraphChoices(Workbench& wb, const GraphChoices& c);

// Draws and writes; the exit code (messages to err).
int WriteGraph(Workbench& wb, const GraphRequest& r, std::ostream& out, std::ostream& err);

// The bytes of a file, saved by the target rules of SaveFile.
bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error,
                        const SaveChecks& checks = {});

}  // namespace zem::batch
