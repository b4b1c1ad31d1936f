/*
 * Both parts of the page are hidden before the recount, so a failed CountSums2 leaves just its
 * status text on show and a successful one just the freshly filled grid.
 */
#include "core/views/sums2_presenter.h"

#include "core/app/sums_commands.h"
#include "core/app/workbench.h"
#include "core/sums/sums2.h"
#include "core/views/sums_results_grid.h"

namespace zem {

bool Sums2Presenter::refresh()
{
    m_view.setStatusVisible(false);
    m_view.setGridVisible(false);
    std::string status;
    if (!CountSums2(m_wb, status)) {
        m_view.setStatus(status);
        m_view.setStatusVisible(true);
        return false;
    }
    const SumsTextStyle style = SumsTextStyleFrom(m_wb.cpar);
    ShowSums2Results(m_grid, m_wb.s2, style);
    m_view.setGridVisible(true);
    return true;
}

}  // namespace zem
