/*
 * Copies parameter values one way, from wb.cpar into the table numbers, graph and view settings
 * the core keeps and into the Ui. A later change in wb.cpar does not reach these copies by itself.
 */
#include "core/app/apply_parameters.h"

#include "core/app/menu_hints.h"
#include "core/app/workbench.h"
#include "core/config/mirrored_controls.h"
#include "core/config/parameter_keywords.h"

namespace zem {

void ApplyParameters(Workbench& wb)
{
    cparclass& cpar = wb.cpar;
    Ui& ui = wb.ui();

    GridLayout layout;
    layout.slqRowCount = cpar.kmi(kw::Slq_RowCount);
    layout.slqColCount = cpar.kmi(kw::Slq_ColCount);
    layout.slqDefaultColWidth = cpar.kmi(kw::Slq_DefaultColWidth);
    layout.sumsDefaultColWidth = cpar.kmi(kw::Sums_Slsums_DefaultColWidth);
    layout.algaddDefaultColWidth = cpar.kmi(kw::SlAlgadd_DefaultColWidth);
    ui.applyGridLayout(layout);

    ui.setMenuCaption(MenuItem::ReadTill, "Read till n=" + std::to_string(cpar.kmi(kw::File_in_nelast)));

    // Replaces both current table numbers, so a choice not written back to these parameters is
    // lost here.
    wb.aat.aanr = cpar.kmi(kw::Algadd_DefaultTableIndex);
    wb.s1.index = cpar.kmi(kw::Sums1_DefaultTableIndex);

    wb.graphs.g1_oplot = cpar.kmi(kw::Graph1_oplot_if_2_curves) != 0;
    ApplyGraph1CheckBoxes(cpar, wb.graphs);

    ApplySlqDefaults(cpar, wb.store.view);

    UpdateMenuHints(wb);

    ui.setWindowGeometry(ParameterWindowGeometry(cpar));
}

}  // namespace zem
