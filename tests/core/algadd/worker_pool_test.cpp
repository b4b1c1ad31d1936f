// The kept worker threads of the Algadd step.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cfenv>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/algadd/worker_pool.h"

namespace zem {
namespace {

TEST(WorkerPool, EveryTaskRunsOnceWhateverTheCounts)
{
    struct Case {
        std::size_t tasks;
        int workers;
    };
    for (const Case c : {Case{0, 4}, Case{1, 8}, Case{7, 1}, Case{7, 3}, Case{64, 16}, Case{3, 16}, Case{100, 0}}) {
        std::vector<std::atomic<int>> runs(c.tasks);
        run_parallel(c.tasks, c.workers, [&](std::size_t i) { ++runs[i]; });
        for (std::size_t i = 0; i < c.tasks; ++i)
            ASSERT_EQ(runs[i].load(), 1) << "task " << i << " of " << c.tasks << ", " << c.workers << " workers";
    }
}

TEST(WorkerPool, TasksRunOnSeveralThreadsAndTheCallerWaitsForAll)
{
    std::mutex m;
    std::vector<std::thread::id> ids;
    std::atomic<int> done{0};
    run_parallel(16, 4, [&](std::size_t) {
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
    std::atomic<int> finished{0};
    try {
        run_parallel(12, 4, [&](std::size_t i) {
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
    run_parallel(5, 4, [&](std::size_t) { ++again; });
    EXPECT_EQ(again.load(), 5);
}

TEST(WorkerPool, FloatingFlagsOfEveryThreadReachTheCaller)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile double big = 1e308;
    // Only the last task overflows; whichever thread runs it, the caller sees the flag.
    run_parallel(8, 4, [&](std::size_t i) {
        if (i == 7) {
            volatile double r = big * 10.0;
            (void)r;
        }
    });
    EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
    std::feclearexcept(FE_ALL_EXCEPT);
    run_parallel(8, 4, [](std::size_t) {});
    EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW));
}

}  // namespace
}  // namespace zem
