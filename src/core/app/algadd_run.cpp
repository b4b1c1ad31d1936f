#include "core/app/algadd_run.h"

#include <cfenv>
#include <chrono>
#include <limits>
#include <optional>

#include "core/app/algadd_commands.h"
#include "core/algadd/algadd_step.h"
#include "core/algadd/barriers.h"
#include "core/app/memory_control.h"
#include "core/algadd/step_engine.h"
#include "core/base/defaults.h"
#include "core/config/parameter_keywords.h"
#include "core/lattice/lattice_map.h"
#include "core/app/dialogs.h"
#include "core/base/float_error_text.h"
#include "core/base/probar.h"
#include "core/app/refresh.h"
#include "core/app/workbench.h"

namespace zem {

std::int64_t wall_seconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

namespace {

// Floating failures are not exceptions of the standard family, so the
// handlers below can keep the order in which the kinds are told apart.
struct FloatOverflow {};
struct FloatMathError {
    std::string message;
};

// C++ does not trap, so a step clears the flags first and looks at them here.
void check_float_flags()
{
    if (std::fetestexcept(FE_OVERFLOW))
        throw FloatOverflow{};
    if (const int raised = std::fetestexcept(FE_DIVBYZERO | FE_INVALID))
        throw FloatMathError{float_error_text(raised)};
}

// Existing keys keep their stored quantity. Both maps are walked in key
// order, so pos stays the first stored key after the last one handled.
// Returns the heap bytes of the big fractions that came into the store.
double merge_new_row(Lmap& store, Lmap& new_row_map)
{
    const bool countBig = unbounded_exact();
    if (countBig) {
        const double all = big_value_bytes(new_row_map);
        if (store.splice_after_last(new_row_map))
            return all;
    } else if (store.splice_after_last(new_row_map)) {
        return 0.0;
    }
    double added = 0.0;
    bool located = false;
    Lmap::iterator pos;
    for (const auto& [key, q] : new_row_map) {
        if (!located || (pos != store.end() && Lk1LessLk2(pos->first, key))) {
            pos = store.lower_bound(key);
            located = true;
        }
        if (pos != store.end() && !Lk1LessLk2(key, pos->first)) {
            ++pos;
            continue;
        }
        pos = store.insert_hint(pos, key, q);
        ++pos;
        if (countBig)
            added += double(q.heap_bytes());
    }
    new_row_map.clear();
    return added;
}

}  // namespace

void DoAlgadd(Workbench& wb, int t, int mode, const std::string& explanation, int steps, SecondsClock clock)
{
    Shell& shell = wb.shell;
    Ui& ui = wb.ui();
    Lmap& store = wb.store.map;

    const Obarr obarr = make_obarr(wb.cpar);
    std::int32_t nlast0 = 0;
    if (!nlast(store, nlast0)) {
        shell.msg(std::string(EmptyStoreText));
        return;
    }
    if (steps < 0) {
        int value = wb.cpar.kmi(kw::Algadd_DefaultStepCount);
        if (!inputBoundedInt(shell, "Perform Algadd " + std::to_string(t),
                             explanation + barrier_text(obarr) + "\nFor i iterations of  Algadd " + std::to_string(t)
                                 + "  from n=" + std::to_string(nlast0) + " on",
                             value, 0, std::numeric_limits<std::int32_t>::max()))
            return;
        steps = value;
    }
    if (steps <= 0)
        return;

    const std::int64_t start = clock();
    // The last step made must still be a valid step number.
    const std::int64_t target = std::min<std::int64_t>(std::int64_t(nlast0) + steps,
                                                       std::numeric_limits<std::int32_t>::max());
    if (target - nlast0 < steps) {
        // Step numbers are 32-bit: say why the run is shorter than asked.
        const std::int64_t possible = target - nlast0;
        shell.msg("Only " + std::to_string(possible) + " of " + std::to_string(steps) + " steps are possible from n=" +
                  std::to_string(nlast0) + ": the step number n cannot pass " +
                  std::to_string(std::numeric_limits<std::int32_t>::max()) + ".");
        if (possible == 0) {
            wb.aat.aa_last_seconds = 0;
            wb.aat.aa_last_steps = 0;
            return;
        }
    }
    const int count = aa_used_entries_on_demand(wb.aat, wb.cpar, t);
    MemControl mc = make_mem_control(wb.cpar, mode);
    mc.bigBytes = unbounded_exact() ? big_value_bytes(store) : 0.0;
    const int barLo = nlast0;
    const int barHi = int(target - 1);
    std::optional<probar> bar;
    bar.emplace(ui, barLo, barHi, " Progress");
    bkc::start(shell, true);

    Lmap new_row_map;
    std::int64_t n = nlast0;
    bool stop = false;
    bool failed = false;
    std::string failure;
    try {
        while (n < target && !stop) {
            const auto n32 = static_cast<std::int32_t>(n);
            std::feclearexcept(FE_ALL_EXCEPT);
            algadd_step(store, wb.aat, t, count, n32, new_row_map);
            apply_barriers(obarr, new_row_map, n32);
            // Before the merge, so no infinite or NaN quantity reaches the store.
            check_float_flags();
            mc.bigBytes += merge_new_row(store, new_row_map);
            stop = after_step_control(wb, mc, t, n32, [&] {
                bar.reset();
                bar.emplace(ui, barLo, barHi, " Progress");
            });
            check_float_flags();
            if (bkc::poll(shell))
                stop = true;
            update_display_threshold(mc);
            bar->set(n32);
            ++n;
        }
    } catch (const std::exception& e) {
        failed = true;
        failure = e.what();
    } catch (const FloatOverflow&) {
        failed = true;
        failure = "Break because of floating point overflow in Algadd\n";
    } catch (const FloatMathError& e) {
        failed = true;
        failure = "Break because of MathError in Algadd:\n" + e.message;
    } catch (...) {
        failed = true;
        failure = "Break because of Algadd error";
    }
    if (failed) {
        // The step may be incomplete.
        const auto next = static_cast<std::int32_t>(n + 1);
        new_row_map.clear();
        erase_rows(store, next, next);
        shell.msg(failure + "\n\nLast n=" + std::to_string(n + 1) + " deleted, because not necessarily complete.");
    }
    wb.aat.aa_last_seconds = clock() - start;
    wb.aat.aa_last_steps = n - nlast0;
    RefreshViews(wb);
    ui.setBreakBoxVisible(false);
    bar.reset();
}

}  // namespace zem
