#pragma once
// What a run does after every step: the memory figure and status line, the
// memory stop, the deletion modes, and the thinning of the newest step.

#include <cstdint>
#include <functional>
#include <string>

namespace zem {

class Workbench;
class cparclass;

// Deletion modes of a run.
enum AlgaddMode : int {
    AlgaddPlain = 0,
    AlgaddDelAllButLast = 1,
    AlgaddDelOutsideSums1 = 2,
    AlgaddTracking = 3,
};

inline constexpr double BytesPerKB = 1000.0;

struct MemControl {
    int mode = AlgaddPlain;
    double mem1 = 0;      // growth between two status lines, bytes
    double maxmem = 0;    // the run stops above this, bytes
    double tmdel = 0;     // tracking mode thins above this, bytes
    std::int32_t lo = 1;  // first step the Sums1 deletion covers
    int percent = 30;     // of the newest step that one thinning removes
    bool beep = false;    // at every thinning cycle
    double display = 0;   // next status line once used exceeds this
    int cycles = 0;       // thinning cycles so far
    double used = 0;      // figure after the last control
    // Heap bytes of the store's big fractions (the unbounded mode), kept up
    // to date step by step so the control does not walk the whole store.
    double bigBytes = 0;

    std::string prefix() const;
};

// Parameters are read once here; changing them during a run has no effect on it.
MemControl make_mem_control(const cparclass& cpar, int mode);

std::string sums1_explanation(const Workbench& wb);
std::string tracking_explanation(const Workbench& wb);

// After step n+1 of table t was merged. restartProgress sets the run's
// progress display up again after a thinning cycle used it. True: stop.
bool after_step_control(Workbench& wb, MemControl& mc, int t, std::int32_t n,
                        const std::function<void()>& restartProgress);
// After the break poll.
void update_display_threshold(MemControl& mc);

// Erase the given percentage of step nlast, smallest |q|^2 first.
void DelSmallestOfNlast(Workbench& wb, int percent);

// Cmd menu.
void Delete_smallest_of_nlastClick(Workbench& wb);
void QuickDelSmallestClick(Workbench& wb);
// Caption of "dto. for xx percent" when the Cmd menu opens.
void UpdateDelSmallestCaption(Workbench& wb);

}  // namespace zem
