#pragma once
// Starting configurations at step 0 of lattice 0 (the "Mod" menu) and the
// reset of the store at start-up.

#include "core/lattice/area_init.h"

namespace zem {

class Workbench;
class cphclass;
struct LatticeView;

// Clear the store and apply the parameters with view defaults.
void InitCommonStart(Workbench& wb);

void InitStartupReset(Workbench& wb);
void InitOne(Workbench& wb);      // "Init n=0 with 1"
void InitOneOne(Workbench& wb);   // "Init n=0 with 1_1"
void InitForTest(Workbench& wb);  // "Init For Test"
void SetDefaultOffset(Workbench& wb);

// "Init n=0 area" with the N0iniarea_* parameters.
AreaParams ReadAreaParams(const cphclass& cpar);
void InitArea(Workbench& wb);

// Make coordinate i the x (or y) dimension of the view; when i is the other
// dimension the two swap, so x and y always differ.
void SetViewXDim(LatticeView& view, int i);
void SetViewYDim(LatticeView& view, int i);

}  // namespace zem
