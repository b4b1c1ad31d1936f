#include "batch/signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "core/base/save_target.h"

namespace zem::batch {

namespace {

std::atomic<int> g_break{0};
std::atomic<int> g_count{0};
std::atomic<int> g_cpuLimit{0};

void note(const char* text)
{
    (void)!::write(STDERR_FILENO, text, std::strlen(text));
}

[[noreturn]] void endNow(int sig)
{
    save_signals::RemoveTemporary();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

extern "C" void onSignal(int sig)
{
    // The save is replacing its target: the signal comes again after it.
    if (save_signals::Defer(sig))
        return;
    const int n = g_count.fetch_add(1) + 1;
    if (n == 1) {
        g_break.store(1);
        note("\nzem-batch: stopping after this step; what was computed will be saved\n");
        return;
    }
    if (n == 2) {
        note(save_signals::SaveInProgress() ? "\nzem-batch: the save goes on; one more signal ends at once without it\n"
                                            : "\nzem-batch: one more signal ends at once without saving\n");
        return;
    }
    endNow(sig);
}

// Repeated every CPU second past the soft limit: only the first one counts.
extern "C" void onCpuLimit(int)
{
    if (g_cpuLimit.exchange(1) != 0)
        return;
    g_break.store(1);
    note("\nzem-batch: the CPU time limit is reached; stopping after this step; what was computed will be saved\n");
}

}  // namespace

void InstallBreakSignals()
{
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a wait for a lock or a pipe comes back to look.
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
    sa.sa_handler = onCpuLimit;
    ::sigaction(SIGXCPU, &sa, nullptr);
}

bool BreakRequested()
{
    return g_break.load() != 0;
}

void ClearBreakRequest()
{
    g_break.store(0);
    g_count.store(0);
}

bool CpuLimitReached()
{
    return g_cpuLimit.load() != 0;
}

}  // namespace zem::batch
