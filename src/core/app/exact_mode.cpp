/*
 * Translates between the number library's global unbounded flag, which alone holds the mode, and
 * its enum and text forms, and converts the stored quantities when the 32-bit mode is set.
 */
#include "core/app/exact_mode.h"

#include "core/app/refresh.h"
#include "core/app/workbench.h"
#include "core/numbers/ratyp.h"

namespace zem {

ExactMode exact_mode()
{
    return unbounded_exact() ? ExactMode::Unbounded : ExactMode::Bits32;
}

std::string_view exact_mode_name(ExactMode m)
{
    return m == ExactMode::Unbounded ? "unbounded" : "32";
}

bool parse_exact_mode(std::string_view s, ExactMode& m)
{
    if (s == "32") {
        m = ExactMode::Bits32;
        return true;
    }
    if (s == "unbounded") {
        m = ExactMode::Unbounded;
        return true;
    }
    return false;
}

std::size_t SetExactMode(Workbench& wb, ExactMode m)
{
    // Must be taken before the switch, since exact_mode() reads the flag that the next line sets.
    const bool changed = m != exact_mode();
    set_unbounded_exact(m == ExactMode::Unbounded);
    std::size_t converted = 0;
    // Runs even if the 32-bit mode was already on, so big values still present are converted,
    // counted and followed by a redraw.
    if (m == ExactMode::Bits32) {
        converted += bound_big_values(wb.store.map);
        auto bound = [&](cotyp& q) {
            if (q.is_big()) {
                q = q.to_bounded();
                ++converted;
            }
        };
        bound(wb.aat.default_entry.p);
        for (auto& table : wb.aat.tables)
            for (AlgaddEntry& e : table)
                bound(e.p);
    }
    if (changed || converted > 0)
        RefreshViews(wb);
    return converted;
}

std::string ExactModeCaptionText()
{
    return unbounded_exact() ? " [unbounded exact]" : "";
}

}  // namespace zem
