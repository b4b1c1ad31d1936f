/*
 * Changes the curve settings of Graph 2: the parameter Graph2a_ny, whose absolute value is the
 * number of curves, and the per-curve states in wb.g2at, where 0 is unselected, 1 blue and 2 red.
 * A new ny also resets those states, while the list clicks change them alone.
 */
#include "core/app/graph2a_controls.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/app/dialogs.h"
#include "core/app/workbench.h"
#include "core/config/parameter_keywords.h"

namespace zem {

bool Button_g2a_nyClick(Workbench& wb)
{
    const MMI* rec = wb.cpar.find(kw::Graph2a_ny);
    if (!rec) {
        wb.shell.msg("Button_g2a_nyClick: Key not found");
        return false;
    }
    int ny = rec->i;
    if (!inputBoundedInt(wb.shell, "Input ny",
                         "Graph 2 mode is dependent of ny:\nny <0: Curves along x for many y,\n  frontal curve 1 "
                         "in y_min\nny >0: Curves along x for many y,\n  frontal curve 1 in y_max\nny==0: 2d graph "
                         "along x and y\n\nTo set ny to a new integer i",
                         ny, rec->min, rec->max))
        return false;
    // Confirming the old ny returns false before the reset, so the selection of curves survives
    // and nothing is redrawn.
    if (ny == rec->i)
        return false;
    wb.cpar.setkmi_1(kw::Graph2a_ny, ny);
    wb.g2at.reset(std::abs(ny));
    return true;
}

namespace {

// Curve index of a list row, -1 for the heading or beyond the table.
int curve_of_row(int row)
{
    // Row 1 is curve 0 and row nyabs_max is curve nyabs_max - 1; the click handlers rely on this
    // check before indexing states.
    return row >= 1 && row <= nyabs_max ? row - 1 : -1;
}

}  // namespace

bool Slg2aClick(Workbench& wb, int row)
{
    const int c = curve_of_row(row);
    if (c < 0)
        return false;
    std::int8_t& s = wb.g2at.states[c];
    // Toggles between 0 and 1; a red curve (2) becomes blue first, and only the next click
    // unselects it.
    s = s == 1 ? 0 : 1;
    return true;
}

bool Slg2aDblClick(Workbench& wb, int row)
{
    const int c = curve_of_row(row);
    if (c < 0)
        return false;
    wb.g2at.states[c] = 2;
    return true;
}

bool Slg2aRightClick(Workbench& wb)
{
    int mode = 1;
    if (!inputBoundedInt(wb.shell, "select or unselect all",
                         "Choose selection mode i:\ni=" + std::string("0") +
                             " will unselect all\ni=" + std::string("1") +
                             " will plot all in blue\ni=" + std::string("2") + " will plot all in red\n\n",
                         mode, 0, 2))
        return false;
    // Only the curves in use are set, at most nyabs_max; with ny = 0 the loop changes nothing, yet
    // the result is still true.
    const int n = std::min(std::abs(int(wb.cpar.kmi(kw::Graph2a_ny))), nyabs_max);
    for (int i = 0; i < n; ++i)
        wb.g2at.states[i] = std::int8_t(mode);
    return true;
}

}  // namespace zem
