/*
 * Watches the memory of an Algadd run and deletes points to limit it. A run takes its limits once
 * from make_mem_control, calls after_step_control when a step has been merged, and then
 * update_display_threshold; the MemControl carries the figures from step to step.
 * DelSmallestOfNlast does the thinning both for the tracking mode and for the menu commands, which
 * add the input checks and the full refresh around it.
 */
#include "core/app/memory_control.h"

#include <limits>

#include "core/algadd/vlk.h"
#include "core/app/dialogs.h"
#include "core/app/info.h"
#include "core/app/refresh.h"
#include "core/app/store_walks.h"
#include "core/app/workbench.h"
#include "core/base/defaults.h"
#include "core/base/probar.h"
#include "core/config/parameter_keywords.h"
#include "core/lattice/lattice_map.h"
#include "core/lattice/memory_stop.h"
#include "core/lattice/range_table.h"
#include "core/numbers/num_text.h"

namespace zem {

namespace {

constexpr int ReportEvery = 10000;

// Lower bound for all points of step n: the other coordinates are at their minimum. This relies on
// the map being ordered by n first, as do the walks that start here.
Lk first_key_of_step(std::int32_t n)
{
    Lk k = Lk_min();
    k.coo[LkIndexN] = n;
    return k;
}

// Steps lo..n keep only what lies in Range 1 or Range 2 of the table.
void keep_within_ranges(Lmap& map, const RangeTable& table, std::int32_t lo, std::int32_t n)
{
    if (lo > n)
        return;
    auto it = map.lower_bound(first_key_of_step(lo));
    // The walk ends at the first point beyond n, so the newest step n+1 is untouched. erase
    // returns the following position, so the iterator must not be advanced in that branch.
    while (it != map.end() && it->first.coo[LkIndexN] <= n) {
        if (WithinRanges(it->first, table))
            ++it;
        else
            it = map.erase(it);
    }
}

}  // namespace

std::string MemControl::prefix() const
{
    switch (mode) {
    case AlgaddDelAllButLast: return "d. Algadd ";
    case AlgaddDelOutsideSums1: return "o.d. Algadd ";
    case AlgaddTracking: return cycles == 0 ? std::string("D:0  Algadd:") : "D:" + std::to_string(cycles) + " Algadd:";
    default: return "Algadd ";
    }
}

MemControl make_mem_control(const cparclass& cpar, int mode)
{
    MemControl mc;
    mc.mode = mode;
    // BytesPerKB is a double, so a large KB parameter cannot overflow in the product; 5000 KB
    // become 5,000,000 bytes.
    mc.mem1 = cpar.kmi(kw::Algadd_mem1_DisplayAfterKB) * BytesPerKB;
    mc.maxmem = cpar.kmi(kw::MaxAllowedMemOccupationInKB) * BytesPerKB;
    mc.tmdel = cpar.kmi(kw::Algadd_TM_DelSmallestAfterKB) * BytesPerKB;
    // By default the starting rows n<=0 survive the deletion outside Sums1; a nonzero parameter
    // includes them.
    mc.lo = cpar.kmi(kw::Algadd_TM_DelAlsoTillRow0) != 0 ? std::numeric_limits<std::int32_t>::min() : 1;
    mc.percent = cpar.kmi(kw::DelSmallPercent_Default);
    mc.beep = cpar.kmi(kw::Algadd_TM_BeepOnDelSmallest) != 0;
    mc.display = mc.mem1;
    return mc;
}

std::string sums1_explanation(const Workbench& wb)
{
    return "To save memory, after every step\nall lattice points outside\nthe current Sums1 table " +
           std::to_string(wb.s1.index) +
           "\nwith n<nlast will be deleted.\nSo history of current Sums1 definition\nremains available.\n";
}

std::string tracking_explanation(const Workbench& wb)
{
    return sums1_explanation(wb) + "\nAdditionally the smallest " +
           std::to_string(wb.cpar.kmi(kw::DelSmallPercent_Default)) +
           "\npercent of the last row nlast are deleted\niteratively every time when more\nthan " +
           std::to_string(wb.cpar.kmi(kw::Algadd_TM_DelSmallestAfterKB)) + " KB are used.\n";
}

// Works in a fixed order: measure, report, delete, measure again, then decide about stopping. Step
// n+1 is the newest one; the deletions by row or range end at n, and only the tracking mode
// removes points from the newest step as well.
bool after_step_control(Workbench& wb, MemControl& mc, int t, std::int32_t n,
                        const std::function<void()>& restartProgress)
{
    Lmap& map = wb.store.map;
    // bigBytes comes from the running figure, which avoids a walk over the whole store at this
    // point.
    const double used = used_bytes(map) + mc.bigBytes;
    if (used > mc.display || used > mc.tmdel || used > mc.maxmem) {
        // Widened before adding 1, because n may be the largest int32.
        wb.ui().setCaption(mc.prefix() + std::to_string(t) + " : " + std::to_string(std::int64_t(n) + 1) +
                           "=n, all lattices have " + std::to_string(map.size()) + " points, " + kb_text(used * 0.001) +
                           " KB used");
    }
    mc.used = used;
    switch (mc.mode) {
    case AlgaddDelAllButLast: erase_rows(map, std::numeric_limits<std::int32_t>::min(), n); break;
    case AlgaddDelOutsideSums1:
    case AlgaddTracking:
        keep_within_ranges(map, wb.s1.current(), mc.lo, n);
        // The decision uses the figure from before the range deletion above.
        if (mc.mode == AlgaddTracking && used > mc.tmdel) {
            if (mc.beep)
                wb.ui().beep();
            DelSmallestOfNlast(wb, mc.percent);
            // The thinning ran its own progress bar on the same display, so the run's bar has to
            // be set up again.
            if (restartProgress)
                restartProgress();
            ++mc.cycles;
        }
        break;
    default: break;
    }
    if (mc.mode != AlgaddPlain) {
        // The deletions may have removed big fractions still counted in the running figure, so it
        // is taken afresh. AlgaddPlain deletes nothing and keeps its figure.
        mc.bigBytes = unbounded_exact() ? big_bytes_on_threads(wb.runtime, map) : 0.0;
        mc.used = used_bytes(map) + mc.bigBytes;
    }
    // Judged after the deletions: a step that went above maxmem does not stop the run if they
    // brought the figure back to the limit or below.
    if (mc.used > mc.maxmem) {
        wb.shell.msg(MemoryStopText(wb.store.map));
        return true;
    }
    return false;
}

// Moves the next status line one mem1 beyond the present figure: with mem1 at 1,000,000 and
// 2,300,000 bytes used, display becomes 3,300,000. It never moves down, even after a thinning.
void update_display_threshold(MemControl& mc)
{
    if (mc.used > mc.display)
        mc.display = mc.used + mc.mem1;
}

void DelSmallestOfNlast(Workbench& wb, int percent)
{
    Lmap& map = wb.store.map;
    Ui& ui = wb.ui();
    std::int32_t m = 0;
    if (!nlast(map, m)) {
        wb.shell.msg(std::string(EmptyStoreText));
        return;
    }
    // nlast is the highest step, so its points are the tail of the map and the loops can run to
    // end().
    const auto first = map.lower_bound(first_key_of_step(m));
    std::int64_t cnt = 0;
    for (auto it = first; it != map.end(); ++it)
        ++cnt;

    const bool wasGrey = ui.progressGrey();
    ui.setProgressGrey(true);
    {
        // The bar takes int positions, so its maximum is capped.
        probar bar(ui, 0, int(std::min<std::int64_t>(cnt, std::numeric_limits<int>::max())), " Progress");
        const std::string head = "n=nlast=" + std::to_string(m);
        Vlkmap sorted;
        std::int64_t i = 0;
        for (auto it = first; it != map.end(); ++it) {
            ++i;
            if (i % ReportEvery == 0) {
                ui.setCaption(head + ": Sorting entry " + std::to_string(i) + " of " + std::to_string(cnt));
                bar.set(int(i));
            }
            // The lattice key is stored beside |q|^2 so that the deletion loop can find the point
            // in the map again.
            sorted.emplace(Vlk{it->second.qq(), it->first}, false);
        }
        // Rounded down: 30 percent of 1999 points are 599, and of 3 points none. At 100 percent
        // the whole step goes, and an earlier step becomes nlast.
        const std::int64_t del = cnt * percent / 100;
        std::int64_t j = 0;
        for (auto it = sorted.begin(); it != sorted.end() && j < del; ++it) {
            ++j;
            if (j % ReportEvery == 0) {
                ui.setCaption(head + ": Deleting entry " + std::to_string(j) + " of " + std::to_string(del));
                bar.set(int(j));
            }
            map.erase(it->first.key);
        }
        // Redraws only the editor; RefreshCaption then replaces the progress caption. Menu
        // commands call RefreshViews afterwards for the active page.
        ui.refreshViews(true);
        RefreshCaption(wb);
        ui.setProgressGrey(wasGrey);
    }
}

void Delete_smallest_of_nlastClick(Workbench& wb)
{
    std::int32_t m = 0;
    if (!nlast(wb.store.map, m)) {
        wb.shell.msg(std::string(EmptyStoreText));
        return;
    }
    // The parameter is only the preset; another entry applies to this deletion and is not written
    // back.
    int i = wb.cpar.kmi(kw::DelSmallPercent_Default);
    if (!inputBoundedInt(
            wb.shell, "Partial Deletion of Row nlast=" + std::to_string(m),
            "To continue branching algorithms\nwithout too much memory consumption\nit can be necessary to delete those lattice points of the\nlast row, which have the smallest absolute quantities\n\nTo delete i percent of last row\nwith smallest absolute quantities",
            i, 0, 100))
        return;
    DelSmallestOfNlast(wb, i);
    // As a command it changed the store: the page in front shows the result.
    RefreshViews(wb);
}

void QuickDelSmallestClick(Workbench& wb)
{
    // Checked here as well, so that an empty store gives one message and no refresh.
    if (wb.store.map.empty()) {
        wb.shell.msg(std::string(EmptyStoreText));
        return;
    }
    DelSmallestOfNlast(wb, wb.cpar.kmi(kw::DelSmallPercent_Default));
    RefreshViews(wb);
}

void UpdateDelSmallestCaption(Workbench& wb)
{
    wb.ui().setMenuCaption(MenuItem::DelSmallPercent,
                           "dto for " + std::to_string(wb.cpar.kmi(kw::DelSmallPercent_Default)) + " percent");
}

}  // namespace zem
