#include "core/app/apply_parameters.h"

#include "core/app/menu_hints.h"
#include "core/config/mirrored_controls.h"
#include "core/app/workbench.h"

namespace zem {

void ApplyParameters(Workbench& wb)
{
    cparclass& cpar = wb.cpar;
    Ui& ui = wb.ui();

    GridLayout layout;
    layout.slqRowCount = cpar.kmi("Slq_RowCount");
    layout.slqColCount = cpar.kmi("Slq_ColCount");
    layout.slqDefaultColWidth = cpar.kmi("Slq_DefaultColWidth");
    layout.sumsDefaultColWidth = cpar.kmi("Sums_Slsums_DefaultColWidth");
    layout.algaddDefaultColWidth = cpar.kmi("SlAlgadd_DefaultColWidth");
    ui.applyGridLayout(layout);

    ui.setMenuCaption(MenuItem::ReadTill, "Read till n=" + std::to_string(cpar.kmi("File_in_nelast")));

    wb.aat.aanr = cpar.kmi("Algadd_DefaultTableIndex");
    wb.s1.index = cpar.kmi("Sums1_DefaultTableIndex");

    wb.graphs.g1_oplot = cpar.kmi("Graph1_oplot_if_2_curves") != 0;
    ApplyGraph1CheckBoxes(cpar, wb.graphs);

    ApplySlqDefaults(cpar, wb.store.view);

    UpdateMenuHints(wb);

    ui.setWindowGeometry(ParameterWindowGeometry(cpar));
}

}  // namespace zem
