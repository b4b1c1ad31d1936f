/*
 * Runs the two summations with settings read from the parameters at each call. Results go into the
 * Workbench, and the caption is restored whether or not the computation succeeded.
 */
#include "core/app/sums_commands.h"

#include "core/app/refresh.h"
#include "core/app/workbench.h"
#include "core/config/parameter_keywords.h"
#include "core/sums/sums1.h"
#include "core/sums/sums2.h"

namespace zem {

bool SumUpSums1(Workbench& wb, std::string& status)
{
    const long long every = wb.cpar.kmi(kw::Sums_EntryCountPerDisplay);
    const bool ok = ComputeSums1(wb.store.map, wb.s1.current(), every, wb.ui(), wb.s1.results, status);
    RefreshCaption(wb);
    return ok;
}

bool CountSums2(Workbench& wb, std::string& status)
{
    Sums2Settings settings;
    // With an empty store the parameters are not read; ComputeSums2 is still called, since it
    // supplies the status text.
    if (!wb.store.map.empty()) {
        settings.every = wb.cpar.kmi(kw::Sums_EntryCountPerDisplay);
        settings.nFirst = wb.cpar.kmi(kw::Sums2_n_first);
        settings.nSecond = wb.cpar.kmi(kw::Sums2_n_second);
        settings.bothEo = wb.cpar.kmi(kw::Sums2_both_eo) != 0;
    }
    const bool ok = ComputeSums2(wb.store.map, settings, wb.ui(), wb.s2, status);
    RefreshCaption(wb);
    return ok;
}

}  // namespace zem
