/*
 * Asks for the two limits of the combination search and hands the store, the current Sums1 table
 * and the search settings to the core search, which gets them without the Workbench itself.
 * SearchComb1Click runs the dialog and then calls SearchComb, which can also be called directly
 * with another path and its own checks.
 */
#include "core/app/comb_commands.h"

#include "core/app/dialogs.h"
#include "core/app/refresh.h"
#include "core/app/workbench.h"
#include "core/combsearch/comb_best.h"
#include "core/config/parameter_keywords.h"

namespace zem {

void SearchComb1Click(Workbench& wb)
{
    const std::string prompt =
        std::string("Search combinations whose realpart sum is as near as possible to 1.0 and write results to\n") +
        CombResultFileName + "\n\nTo search those combinations up to order b<=" + std::to_string(CombMaxOrder) +
        "\nwithin the a largest cden real parts of the\nquantities of subspace defined by\nSums1 table " +
        std::to_string(wb.s1.index) + " (first ranges) \n";
    int a = 0, b = 0;
    // A false answer ends the command before anything is searched.
    if (!inputInt2(wb.shell, "Search Combination", prompt, a, b, ""))
        return;
    SearchComb(wb, a, b, CombResultFileName);
}

bool SearchComb(Workbench& wb, int a, int b, const std::string& path, const SaveChecks* checks)
{
    const CombSearchInput in{wb.store.map,
                             wb.s1.current(),
                             wb.s1.index,
                             wb.fileName,
                             wb.cpar.kmi(kw::Combtest1_WarnMillions),
                             int(wb.cpar.kmi(kw::Combtest1_nscnt)),
                             wb.cpar.kmi(kw::Combtest1_ShowSquaredDev) != 0,
                             wb.cpar.kmi(kw::Combtest1_ShowOnlyIncDev) != 0};
    // The CombSearchInput argument selects the core overload, so this is no recursion; the
    // callback lets it refresh the caption through wb.
    return SearchComb(
        in, wb.shell, a, b, path, [&wb] { RefreshCaption(wb); }, checks);
}

}  // namespace zem
