// Quantity arithmetic and lattice map operations per second.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/lattice/lattice_map.h"
#include "core/numbers/cotyp.h"

namespace {

using zem::cotyp;
using zem::Lk;
using zem::Lmap;

// Reseeds with 3 on each call, so repeated runs of one build work on the same operands.
// Denominators start at 1 and are never zero.
std::vector<cotyp> smallFractions(int n)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> nu(-9, 9), de(1, 16);
    std::vector<cotyp> v;
    for (int i = 0; i < n; ++i)
        v.emplace_back(nu(rng), de(rng), nu(rng), de(rng));
    return v;
}

void BM_CotypMultiplyAdd(benchmark::State& state)
{
    const auto p = smallFractions(64), q = smallFractions(64);
    for (auto _ : state) {
        // The sum starts from zero in each iteration. Adding fractions with different denominators
        // makes it grow, hence the test of its form after every addition.
        cotyp acc;
        for (int i = 0; i < 64; ++i) {
            cotyp t = p[i];
            t *= q[i];
            acc += t;
            if (!acc.re().isrational())
                acc = cotyp();  // stay on the exact path
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_CotypMultiplyAdd);

// Distinct indices from 0 up give distinct keys, because the first two coordinates alone determine
// i: 7919 becomes step 7, coordinate 419 and lattice 2.
Lk keyOf(int i)
{
    Lk k;
    k.coo[0] = i / 1000;
    k.coo[1] = i % 1000 - 500;
    k.coo[31] = i % 3;
    return k;
}

void BM_LmapInsert(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A new map per iteration makes every run insert into an empty store; freeing the map is
        // part of the measured time too.
        Lmap m;
        for (int i = 0; i < n; ++i)
            m.set_point(keyOf(i * 7919 % n), cotyp(1 + i % 5));
        benchmark::DoNotOptimize(m.size());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LmapInsert)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LmapLookupAndWalk(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Lmap m;
    for (int i = 0; i < n; ++i)
        m.set_point(keyOf(i), cotyp(1 + i % 5));
    for (auto _ : state) {
        long found = 0;
        for (int i = 0; i < n; ++i)
            found += !m.get_point(keyOf(i * 7919 % n)).is_zero();
        double sum = 0;
        for (const auto& p : m)
            sum += p.second.qre();
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(sum);
    }
    // Counts two items per key: one lookup and one point visited by the walk.
    state.SetItemsProcessed(state.iterations() * n * 2);
}
BENCHMARK(BM_LmapLookupAndWalk)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
