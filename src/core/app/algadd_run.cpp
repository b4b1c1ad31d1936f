#include "core/app/algadd_run.h"

#include <cfenv>
#include <chrono>
#include <limits>
#include <optional>

#include "core/algadd/algadd_step.h"
#include "core/algadd/barriers.h"
#include "core/algadd/engine_runtime.h"
#include "core/algadd/step_engine.h"
#include "core/app/algadd_commands.h"
#include "core/app/dialogs.h"
#include "core/app/memory_control.h"
#include "core/app/refresh.h"
#include "core/app/store_walks.h"
#include "core/app/workbench.h"
#include "core/base/defaults.h"
#include "core/base/float_error_text.h"
#include "core/base/probar.h"
#include "core/config/parameter_keywords.h"
#include "core/lattice/lattice_map.h"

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
double merge_new_row(EngineRuntime& runtime, Lmap& store, Lmap& new_row_map)
{
    const bool countBig = unbounded_exact();
    if (countBig) {
        const double all = big_bytes_on_threads(runtime, new_row_map);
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

// The number of steps to make: `steps`, or when it is negative the user's
// answer (nullopt on Cancel).
std::optional<int> stepCountToRun(Workbench& wb, int t, const std::string& explanation, const Obarr& obarr,
                                  std::int32_t nlast0, int steps)
{
    if (steps >= 0)
        return steps;
    int value = wb.cpar.kmi(kw::Algadd_DefaultStepCount);
    if (!inputBoundedInt(wb.shell, "Perform Algadd " + std::to_string(t),
                         explanation + barrier_text(obarr) + "\nFor i iterations of  Algadd " + std::to_string(t) +
                             "  from n=" + std::to_string(nlast0) + " on",
                         value, 0, std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return value;
}

// The step number after the last step made: nlast0 + steps, unless that
// passes the 32-bit step numbers (the user is told how many are possible).
std::int64_t endOfRun(Shell& shell, std::int32_t nlast0, int steps)
{
    // The last step made must still be a valid step number.
    const std::int64_t end =
        std::min<std::int64_t>(std::int64_t(nlast0) + steps, std::numeric_limits<std::int32_t>::max());
    if (end - nlast0 < steps) {
        // Step numbers are 32-bit: say why the run is shorter than asked.
        shell.msg("Only " + std::to_string(end - nlast0) + " of " + std::to_string(steps) +
                  " steps are possible from n=" + std::to_string(nlast0) + ": the step number n cannot pass " +
                  std::to_string(std::numeric_limits<std::int32_t>::max()) + ".");
    }
    return end;
}

// What every step of one run reads.
struct RunPlan {
    int table = 0;
    int entryCount = 0;  // the used entries of the table
    const Obarr& barriers;
    std::int32_t first = 0;  // the last step of the store when the run began
    std::int64_t end = 0;    // the step after the last one to make
};

// Where the loop of steps ended: n is the step it reads next (after a
// failure the one it was reading); `failure` the text of the error that
// stopped it, if one did.
struct StepsDone {
    std::int64_t n = 0;
    std::optional<std::string> failure;
};

// The steps from plan.first to plan.end: each step, its barriers, the merge
// into the store, the memory control (which may stop the run), Break and the
// progress bar. An error ends the loop inside the step it happened in.
StepsDone makeSteps(Workbench& wb, const RunPlan& plan, MemControl& mc, std::optional<probar>& bar)
{
    Shell& shell = wb.shell;
    Ui& ui = wb.ui();
    Lmap& store = wb.store.map;
    const int barLo = plan.first;
    const int barHi = int(plan.end - 1);

    Lmap new_row_map;
    StepsDone done;
    done.n = plan.first;
    std::int64_t& n = done.n;
    bool stop = false;
    try {
        while (n < plan.end && !stop) {
            const auto n32 = static_cast<std::int32_t>(n);
            std::feclearexcept(FE_ALL_EXCEPT);
            algadd_step(wb.runtime, store, wb.aat, plan.table, plan.entryCount, n32, new_row_map);
            apply_barriers(plan.barriers, new_row_map, n32);
            // Before the merge, so no infinite or NaN quantity reaches the store.
            check_float_flags();
            mc.bigBytes += merge_new_row(wb.runtime, store, new_row_map);
            stop = after_step_control(wb, mc, plan.table, n32, [&] {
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
        done.failure = e.what();
    } catch (const FloatOverflow&) {
        done.failure = "Break because of floating point overflow in Algadd\n";
    } catch (const FloatMathError& e) {
        done.failure = "Break because of MathError in Algadd:\n" + e.message;
    } catch (...) {
        done.failure = "Break because of Algadd error";
    }
    return done;
}

// After a failure: the step being made may be incomplete, so it goes.
void dropIncompleteStep(Workbench& wb, const StepsDone& done)
{
    const auto next = static_cast<std::int32_t>(done.n + 1);
    erase_rows(wb.store.map, next, next);
    wb.runtime.releaseKeptMemory();
    wb.shell.msg(*done.failure + "\n\nLast n=" + std::to_string(done.n + 1) +
                 " deleted, because not necessarily complete.");
}

}  // namespace

void DoAlgadd(Workbench& wb, int t, int mode, const std::string& explanation, int steps, SecondsClock clock)
{
    Lmap& store = wb.store.map;
    const Obarr obarr = make_obarr(wb.cpar);
    std::int32_t nlast0 = 0;
    if (!nlast(store, nlast0)) {
        wb.shell.msg(std::string(EmptyStoreText));
        return;
    }
    const std::optional<int> count = stepCountToRun(wb, t, explanation, obarr, nlast0, steps);
    if (!count || *count <= 0)
        return;

    const std::int64_t start = clock();
    const std::int64_t end = endOfRun(wb.shell, nlast0, *count);
    if (end == nlast0) {
        wb.aat.aa_last_seconds = 0;
        wb.aat.aa_last_steps = 0;
        return;
    }
    const RunPlan plan{t, aa_used_entries_on_demand(wb.aat, wb.cpar, t), obarr, nlast0, end};
    MemControl mc = make_mem_control(wb.cpar, mode);
    mc.bigBytes = unbounded_exact() ? big_bytes_on_threads(wb.runtime, store) : 0.0;
    std::optional<probar> bar;
    bar.emplace(wb.ui(), plan.first, int(plan.end - 1), " Progress");
    bkc::start(wb.shell, true);

    const StepsDone done = makeSteps(wb, plan, mc, bar);
    if (done.failure)
        dropIncompleteStep(wb, done);
    wb.aat.aa_last_seconds = clock() - start;
    wb.aat.aa_last_steps = done.n - nlast0;
    RefreshViews(wb);
    wb.ui().setBreakBoxVisible(false);
    bar.reset();
}

}  // namespace zem
