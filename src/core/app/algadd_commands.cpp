/*
 * Handles the Algadd menu: picks the current table, deletes rows where a command asks for it, and
 * starts runs through DoAlgadd with a table index, a mode, an explanation text and a step count.
 * The current index in wb.aat.aanr is what most commands run with, and AlgClick derives captions
 * and enabled states from it, the store and the step count parameter.
 */
#include "core/app/algadd_commands.h"

#include <limits>

#include "core/app/algadd_run.h"
#include "core/app/dialogs.h"
#include "core/app/memory_control.h"
#include "core/app/menu_hints.h"
#include "core/app/refresh.h"
#include "core/app/workbench.h"
#include "core/base/defaults.h"
#include "core/config/parameter_keywords.h"
#include "core/lattice/lattice_map.h"

namespace zem {

const char* const DelAllButLastExplanation =
    "DelAllButLast: to save maximal memory, after every step\nall lattice points except those with n=nlast\n(history) will be deleted\n";

void AlgaddPageRefresh(Workbench& wb)
{
    UpdateMenuHints(wb);
    // The refill is an optional callback, called only while its page is the active one; the menu
    // hints are updated in either case.
    if (wb.algadd_page_refill && wb.ui().activePage() == PageAlgadd)
        wb.algadd_page_refill();
}

void set_aanr(Workbench& wb, int i)
{
    // The index lives in the tables and in the parameters; changing it through here keeps the two
    // equal.
    wb.aat.aanr = i;
    wb.cpar.setkmi_1(kw::Algadd_DefaultTableIndex, i);
}

bool ChooseAlgaddTableNumber(Workbench& wb)
{
    // The dialog works on a copy, so when it returns false both the index and the parameter keep
    // their values.
    int i = wb.aat.aanr;
    if (!inputBoundedInt(wb.shell, "Algadd Nr.", "To choose Algadd table index", i, 0, Algadd_TableCount - 1))
        return false;
    set_aanr(wb, i);
    return true;
}

void AlgaddMenuBarClick(Workbench& wb)
{
    // The result is ignored: the page is refreshed even when no new index was chosen, unlike in
    // ChangeAlgaddNrClick.
    ChooseAlgaddTableNumber(wb);
    AlgaddPageRefresh(wb);
}

namespace {

int step_count(const Workbench& wb)
{
    return wb.cpar.kmi(kw::Algadd_DefaultStepCount);
}

}  // namespace

void StartAlgadd0Click(Workbench& wb)
{
    DoAlgadd(wb, 0, AlgaddPlain, "", -1);
}
void StartAlgadd1Click(Workbench& wb)
{
    DoAlgadd(wb, 1, AlgaddPlain, "", -1);
}
void StartAlgadd2Click(Workbench& wb)
{
    DoAlgadd(wb, 2, AlgaddPlain, "", -1);
}

void ChangeAlgaddNrClick(Workbench& wb)
{
    if (ChooseAlgaddTableNumber(wb))
        AlgaddPageRefresh(wb);
}

void StartAlgaddClick(Workbench& wb)
{
    DoAlgadd(wb, wb.aat.aanr, AlgaddPlain, "", -1);
}

void DelAndDoAlgaddStepsClick(Workbench& wb)
{
    // Rows with n of 0 or below stay and are what the new run starts from.
    erase_rows(wb.store.map, 1, std::numeric_limits<std::int32_t>::max());
    RefreshViews(wb);
    DoAlgadd(wb, wb.aat.aanr, AlgaddPlain, "", step_count(wb));
}

void DelAfterFirstAndDoAlgaddClick(Workbench& wb)
{
    std::int32_t nf = 0;
    // An empty store has no first row, so the command ends here before anything is deleted or run.
    if (!nfirst(wb.store.map, nf)) {
        wb.shell.msg(std::string(EmptyStoreText));
        return;
    }
    // At the largest n there is no row above, and nf + 1 would overflow. With nf = 3, rows from 4
    // on go.
    if (nf < std::numeric_limits<std::int32_t>::max())
        erase_rows(wb.store.map, nf + 1, std::numeric_limits<std::int32_t>::max());
    RefreshViews(wb);
    DoAlgadd(wb, wb.aat.aanr, AlgaddPlain, "", step_count(wb));
}

void StartdeletingAlgaddClick(Workbench& wb)
{
    DoAlgadd(wb, wb.aat.aanr, AlgaddDelAllButLast, DelAllButLastExplanation, -1);
}

void StartAlgaddDelOutsideSums1Click(Workbench& wb)
{
    DoAlgadd(wb, wb.aat.aanr, AlgaddDelOutsideSums1, sums1_explanation(wb), -1);
}

void AATrackingModeClick(Workbench& wb)
{
    DoAlgadd(wb, wb.aat.aanr, AlgaddTracking, tracking_explanation(wb), -1);
}

void AlgClick(Workbench& wb)
{
    Ui& ui = wb.ui();
    const bool points = !wb.store.map.empty();
    const std::string steps = std::to_string(step_count(wb));
    ui.setMenuCaption(MenuItem::ChangeAlgaddNr, "Change aanr=" + std::to_string(wb.aat.aanr));
    std::int32_t nf = 0;
    if (nfirst(wb.store.map, nf))
        ui.setMenuCaption(MenuItem::DelAfterFirstAndDoAlgadd, "Del n>nf=" + std::to_string(nf) + ", " + steps + " AA");
    else
        ui.setMenuCaption(MenuItem::DelAfterFirstAndDoAlgadd, "<Lattices empty>");
    ui.setMenuCaption(MenuItem::DelAndDoAlgaddSteps, "Del n>0, then " + steps + " AA");

    ui.setMenuEnabled(MenuItem::StartAlgadd0, points && wb.aat.aa_used_entries(0) > 0);
    ui.setMenuEnabled(MenuItem::StartAlgadd1, points && wb.aat.aa_used_entries(1) > 0);
    ui.setMenuEnabled(MenuItem::StartAlgadd2, points && wb.aat.aa_used_entries(2) > 0);
    // These six commands all run the current table and so share one condition, whereas the three
    // above each depend on their own fixed table.
    const bool current = points && wb.aat.aa_used_entries(wb.aat.aanr) > 0;
    for (MenuItem item :
         {MenuItem::StartAlgadd, MenuItem::DelAndDoAlgaddSteps, MenuItem::DelAfterFirstAndDoAlgadd,
          MenuItem::StartDeletingAlgadd, MenuItem::StartAlgaddDelOutsideSums1, MenuItem::AATrackingMode})
        ui.setMenuEnabled(item, current);
}

}  // namespace zem
