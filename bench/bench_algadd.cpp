// The Algadd run on a 2-D walk from a single 1 at the origin: four moves of
// weight 1/4 along +-k1, +-k2 (real), or (1+i)/4, (1-i)/4 (complex), run to
// about 10^6 stored points. Reports contributions (source points times
// applicable entries) per second and resident bytes per stored point.

#include <benchmark/benchmark.h>

#include <fstream>
#include <unistd.h>

#include "core/algadd/algadd_tables.h"
#include "core/app/algadd_run.h"
#include "core/app/workbench.h"
#include "support/null_ui.h"

namespace {

using namespace zem;

using test::NullUi;

double resident_bytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// Sum over n = 0..N of (n+1)^2 points: 143 steps make about 10^6.
constexpr int Steps = 143;

void walk(benchmark::State& state, bool complex)
{
    static const double baseline = resident_bytes();
    NullUi ui;
    Workbench wb(ui);
    wb.cpar.setkmi_1("MaxAllowedMemOccupationInKB", 2000000000);
    const cotyp up = complex ? cotyp(1, 4, 1, 4) : cotyp(ratyp(1, 4));
    const cotyp down = complex ? cotyp(1, 4, -1, 4) : cotyp(ratyp(1, 4));
    auto& tab = wb.aat.tables[0];
    for (int i = 0; i < 4; ++i) {
        tab[i] = wb.aat.default_entry;
        tab[i].p = i % 2 == 0 ? up : down;
        tab[i].coo[1 + i / 2] = i % 2 == 0 ? 1 : -1;
    }
    double contributions = 0;
    double points = 0;
    double rss = 0;
    for (auto _ : state) {
        state.PauseTiming();
        wb.store.map.clear();
        Lk origin;
        wb.store.map.set_point(origin, cotyp(1));
        state.ResumeTiming();
        DoAlgadd(wb, 0, 0, "", Steps);
        state.PauseTiming();
        // Every point of steps 0..Steps-1 was a source for all four moves.
        contributions = 0;
        for (const auto& [k, q] : wb.store.map)
            if (k.coo[0] < Steps)
                contributions += 4;
        points = double(wb.store.map.size());
        rss = resident_bytes() - baseline;
        state.ResumeTiming();
    }
    state.counters["contributions/s"] =
        benchmark::Counter(contributions * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["points"] = points;
    state.counters["rss_bytes/point"] = rss / points;
}

void BM_AlgaddWalk2D(benchmark::State& state)
{
    walk(state, false);
}
void BM_AlgaddWalk2DComplex(benchmark::State& state)
{
    walk(state, true);
}

BENCHMARK(BM_AlgaddWalk2D)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AlgaddWalk2DComplex)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
