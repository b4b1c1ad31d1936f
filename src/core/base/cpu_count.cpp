/*
 * Combines the two limits that the system reports separately. usable_cpu_count starts from the
 * affinity mask and lowers it to the cgroup quota, which cgroup_cpu_limit finds by trying the
 * control files of the process's cgroup folders and their parents and keeping the smallest limit.
 * In the helpers 0 stands for no limit or unknown, so only the last step forces the result to at
 * least 1.
 */
#include "core/base/cpu_count.h"

#include <sched.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace zem {

namespace {

bool readFile(const std::string& path, std::string& text)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

// The smaller positive limit; 0 is no limit.
int tighter(int a, int b)
{
    return a == 0 ? b : (b == 0 ? a : std::min(a, b));
}

// The folder and all its parents up to `root`, which is included.
std::vector<std::string> pathUp(const std::string& root, std::string path)
{
    std::vector<std::string> dirs;
    // The order runs from the deepest folder to the root: "/a/b" under "/r" gives "/r/a/b",
    // "/r/a", "/r". A path of "/" is trimmed to nothing and gives the root alone.
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    for (;;) {
        dirs.push_back(root + path);
        if (path.empty())
            break;
        path.erase(path.rfind('/'));
    }
    return dirs;
}

}  // namespace

int cpu_max_limit(const std::string& text)
{
    std::istringstream in(text);
    std::string quota;
    long long period = 100000;
    if (!(in >> quota) || quota == "max")
        return 0;
    long long q = 0;
    try {
        std::size_t used = 0;
        q = std::stoll(quota, &used);
        // stoll stops quietly at the first character it cannot use, so "12x" would pass as 12
        // without this check.
        if (used != quota.size())
            return 0;
    } catch (...) {
        return 0;
    }
    if (!(in >> period))
        period = 100000;
    return cfs_quota_limit(q, period);
}

int cfs_quota_limit(long long quota, long long period)
{
    if (quota <= 0 || period <= 0)
        return 0;
    // Adding period - 1 rounds the division up: 150000 over 100000 is 249999 / 100000 = 2, while
    // 100000 stays 1.
    const long long cpus = (quota + period - 1) / period;
    // The cap keeps the value within int.
    return int(std::min<long long>(cpus, 1 << 20));
}

int affinity_cpu_count()
{
    // Masks larger than the default set on machines with many CPUs.
    for (int n = CPU_SETSIZE; n <= (1 << 16); n *= 2) {
        cpu_set_t* set = CPU_ALLOC(n);
        if (!set)
            return 0;
        const std::size_t size = CPU_ALLOC_SIZE(n);
        CPU_ZERO_S(size, set);
        // The call fails when the mask is smaller than the kernel's, so a failure leads to a try
        // with twice the size.
        if (sched_getaffinity(0, size, set) == 0) {
            const int count = CPU_COUNT_S(size, set);
            CPU_FREE(set);
            return count;
        }
        CPU_FREE(set);
    }
    return 0;
}

int cgroup_cpu_limit()
{
    std::string cgroups;
    if (!readFile("/proc/self/cgroup", cgroups))
        return 0;
    int limit = 0;
    std::istringstream lines(cgroups);
    std::string line;
    while (std::getline(lines, line)) {
        // "id:controllers:path"
        const auto a = line.find(':'), b = line.find(':', a + 1);
        if (a == std::string::npos || b == std::string::npos)
            continue;
        const std::string controllers = line.substr(a + 1, b - a - 1), path = line.substr(b + 1);
        std::string text;
        // An empty controller list marks the cgroup v2 line.
        if (controllers.empty()) {
            for (const std::string& dir : pathUp("/sys/fs/cgroup", path))
                if (readFile(dir + "/cpu.max", text))
                    limit = tighter(limit, cpu_max_limit(text));
            continue;
        }
        std::istringstream names(controllers);
        std::string name;
        bool cpu = false;
        while (std::getline(names, name, ','))
            if (name == "cpu")
                cpu = true;
        if (!cpu)
            continue;
        // The v1 files may lie under the joined controller names or under plain "cpu"; finding the
        // same ones twice does no harm, as the smaller limit is kept.
        for (const std::string& mount : {"/sys/fs/cgroup/" + controllers, std::string("/sys/fs/cgroup/cpu")})
            for (const std::string& dir : pathUp(mount, path)) {
                std::string q, p;
                if (readFile(dir + "/cpu.cfs_quota_us", q) && readFile(dir + "/cpu.cfs_period_us", p)) {
                    try {
                        limit = tighter(limit, cfs_quota_limit(std::stoll(q), std::stoll(p)));
                    } catch (...) {
                    }
                }
            }
    }
    return limit;
}

int usable_cpu_count()
{
    int n = affinity_cpu_count();
    if (n <= 0)
        n = 1;
    const int quota = cgroup_cpu_limit();
    if (quota > 0)
        n = std::min(n, quota);
    return std::max(1, n);
}

}  // namespace zem
