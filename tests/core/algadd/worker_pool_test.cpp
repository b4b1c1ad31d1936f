// The kept worker threads of the Algadd step.

#include <gmpxx.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/algadd/worker_pool.h"
#include "core/numbers/ratyp.h"

namespace zem {
namespace {

TEST(WorkerPool, EveryTaskRunsOnceWhateverTheCounts)
{
    WorkerPool pool;
    struct Case {
        std::size_t tasks;
        int workers;
    };
    for (const Case c : {Case{0, 4}, Case{1, 8}, Case{7, 1}, Case{7, 3}, Case{64, 16}, Case{3, 16}, Case{100, 0}}) {
        std::vector<std::atomic<int>> runs(c.tasks);
        pool.run(c.tasks, c.workers, [&](std::size_t i) { ++runs[i]; });
        for (std::size_t i = 0; i < c.tasks; ++i)
            ASSERT_EQ(runs[i].load(), 1) << "task " << i << " of " << c.tasks << ", " << c.workers << " workers";
    }
}

TEST(WorkerPool, TasksRunOnSeveralThreadsAndTheCallerWaitsForAll)
{
    WorkerPool pool;
    std::mutex m;
    std::vector<std::thread::id> ids;
    std::atomic<int> done{0};
    pool.run(16, 4, [&](std::size_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        {
            std::lock_guard<std::mutex> lk(m);
            if (std::find(ids.begin(), ids.end(), std::this_thread::get_id()) == ids.end())
                ids.push_back(std::this_thread::get_id());
        }
        ++done;
    });
    EXPECT_EQ(done.load(), 16);
    EXPECT_GT(ids.size(), 1u);
    EXPECT_LE(ids.size(), 4u);
}

TEST(WorkerPool, LowestFailingTaskIsRethrownAfterAllFinished)
{
    WorkerPool pool;
    std::atomic<int> finished{0};
    try {
        pool.run(12, 4, [&](std::size_t i) {
            if (i == 9 || i == 5)
                throw std::runtime_error("task " + std::to_string(i));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++finished;
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "task 5");
    }
    EXPECT_EQ(finished.load(), 10);
    // The pool still works afterwards.
    std::atomic<int> again{0};
    pool.run(5, 4, [&](std::size_t) { ++again; });
    EXPECT_EQ(again.load(), 5);
}

TEST(WorkerPool, FloatingFlagsOfEveryThreadReachTheCaller)
{
    WorkerPool pool;
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile double big = 1e308;
    // Only the last task overflows; whichever thread runs it, the caller sees the flag.
    pool.run(8, 4, [&](std::size_t i) {
        if (i == 7) {
            volatile double r = big * 10.0;
            (void)r;
        }
    });
    EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
    std::feclearexcept(FE_ALL_EXCEPT);
    pool.run(8, 4, [](std::size_t) {});
    EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW));
}

// A pool of its own (as the engine's runtime holds one): tasks run on at
// most the threads a run asks for, also after a larger run started more,
// and the pool's end stops its threads, sleeping or just back from a run.
TEST(WorkerPool, APoolOfItsOwnUsesTheThreadsARunAsksForAndStopsThem)
{
    for (const int pause : {0, 2}) {
        WorkerPool pool;
        std::atomic<int> done{0};
        pool.run(32, 8, [&](std::size_t) { ++done; });
        EXPECT_EQ(done.load(), 32);
        EXPECT_EQ(pool.helpers(), 7u);
        for (const int workers : {2, 1, 3}) {
            std::mutex m;
            std::vector<std::thread::id> ids;
            pool.run(24, workers, [&](std::size_t) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                std::lock_guard<std::mutex> lk(m);
                if (std::find(ids.begin(), ids.end(), std::this_thread::get_id()) == ids.end())
                    ids.push_back(std::this_thread::get_id());
            });
            EXPECT_LE(ids.size(), std::size_t(workers)) << workers << " workers";
        }
        // With a pause the helpers have gone to sleep when the pool ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
}

// A helper that did the unbounded mode's arithmetic gives FLINT's integers
// back when its pool stops: under LeakSanitizer a lost cache fails the test.
TEST(WorkerPool, HelpersOfTheUnboundedModeLeaveNoIntegersBehindWhenThePoolStops)
{
    set_unbounded_exact(true);
    std::vector<ratyp> powers(12);
    {
        WorkerPool pool;
        // Odd denominators: no power-of-two shortcut, FLINT computes every product.
        pool.run(powers.size(), 4, [&](std::size_t i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // every helper takes a share
            const ratyp base(1, std::int32_t(3 + 2 * i));
            ratyp x = base;
            for (int k = 1; k < 60; ++k)
                x *= base;
            powers[i] = x;
        });
    }
    set_unbounded_exact(false);
    for (std::size_t i = 0; i < powers.size(); ++i) {
        mpz_class d;
        mpz_ui_pow_ui(d.get_mpz_t(), 3 + 2 * i, 60);
        EXPECT_EQ(powers[i].nu_text(), "1") << i;
        EXPECT_EQ(powers[i].de_text(), d.get_str()) << i;
    }
}

// A signal for the process never lands on a helper: a save holds signals back
// only in its own thread, and a helper taking one would end the process mid-save.
TEST(WorkerPool, HelpersTakeNoSignalOfTheProcess)
{
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &before);
    ASSERT_FALSE(sigismember(&before, SIGTERM));
    WorkerPool pool;
    const auto caller = std::this_thread::get_id();
    std::mutex m;
    int helperTasks = 0;
    std::vector<std::string> open;
    pool.run(16, 4, [&](std::size_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // every helper takes a share
        if (std::this_thread::get_id() == caller)
            return;
        sigset_t now;
        ::pthread_sigmask(SIG_BLOCK, nullptr, &now);
        std::lock_guard<std::mutex> lk(m);
        ++helperTasks;
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1})
            if (!sigismember(&now, sig))
                open.push_back(std::to_string(sig));
        if (sigismember(&now, SIGSEGV))
            open.push_back("SIGSEGV blocked");
    });
    EXPECT_GT(helperTasks, 0);
    EXPECT_TRUE(open.empty()) << open.front();
    sigset_t after;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &after);
    EXPECT_FALSE(sigismember(&after, SIGTERM)) << "the caller's mask is its own";
}

}  // namespace
}  // namespace zem
