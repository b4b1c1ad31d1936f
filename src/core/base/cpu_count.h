#pragma once
// How many CPUs this process may run on: the CPUs of its affinity mask
// (taskset, a batch scheduler's cpuset), limited by the CPU quota of its
// cgroup where one is set (a container's --cpus). The machine's core count
// counts CPUs the process cannot use.

#include <string>

namespace zem {

// At least 1.
int usable_cpu_count();

// The CPUs of the affinity mask; 0 when it cannot be read.
int affinity_cpu_count();

// The CPU limit of the process's cgroups (the smallest on its path), rounded
// up to whole CPUs; 0 when none is set.
int cgroup_cpu_limit();

// One cgroup v2 cpu.max text ("max 100000", "150000 100000") as whole CPUs,
// rounded up; 0 for no limit or text that is not a quota.
int cpu_max_limit(const std::string& text);

// A cgroup v1 quota and period in microseconds as whole CPUs, rounded up; 0
// for no limit (a quota of -1) or values that are not a quota.
int cfs_quota_limit(long long quota, long long period);

}  // namespace zem
