#pragma once
// Threads started inside a HelperSignals scope take no signal meant for the
// process (Ctrl+C, SIGTERM, ...): such a signal goes to a thread that expects
// it, and a save that holds signals back in its own thread is not ended by a
// helper taking one. Faults of the helper itself (SIGSEGV, ...) stay open.

#include <signal.h>

namespace zem {

class HelperSignals {
public:
    HelperSignals()
    {
        sigset_t block;
        sigfillset(&block);
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
            sigdelset(&block, sig);
        ::pthread_sigmask(SIG_BLOCK, &block, &m_old);
    }
    ~HelperSignals() { ::pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    HelperSignals(const HelperSignals&) = delete;
    HelperSignals& operator=(const HelperSignals&) = delete;

private:
    sigset_t m_old;
};

}  // namespace zem
