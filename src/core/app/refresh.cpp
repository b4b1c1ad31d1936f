/*
 * Builds the window caption and passes redraw requests to the Ui. The prefix is kept in the
 * Workbench, so a file name given once stays in the caption through later refreshes until another
 * non-empty prefix replaces it.
 */
#include "core/app/refresh.h"

#include "core/app/exact_mode.h"
#include "core/app/workbench.h"
#include "core/base/defaults.h"

namespace zem {

std::string DefaultCaptionPrefix()
{
    return std::string(ShortName) + std::string(NoFileSuffix);
}

void RefreshCaption(Workbench& wb)
{
    wb.ui().setCaption(wb.caption_prefix + ", " + StoreStateText(wb.store.map) + ExactModeCaptionText());
}

void RefreshCaption(Workbench& wb, const std::string& newPrefix)
{
    if (!newPrefix.empty())
        wb.caption_prefix = newPrefix;
    RefreshCaption(wb);
}

void RefreshViews(Workbench& wb)
{
    RefreshViews(wb, false);
}

void RefreshViews(Workbench& wb, bool fromPageShow)
{
    wb.ui().refreshViews(fromPageShow);
    if (!fromPageShow)
        RefreshCaption(wb);
}

}  // namespace zem
