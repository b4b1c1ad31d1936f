#pragma once
// The progress display and the Break button of long loops. Neither starts a
// thread: the loop itself reports and polls.

#include <string>

#include "core/base/report.h"

namespace zem {

// Shows the progress box while alive; destroying it (also on an exception
// or a break) hides the box again.
class probar {
public:
    probar(ProgressDisplay& display, int lo, int hi, const std::string& caption);
    ~probar();
    probar(const probar&) = delete;
    probar& operator=(const probar&) = delete;

    void set(int pos);

private:
    ProgressDisplay& m_display;
};

class bkc {
public:
    // Clears the break flag and, with show, makes the Break box visible.
    static void start(Report& report, bool show = true) { report.breakStart(show); }
    // Lets pending window events run, then true when Break was clicked;
    // otherwise shows the Break box again if it is hidden.
    static bool poll(Report& report) { return report.breakPoll(); }
};

}  // namespace zem
