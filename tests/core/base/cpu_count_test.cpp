/*
 * Pins the CPU count from which the runtime takes its default number of threads. Two limits go
 * into it, the affinity mask of the process and a quota of time per period, and the smaller one
 * counts. The quota functions are tried on plain texts and numbers, where 0 means no limit. The
 * mask is tried in a forked child, because changing it in the test process would restrict the
 * tests that follow.
 */
#include <gtest/gtest.h>

#include <sched.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "core/algadd/engine_runtime.h"
#include "core/base/cpu_count.h"

namespace zem {
namespace {

TEST(CpuCount, QuotasInWholeCpusRoundedUp)
{
    struct Case {
        const char* text;
        // A quota without a period is read as if the period were 100000, so "200000" gives 2.
        int cpus;
    } v2[] = {
        {"max 100000\n", 0},    {"150000 100000\n", 2}, {"100000 100000\n", 1}, {"50000 100000", 1},
        {"400000 100000\n", 4}, {"300000 50000\n", 6},  {"200000", 2},          {"", 0},
        {"abc 100000", 0},      {"0 100000", 0},        {"-5 100000", 0},       {"12x 100000", 0},
    };
    for (const auto& c : v2)
        EXPECT_EQ(cpu_max_limit(c.text), c.cpus) << c.text;
    EXPECT_EQ(cfs_quota_limit(-1, 100000), 0);
    // 250000 / 100000 is 2.5 and goes up to 3.
    EXPECT_EQ(cfs_quota_limit(250000, 100000), 3);
    EXPECT_EQ(cfs_quota_limit(100000, 0), 0);
}

// In a child restricted to two CPUs (one when the test may use only one),
// as taskset or a batch scheduler would restrict a job.
TEST(CpuCount, TheAffinityMaskDecidesTheDefaultThreadCount)
{
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child leaves by _exit, so the test runner and its exit handlers don't run twice.
    if (pid == 0) {
        cpu_set_t all, two;
        CPU_ZERO(&all);
        CPU_ZERO(&two);
        if (sched_getaffinity(0, sizeof all, &all) != 0)
            _exit(10);
        int k = 0;
        for (int c = 0; c < CPU_SETSIZE && k < 2; ++c)
            if (CPU_ISSET(c, &all)) {
                CPU_SET(c, &two);
                ++k;
            }
        if (sched_setaffinity(0, sizeof two, &two) != 0)
            _exit(11);
        if (affinity_cpu_count() != k)
            _exit(12);
        const int quota = cgroup_cpu_limit();
        const int expected = quota > 0 ? std::min(k, quota) : k;
        if (usable_cpu_count() != expected)
            _exit(13);
        // A ZEM_THREADS inherited from the caller must not decide the count here.
        unsetenv("ZEM_THREADS");
        const EngineRuntime runtime(EngineRuntime::Settings::fromEnvironment());
        if (runtime.threads() != expected)
            _exit(14);
        _exit(0);
    }
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << "10: no mask, 11: mask not set, 12: mask count, 13: usable count, 14: threads";
}

TEST(CpuCount, NeverBelowOneNorAboveTheMask)
{
    const int n = usable_cpu_count();
    EXPECT_GE(n, 1);
    EXPECT_LE(n, std::max(1, affinity_cpu_count()));
}

}  // namespace
}  // namespace zem
