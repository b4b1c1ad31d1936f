#pragma once
// The Graph2a controls of the Graph2 page: the ny button and the clicks on
// the curve list. Each returns true when Graph2 must be refreshed.

namespace zem {

class Workbench;

bool Button_g2a_nyClick(Workbench& wb);
bool Slg2aClick(Workbench& wb, int row);
bool Slg2aDblClick(Workbench& wb, int row);
bool Slg2aRightClick(Workbench& wb);

}  // namespace zem
