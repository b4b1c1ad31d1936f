// Sums1 and Sums2 over a store of 10^6 points.
#include <benchmark/benchmark.h>

#include "core/lattice/range_table.h"
#include "core/sums/sums1.h"
#include "core/sums/sums2.h"

namespace {

// Built on the first call and then shared by both benchmarks, which only read it. The first caller
// pays for the building before its timed loop starts.
const zem::Lmap& store()
{
    static const zem::Lmap map = [] {
        zem::Lmap m;
        // 10 steps x 4 lattices x 25000 points, quantities k/7 + i.
        for (int n = 0; n < 10; ++n)
            for (int k = 0; k < 25000; ++k)
                for (int l = 0; l < 4; ++l) {
                    zem::Lk key;
                    key.coo[0] = n;
                    key.coo[1] = k - 12500;
                    // Follows from k, so it adds no further points; its values run from 0 to 6.
                    key.coo[2] = k % 7;
                    key.coo[31] = l;
                    m.set_point(key, zem::cotyp(k + 1, 7, 1, 1));
                }
        return m;
    }();
    return map;
}

void BM_Sums1(benchmark::State& state)
{
    const zem::Lmap& map = store();
    zem::RangeTable t = zem::DefaultRangeTable();
    t.r1max[0] = 9;  // all steps of lattice 0 along k1
    // The second range starts as a copy of the first, so the step limit must be set before this
    // and the lattice limits 1 to 3 after it, or the copy would overwrite them.
    t.r2min = t.r1min;
    t.r2max = t.r1max;
    t.r2min[31] = 1;
    t.r2max[31] = 3;
    t.r2max[2] = 6;
    for (auto _ : state) {
        // Fresh results per iteration keep the sums of one pass out of the next.
        zem::Sums1Results r;
        zem::AddSums1Points(map, t, r, 10000, [](long long) {});
        zem::FinishSums1(r);
        benchmark::DoNotOptimize(r);
    }
    // Counts every stored point, whether or not a range takes it in.
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(map.size()));
}
BENCHMARK(BM_Sums1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Sums2(benchmark::State& state)
{
    const zem::Lmap& map = store();
    for (auto _ : state) {
        // Created inside the loop, so each pass starts from new sums and the block setup is timed
        // as well.
        zem::Slsums2_Par par;
        par.nblock = zem::Sums2BlockSteps(0, 1, false, 9);
        zem::AddSums2Points(map, par, 10000, [](long long) {});
        benchmark::DoNotOptimize(par);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(map.size()));
}
BENCHMARK(BM_Sums2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
