// The Algadd engine against the plain baseline, on the workloads of the
// speed work, plus the sums and the data file over the area store.
// Prints one table; every figure is the median of the timed runs after one
// warm-up run. The baseline and each workload and exactness mode of the
// program's engine run in child processes of their own; the program's
// thread counts take turns within theirs.
//
// Environment: ZEM_BENCH_RUNS (timed runs, default 5), ZEM_BENCH_QUICK=1
// (smaller workloads, for trying the harness), ZEM_BENCH_ONLY=W1r,W2c,...
// (a subset of the workloads), ZEM_BENCH_THREADS=1,4 (thread counts instead
// of 1, 2 and all cores), ZEM_BENCH_BASELINE=0 (no baseline rows, no ratios),
// ZEM_BENCH_VERBOSE=1 (every timed run of the program's engine on stderr),
// ZEM_BENCH_EXACT=32 (the workloads that also run in the unbounded exact mode
// run in the 32-bit mode only).

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "baseline/baseline_engine.h"
#include "core/algadd/algadd_tables.h"
#include "core/algadd/step_engine.h"
#include "core/app/algadd_run.h"
#include "core/app/data_file_commands.h"
#include "core/app/init_commands.h"
#include "core/app/sums_commands.h"
#include "core/app/workbench.h"
#include "core/datafile/data_file_writer.h"
#include "core/graphs/graph1.h"
#include "core/lattice/block_pool.h"
#include "core/sums/sums1.h"
#include "support/scripted_ui.h"

namespace {

using namespace zem;
using Clock = std::chrono::steady_clock;

int envInt(const char* name, int dflt)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : dflt;
}

bool quick()
{
    return envInt("ZEM_BENCH_QUICK", 0) != 0;
}

double residentBytes()
{
    std::ifstream in("/proc/self/statm");
    long size = 0, resident = 0;
    in >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// Resident memory with the freed memory given back (the heap's, the
// store's emptied chunk slabs and the steps' temporary arrays kept by the
// Workbench's engine, which are otherwise kept for reuse).
double releasedResident(Workbench& wb)
{
    malloc_trim(0);
    trim_shared_block_pools();
    wb.runtime.scratch().trim();
    return residentBytes();
}

// Four moves along k1 and k2; complex weights (1+i)/4 forwards, (1-i)/4 backwards.
void setWalkTable(AlgaddTables& aat, bool complexWeights)
{
    aat.aa_reset_table(0);
    const int dims[4] = {1, 1, 2, 2};
    const int dirs[4] = {1, -1, 1, -1};
    for (int i = 0; i < 4; ++i) {
        AlgaddEntry e = aat.default_entry;
        e.p = complexWeights ? cotyp(1, 4, dirs[i], 4) : cotyp(1, 4, 0, 1);
        e.ldest = 0;
        e.coo.fill(0);
        e.coo[0] = 1;
        e.coo[dims[i]] = dirs[i];
        e.coo[LkIndexL] = 0;
        aat.tables[0][i] = e;
    }
    aat.aanr = 0;
}

double applicableMoves(const AlgaddTables& aat, std::int32_t l)
{
    int m = 0;
    for (int i = 0; i < aat.aa_used_entries(0); ++i)
        if (!aat.tables[0][i].p.is_zero() && aat.tables[0][i].coo[LkIndexL] == l)
            ++m;
    return m;
}

struct Workload {
    std::string name;
    bool area;
    bool complexWeights;
    int steps;
    // Also in the unbounded exact mode, in a process of its own: after big-value
    // runs, the 32-bit runs of the same process took 40-90 % more CPU time.
    bool bothModes = false;
};

bool only32Bit()
{
    return envInt("ZEM_BENCH_EXACT", 0) == 32;
}

void buildStart(Workbench& wb, test::ScriptedUi& ui, const Workload& w)
{
    wb.cpar.setkmi_1("MaxAllowedMemOccupationInKB", 2147483647);
    wb.cpar.setkmi_1("Algadd_mem1_DisplayAfterKB", 10000);
    if (w.area) {
        wb.cpar.setkmi_1("N0iniarea_maxcoo", quick() ? 63 : 255);
        wb.cpar.setkmi_1("N0iniarea_dimcount", 2);
        wb.cpar.setkmi_1("N0iniarea_stepdist", 1);
        wb.cpar.setkmi_1("N0iniarea_sign_alternation", 4);
        wb.cpar.setkmi_1("N0iniarea_square_round", 0);
        ui.answers.push_back(MsgAnswer::Yes);
        InitArea(wb);
    } else {
        InitOne(wb);
    }
    setWalkTable(wb.aat, w.complexWeights);
    ui.messages.clear();  // the confirmation of the area
}

struct Result {
    double rate = 0;  // M per second (contributions, points or bytes)
    double bytesPerPoint = 0;
    std::uint64_t digest = 0;
    std::uint64_t points = 0;
    double pairRatio = 0;  // median of this rate over the previous count's, round by round
    double modeRatio = 0;  // unbounded mode: this rate over the 32-bit mode's
    bool ok = false;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// runOnce returns (units done, seconds) of one run; finish measures the rest.
Result timed(const std::function<std::pair<double, double>()>& runOnce)
{
    const int runs = std::max(1, envInt("ZEM_BENCH_RUNS", 5));
    runOnce();  // warm-up
    std::vector<double> rates;
    for (int i = 0; i < runs; ++i) {
        const auto [units, secs] = runOnce();
        rates.push_back(units / secs * 1e-6);
    }
    Result r;
    r.rate = median(rates);
    r.ok = true;
    return r;
}

template <class F>
double seconds(F&& f)
{
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

Result runBaseline(const Workload& w)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    buildStart(wb, ui, w);
    const int steps = quick() ? std::max(1, w.steps / 3) : w.steps;
    const baseline::BMap bstart = baseline::FromLmap(wb.store.map);
    baseline::BMap store;
    Result r = timed([&] {
        store.clear();
        store = bstart;
        std::uint64_t c = 0;
        const double s = seconds([&] { c = baseline::RunSteps(store, wb.aat, 0, steps); });
        return std::make_pair(double(c), s);
    });
    store.clear();
    const double rss0 = releasedResident(wb);
    store = bstart;
    baseline::RunSteps(store, wb.aat, 0, steps);
    r.bytesPerPoint = (releasedResident(wb) - rss0) / double(store.size());
    r.digest = baseline::Digest(store);
    r.points = store.size();
    return r;
}

// The program's engine at every thread count, in one process: the timed
// runs take turns over the thread counts, so that a slow spell of the
// machine falls on all of them alike and their ratios stay comparable.
Result inChild(const std::function<Result()>& f);

// Results of runEngine: for each of the modes (false: 32-bit, true:
// unbounded), one per thread count.
std::vector<Result> runEngine(const Workload& w, const std::vector<int>& threadCounts, const std::vector<bool>& modes)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    buildStart(wb, ui, w);
    const Lmap start = wb.store.map;
    const int steps = quick() ? std::max(1, w.steps / 3) : w.steps;
    // The Workbench's engine read the environment when it was made, so the
    // count of every run is set on it directly (the environment still
    // reaches the children).
    auto useThreads = [&wb](int th) {
        setenv("ZEM_THREADS", std::to_string(th).c_str(), 1);
        wb.runtime.setThreads(th);
    };
    const std::size_t counts = threadCounts.size();

    // The final store's memory and digest at each thread count, each in a
    // process of its own that has run nothing before: memory freed by the
    // timed runs and still held by their threads' heaps would otherwise be
    // counted as the store's.
    std::vector<Result> final;
    for (bool unbounded : modes) {
        for (int th : threadCounts) {
            final.push_back(inChild([&] {
                useThreads(th);
                set_unbounded_exact(unbounded);
                Result r;
                wb.store.map.clear();
                const double rss0 = releasedResident(wb);
                wb.store.map = start;
                DoAlgadd(wb, 0, 0, "", steps);
                r.bytesPerPoint = (releasedResident(wb) - rss0) / double(wb.store.map.size());
                r.digest = baseline::Digest(wb.store.map);
                r.points = wb.store.map.size();
                return r;
            }));
        }
    }

    // What the last run cost the process besides its time: minor page
    // faults and system seconds (ZEM_BENCH_VERBOSE shows them).
    long faults = 0;
    double systemSeconds = 0, userSeconds = 0;
    auto runOnce = [&] {
        wb.store.map.clear();
        wb.store.map = start;
        rusage u0{}, u1{};
        getrusage(RUSAGE_SELF, &u0);
        const double s = seconds([&] { DoAlgadd(wb, 0, 0, "", steps); });
        getrusage(RUSAGE_SELF, &u1);
        auto secs = [](const timeval& a, const timeval& b) {
            return double(b.tv_sec - a.tv_sec) + 1e-6 * double(b.tv_usec - a.tv_usec);
        };
        faults = u1.ru_minflt - u0.ru_minflt;
        systemSeconds = secs(u0.ru_stime, u1.ru_stime);
        userSeconds = secs(u0.ru_utime, u1.ru_utime);
        return s;
    };

    // Every move of these tables goes one step on, so the sources of step
    // n are the final store's points of step n. This first run of the
    // process is the only one on fresh memory throughout.
    useThreads(threadCounts.front());
    set_unbounded_exact(modes.front());
    const double freshSeconds = runOnce();
    double contributions = 0;
    std::int32_t n0 = 0;
    nlast(start, n0);
    std::map<std::int32_t, double> moves;
    for (const auto& [key, q] : wb.store.map) {
        if (key.coo[0] < n0 || key.coo[0] >= n0 + steps)
            continue;
        auto m = moves.find(key.coo[LkIndexL]);
        if (m == moves.end())
            m = moves.emplace(key.coo[LkIndexL], applicableMoves(wb.aat, key.coo[LkIndexL])).first;
        contributions += m->second;
    }
    if (envInt("ZEM_BENCH_VERBOSE", 0))
        std::fprintf(stderr, "%s %s %d threads fresh run: %.2f (%ld page faults, %.2f s user, %.2f s system)\n",
                     w.name.c_str(), modes.front() ? "unbounded" : "32-bit", threadCounts.front(),
                     contributions / freshSeconds * 1e-6, faults, userSeconds, systemSeconds);

    // Turns over the modes and thread counts within every round.
    std::vector<std::vector<double>> rates(modes.size() * counts);
    for (bool unbounded : modes) {
        set_unbounded_exact(unbounded);
        for (int th : threadCounts) {
            useThreads(th);
            runOnce();  // warm-up
        }
    }
    const int runs = std::max(1, envInt("ZEM_BENCH_RUNS", 5));
    for (int i = 0; i < runs; ++i) {
        for (std::size_t m = 0; m < modes.size(); ++m) {
            set_unbounded_exact(modes[m]);
            for (std::size_t c = 0; c < counts; ++c) {
                useThreads(threadCounts[c]);
                std::vector<double>& r = rates[m * counts + c];
                r.push_back(contributions / runOnce() * 1e-6);
                if (envInt("ZEM_BENCH_VERBOSE", 0))
                    std::fprintf(stderr,
                                 "%s %s %d threads run %d: %.2f (%ld page faults, %.2f s user, %.2f s system)\n",
                                 w.name.c_str(), modes[m] ? "unbounded" : "32-bit", threadCounts[c], i + 1, r.back(),
                                 faults, userSeconds, systemSeconds);
            }
        }
    }
    set_unbounded_exact(false);

    std::vector<Result> results(rates.size());
    for (std::size_t i = 0; i < rates.size(); ++i) {
        const std::size_t c = i % counts;
        Result& r = results[i];
        r.rate = median(rates[i]);
        r.ok = true;
        if (c > 0) {
            std::vector<double> ratios;
            for (std::size_t k = 0; k < rates[i].size(); ++k)
                ratios.push_back(rates[i][k] / rates[i - 1][k]);
            r.pairRatio = median(ratios);
        }
        if (i >= counts) {
            std::vector<double> ratios;
            for (std::size_t k = 0; k < rates[i].size(); ++k)
                ratios.push_back(rates[i][k] / rates[i - counts][k]);
            r.modeRatio = median(ratios);
        }
        r.bytesPerPoint = final[i].bytesPerPoint;
        r.digest = final[i].digest;
        r.points = final[i].points;
    }
    if (!ui.messages.empty())
        std::fprintf(stderr, "%s: message: %s\n", w.name.c_str(), ui.lastMessage().c_str());
    return results;
}

// python3 is on the PATH: `command -v` names it.
bool havePython()
{
    FILE* p = popen("command -v python3", "r");
    if (!p)
        return false;
    bool named = false;
    while (std::fgetc(p) != EOF)
        named = true;
    return pclose(p) == 0 && named;
}

// The same walk in Python with fractions.Fraction (bench/fraction_walk.py):
// M contributions per second, 0 when python3 or the script is missing.
double runPythonFractions(int steps)
{
    const std::string script = std::string(ZEM_BENCH_DIR) + "/fraction_walk.py";
    if (access(script.c_str(), R_OK) != 0 || !havePython())
        return 0;
    const std::string cmd = "python3 '" + script + "' " + std::to_string(steps);
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return 0;
    char line[512];
    double rate = 0;
    while (std::fgets(line, sizeof line, p)) {
        const char* r = std::strstr(line, "rate=");
        if (r && std::strstr(line, "exact=yes"))
            rate = std::atof(r + 5);
    }
    pclose(p);
    return rate;
}

// Sums1 and Graph1 over the area store after its steps: M points per second.
Result runSums(bool graph)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    const Workload w{"W2r", true, false, 15};
    buildStart(wb, ui, w);
    DoAlgadd(wb, 0, 0, "", quick() ? 5 : w.steps);
    const double points = double(wb.store.map.size());
    Result r = timed([&] {
        const double s = seconds([&] {
            if (graph) {
                G1Par g;
                Calc_gc_from_lgl(wb, g, 1000, 600);
            } else {
                std::string status;
                SumUpSums1(wb, status);
            }
        });
        return std::make_pair(points, s);
    });
    r.points = wb.store.map.size();
    r.digest = baseline::Digest(wb.store.map);
    return r;
}

// Saving the area store: MB of file text per second, the point lines made
// on `threads` threads.
Result runSave(int threads)
{
    test::ScriptedUi ui;
    EngineRuntime::Settings settings;
    settings.threads = threads;
    Workbench wb(ui, settings);
    const Workload w{"W2r", true, false, 15};
    buildStart(wb, ui, w);
    DoAlgadd(wb, 0, 0, "", quick() ? 5 : w.steps);
    const std::string name = "zem_bench_" + std::to_string(getpid()) + ".aa1";
    auto save = [&] {
        ui.answers.assign(4, MsgAnswer::Yes);
        SaveDataFile(wb, name, true);
    };
    save();
    std::ifstream f(name, std::ios::binary | std::ios::ate);
    const double bytes = double(f.tellg());
    Result r = timed([&] { return std::make_pair(bytes, seconds(save)); });
    r.points = wb.store.map.size();
    r.digest = baseline::Digest(wb.store.map);
    std::remove(name.c_str());
    return r;
}

// Reading the area store back at every thread count, in one process: the
// timed readings take turns over the counts (as the engine's runs do), so
// that their ratios compare. B/point: the resident memory the store read
// takes, in a process of its own for each count.
std::vector<Result> runReads(const std::vector<int>& threadCounts)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    const Workload w{"W2r", true, false, 15};
    buildStart(wb, ui, w);
    DoAlgadd(wb, 0, 0, "", quick() ? 5 : w.steps);
    const std::uint64_t before = baseline::Digest(wb.store.map);
    const std::string name = "zem_bench_" + std::to_string(getpid()) + ".aa1";
    ui.answers.assign(4, MsgAnswer::Yes);
    SaveDataFile(wb, name, true);
    wb.fileName = name;
    std::ifstream f(name, std::ios::binary | std::ios::ate);
    const double bytes = double(f.tellg());
    const std::size_t counts = threadCounts.size();
    std::vector<Result> out(counts);
    for (std::size_t c = 0; c < counts; ++c) {
        out[c] = inChild([&] {
            wb.runtime.setThreads(threadCounts[c]);
            Result r;
            wb.store.map.clear();
            const double rss0 = releasedResident(wb);
            ReadDataFile(wb, ReadAllSteps);
            r.bytesPerPoint = (releasedResident(wb) - rss0) / double(wb.store.map.size());
            r.digest = baseline::Digest(wb.store.map);
            r.points = wb.store.map.size();
            r.ok = true;
            return r;
        });
        if (out[c].digest != before)
            std::fprintf(stderr, "F: the store read back on %d threads differs from the one saved\n", threadCounts[c]);
    }
    auto readOnce = [&](std::size_t c) {
        wb.runtime.setThreads(threadCounts[c]);
        return bytes / seconds([&] { ReadDataFile(wb, ReadAllSteps); }) * 1e-6;
    };
    for (std::size_t c = 0; c < counts; ++c)
        readOnce(c);  // warm-up
    const int runs = std::max(1, envInt("ZEM_BENCH_RUNS", 5));
    std::vector<std::vector<double>> rates(counts), ratios(counts);
    for (int i = 0; i < runs; ++i) {
        for (std::size_t c = 0; c < counts; ++c) {
            rates[c].push_back(readOnce(c));
            if (c > 0)
                ratios[c].push_back(rates[c].back() / rates[0].back());
            if (envInt("ZEM_BENCH_VERBOSE", 0))
                std::fprintf(stderr, "F read %d threads run %d: %.1f MB/s\n", threadCounts[c], i + 1, rates[c].back());
        }
    }
    for (std::size_t c = 0; c < counts; ++c) {
        out[c].rate = median(rates[c]);
        if (c > 0)
            out[c].pairRatio = median(ratios[c]);
    }
    std::remove(name.c_str());
    return out;
}

// f's results, computed in a child process of its own.
std::vector<Result> inChildAll(const std::function<std::vector<Result>()>& f, std::size_t count)
{
    std::vector<Result> r(count);
    int fd[2];
    if (pipe(fd) != 0)
        return r;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        std::vector<Result> got = f();
        got.resize(count);
        (void)!write(fd[1], got.data(), count * sizeof(Result));
        _exit(0);
    }
    close(fd[1]);
    if (read(fd[0], r.data(), count * sizeof(Result)) != ssize_t(count * sizeof(Result)))
        r.assign(count, Result{});
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return r;
}

Result inChild(const std::function<Result()>& f)
{
    return inChildAll([&] { return std::vector<Result>{f()}; }, 1).front();
}

bool selected(const std::string& name)
{
    const char* only = std::getenv("ZEM_BENCH_ONLY");
    if (!only || !*only)
        return true;
    const std::string list = "," + std::string(only) + ",";
    return list.find("," + name + ",") != std::string::npos;
}

void row(const std::string& workload, const std::string& engine, const std::string& threads, const std::string& unit,
         const Result& r, double base)
{
    if (!r.ok) {
        std::printf("%-4s %-10s %7s  %-9s failed\n", workload.c_str(), engine.c_str(), threads.c_str(), unit.c_str());
        return;
    }
    char ratio[32] = "";
    if (base > 0)
        std::snprintf(ratio, sizeof ratio, "%.2fx", r.rate / base);
    char bpp[32] = "";
    if (r.bytesPerPoint > 0)
        std::snprintf(bpp, sizeof bpp, "%.1f", r.bytesPerPoint);
    std::printf("%-4s %-10s %7s  %-9s %9.2f %8s %9s %10llu  %016llx\n", workload.c_str(), engine.c_str(),
                threads.c_str(), unit.c_str(), r.rate, ratio, bpp, (unsigned long long)r.points,
                (unsigned long long)r.digest);
    std::fflush(stdout);
}

}  // namespace

int main()
{
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    std::printf("Algadd engine benchmark: %d cores, %d timed runs after one warm-up (median)%s\n", cores,
                std::max(1, envInt("ZEM_BENCH_RUNS", 5)), quick() ? ", QUICK sizes" : "");
    std::printf("%-4s %-10s %7s  %-9s %9s %8s %9s %10s  %-16s\n", "load", "engine", "threads", "unit", "rate", "ratio",
                "B/point", "points", "digest");
    const std::vector<Workload> loads = {{"W1r", false, false, 300, true},
                                         {"W1c", false, true, 300},
                                         {"W2r", true, false, 15, true},
                                         {"W2c", true, true, 15}};
    std::vector<int> threadCounts = {1, 2};
    if (cores > 2)
        threadCounts.push_back(cores);
    if (const char* list = std::getenv("ZEM_BENCH_THREADS"); list && *list) {
        threadCounts.clear();
        for (const char* p = list; *p;) {
            threadCounts.push_back(std::max(1, std::atoi(p)));
            while (*p && *p != ',')
                ++p;
            if (*p == ',')
                ++p;
        }
    }
    const bool withBaseline = envInt("ZEM_BENCH_BASELINE", 1) != 0;
    for (const Workload& w : loads) {
        if (!selected(w.name))
            continue;
        const Result base = withBaseline ? inChild([&] { return runBaseline(w); }) : Result{};
        if (withBaseline)
            row(w.name, "baseline", "1", "M contr/s", base, base.rate);
        const std::size_t modes = w.bothModes && !only32Bit() ? 2 : 1;
        // Each mode in a process of its own, so no run inherits the other mode's heap.
        std::vector<Result> rs;
        for (std::size_t m = 0; m < modes; ++m) {
            const std::vector<Result> got =
                inChildAll([&] { return runEngine(w, threadCounts, {m == 1}); }, threadCounts.size());
            rs.insert(rs.end(), got.begin(), got.end());
        }
        for (std::size_t c = 0; modes == 2 && c < threadCounts.size(); ++c)
            if (rs[c].rate > 0)
                rs[threadCounts.size() + c].modeRatio = rs[threadCounts.size() + c].rate / rs[c].rate;
        for (std::size_t m = 0; m < modes; ++m) {
            for (std::size_t c = 0; c < threadCounts.size(); ++c) {
                const Result& r = rs[m * threadCounts.size() + c];
                row(w.name, m ? "zem-unb" : "zem", std::to_string(threadCounts[c]), "M contr/s", r, base.rate);
                if (r.ok && base.ok && r.digest != base.digest && m == 0)
                    std::printf("     DIGEST MISMATCH against the baseline\n");
                if (r.ok && rs.front().ok && r.digest != rs[m * threadCounts.size()].digest)
                    std::printf("     DIGEST MISMATCH against %d threads\n", threadCounts.front());
            }
            for (std::size_t c = 0; c + 1 < threadCounts.size(); ++c) {
                const Result& r = rs[m * threadCounts.size() + c + 1];
                if (threadCounts[c] == 1 && threadCounts[c + 1] == 2 && r.pairRatio > 0)
                    std::printf("%-4s %-8s 1 -> 2 threads: %.2fx (median over the rounds of 2-thread rate / "
                                "1-thread rate)\n",
                                w.name.c_str(), m ? "zem-unb" : "zem", r.pairRatio);
            }
        }
        if (modes == 2) {
            // Side by side: the unbounded mode over the 32-bit mode at each thread count.
            for (std::size_t c = 0; c < threadCounts.size(); ++c) {
                const Result& r32 = rs[c];
                const Result& ru = rs[threadCounts.size() + c];
                std::printf(
                    "%-4s unbounded / 32-bit at %d threads: %.2f (medians, each mode in a process of its own), digests %s\n",
                    w.name.c_str(), threadCounts[c], ru.modeRatio,
                    ru.digest == r32.digest ? "equal" : "differ (the 32-bit mode went floating)");
            }
        }
        if (w.name == "W1r" && modes == 2 && envInt("ZEM_BENCH_PYTHON", 1) != 0) {
            const int steps = quick() ? std::max(1, w.steps / 3) : w.steps;
            const double py = runPythonFractions(steps);
            if (py > 0) {
                Result p;
                p.rate = py;
                p.ok = true;
                row(w.name, "python", "1", "M contr/s", p, 0);
                for (std::size_t c = 0; c < threadCounts.size(); ++c)
                    std::printf("W1r  zem-unb at %d threads / python fractions.Fraction: %.1fx\n", threadCounts[c],
                                rs[threadCounts.size() + c].rate / py);
            } else {
                std::printf("W1r  python: python3 or bench/fraction_walk.py not found, no comparison\n");
            }
        }
    }
    if (selected("S1")) {
        row("S1", "Sums1", "1", "M points/s", inChild([] { return runSums(false); }), 0);
        row("S1", "Graph1", "1", "M points/s", inChild([] { return runSums(true); }), 0);
    }
    if (selected("F")) {
        for (const int t : threadCounts)
            row("F", "save", std::to_string(t), "MB/s", inChild([t] { return runSave(t); }), 0);
        const std::vector<Result> rs = inChildAll([&] { return runReads(threadCounts); }, threadCounts.size());
        for (std::size_t c = 0; c < threadCounts.size(); ++c)
            row("F", "read", std::to_string(threadCounts[c]), "MB/s", rs[c], 0);
        for (std::size_t c = 1; c < threadCounts.size(); ++c)
            std::printf("F    read %d threads / %d thread: %.2fx (median over the rounds)\n", threadCounts[c],
                        threadCounts[0], rs[c].pairRatio);
    }
    return 0;
}
