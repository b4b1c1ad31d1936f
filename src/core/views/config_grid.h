#pragma once
// The Config page grid Slconfig: one row per parameter (row number, "u" mark,
// keyword, description with range, value). Only the value column is edited;
// an entry is taken over on Enter, P/M, Tab to another cell, focus loss or
// a mouse move after typing, clamped to the parameter's bounds.

#include "core/base/grid.h"

namespace zem {

class Workbench;

// Column count, fixed columns, widths, row count (parameters + 1) and the
// heading row.
void SetupSlconfig(const Workbench& wb, Grid& grid);

// Stores the window geometry, then writes every parameter row.
void FillSlconfig(Workbench& wb, Grid& grid);
// Rewrites description and value of the current row from the registry.
void UpdateSlconfigCellFromcph(Workbench& wb, Grid& grid);
// Takes over the value typed into the current row, then applies the parameters.
void CorrectSlconfigCellOrUpdatecph(Workbench& wb, Grid& grid);

// Handlers of the grid's events.
KeyResult SlconfigKeyPress(Workbench& wb, Grid& grid, char key);
void SlconfigMouseMove(Workbench& wb, Grid& grid, int x, int y);
void SlconfigExit(Workbench& wb, Grid& grid);
// Before the current cell moves to another one.
void SlconfigSelectCell(Workbench& wb, Grid& grid);

}  // namespace zem
