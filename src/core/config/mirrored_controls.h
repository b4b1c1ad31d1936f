#pragma once
// Controls whose state is mirrored into parameters: the Graph1 check boxes,
// the Graph2 radio buttons, the lattice editor's default view and the main
// window geometry. The core keeps the controls' state; the GUI shows it.

#include <array>

#include "core/config/graph_controls.h"
#include "core/config/registry.h"
#include "core/config/window_geometry.h"
#include "core/lattice/lattice_map.h"

namespace zem {

// The ten Graph1 check boxes with their parameters, in the order both
// Graph1 operations walk them.
struct Graph1Box {
    int range;  // 0 or 1
    G1Curve curve;
    const char* keyword;
};
extern const std::array<Graph1Box, 2 * G1CurveCount> graph1_boxes;

void ApplyGraph1CheckBoxes(cphclass& cpar, GraphControls& gc);
void SaveGraph1CheckBoxes(cphclass& cpar, const GraphControls& gc);
void SaveGraph2RadioButton(cphclass& cpar, const GraphControls& gc);
void ApplySlqDefaults(const cphclass& cpar, LatticeView& view);
void StoreWindowGeometry(cphclass& cpar, const WindowGeometry& g);
WindowGeometry ParameterWindowGeometry(const cphclass& cpar);

}  // namespace zem
