// Sign patterns tested per second by the combination search.
#include <benchmark/benchmark.h>

#include "core/app/comb_commands.h"
#include "core/app/workbench.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace {

void BM_SearchComb(benchmark::State& state)
{
    zem::test::ScriptedUi ui;
    zem::Workbench wb(ui);
    // Gives 200 distinct points along coo[1] with varied fractions as real parts, for example 1/3
    // at i = 0 and 4/13 at i = 10.
    for (int i = 0; i < 200; ++i) {
        zem::Lk k;
        k.coo[1] = i;
        wb.store.map.set_point(k, zem::cotyp(1 + i % 7, 3 + i % 11, 0, 1));
    }
    wb.cpar.setkmi_1("Combtest1_WarnMillions", 1000000);
    const int a = static_cast<int>(state.range(0));
    const int b = static_cast<int>(state.range(1));
    const zem::test::TempFolder folder("zem_bench_comb_");
    const std::string path = folder.file("zemcomb.aa2");
    double total = 0;
    // Fills total with the pattern count for one search, outside the timed loop.
    zem::comb_pattern_count(a, b, total);
    for (auto _ : state)
        benchmark::DoNotOptimize(zem::SearchComb(wb, a, b, path));
    // The invariant rate multiplies total by the iteration count before dividing by time, so total
    // must stay a per-search figure.
    state.counters["patterns/s"] = benchmark::Counter(total, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SearchComb)->Args({30, 6})->Args({16, 10})->Unit(benchmark::kMillisecond);

}  // namespace
