/*
 * Composes the window caption from a stored prefix, the state of the store and the exact-mode
 * text, and refreshes the views.
 */
#include "core/shell/refresh.h"

#include "core/shell/defaults.h"
#include "core/shell/exact_mode.h"
#include "core/shell/num_text.h"
#include "core/shell/workbench.h"

namespace zem {

std::string StoreStateText(const Lmap& map)
{
    if (map.empty())
        return std::string(EmptyStoreText);
    // Needs the empty check above: rbegin of an empty map has no entry to read.
    const std::int32_t n = map.rbegin()->first.coo[LkIndexN];
    // KB means 1000 bytes here, so 2500 bytes give 2.5.
    const double kb = estimated_bytes(map) * 0.001;
    return "nlast = " + std::to_string(n) + " (" + kb_text(kb) + " KB = " + std::to_string(map.size()) + "e)";
}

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
    // An empty prefix keeps the stored one.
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
    // A page show leaves the caption as it was.
    if (!fromPageShow)
        RefreshCaption(wb);
}

}  // namespace zem
