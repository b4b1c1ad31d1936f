#pragma once
// Commands around the Algadd tables and runs: the page refresh, the table
// number dialog and the Alg menu.

#include <string>

#include "core/base/defaults.h"

namespace zem {

class Workbench;

// After any change of the tables or of aanr: the "A:" item, and the grid
// refilled when the Algadd page is in front.
void AlgaddPageRefresh(Workbench& wb);

// aanr := i, mirrored in Algadd_DefaultTableIndex.
void set_aanr(Workbench& wb, int i);

// "Choose new Table Number " / "Change Algadd Nr=": true on OK (aanr set).
bool ChooseAlgaddTableNumber(Workbench& wb);

// The "AA:" item of the menu bar: the table number dialog, then the page
// refresh whatever the answer (as the table menu's "Choose new Table Number ").
void AlgaddMenuBarClick(Workbench& wb);

// Explanation of "Algadd with del".
extern const char* const DelAllButLastExplanation;

// The Alg menu.
void StartAlgadd0Click(Workbench& wb);
void StartAlgadd1Click(Workbench& wb);
void StartAlgadd2Click(Workbench& wb);
void ChangeAlgaddNrClick(Workbench& wb);
void StartAlgaddClick(Workbench& wb);
void DelAndDoAlgaddStepsClick(Workbench& wb);
void DelAfterFirstAndDoAlgaddClick(Workbench& wb);
void StartdeletingAlgaddClick(Workbench& wb);
void StartAlgaddDelOutsideSums1Click(Workbench& wb);
void AATrackingModeClick(Workbench& wb);
// Captions and enabling of the Alg items, when the menu opens.
void AlgClick(Workbench& wb);

}  // namespace zem
