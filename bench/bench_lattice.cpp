// The lattice store's whole-store commands and the List window over a store
// of 10^6 points.
#include <benchmark/benchmark.h>

#include "core/app/workbench.h"
#include "core/lattice/row_ops.h"
#include "core/views/list_view.h"
#include "support/fake_grid.h"
#include "support/scripted_ui.h"

namespace {

// 10 steps x 2 lattices x 50000 points.
void fill(zem::Lmap& m)
{
    for (int n = 0; n < 10; ++n)
        for (int k = 0; k < 50000; ++k)
            for (int l = 0; l < 2; ++l) {
                zem::Lk key;
                key.coo[0] = n;
                key.coo[1] = k - 25000;
                key.coo[31] = l;
                m.set_point(key, zem::cotyp(k + 1, 7, 1, 1));
            }
}

struct Bench {
    zem::test::ScriptedUi ui;
    zem::Workbench wb{ui};
    Bench() { fill(wb.store.map); }
};

Bench& bench()
{
    static Bench b;
    return b;
}

// Scrolling must not walk the map: one page of 40 rows per iteration.
void BM_ListPageDown(benchmark::State& state)
{
    zem::test::FakeGrid grid;
    zem::ListView list(bench().wb, grid);
    list.setVisibleRows(40);
    list.redraw(true);
    for (auto _ : state) {
        list.keyDown(zem::ListKey::PageDown);
        if (list.startNumber() > 900000)
            list.keyDown(zem::ListKey::CtrlPageUp);
    }
}
BENCHMARK(BM_ListPageDown);

// The recount walks from the beginning to the start point.
void BM_ListRecountAtTheEnd(benchmark::State& state)
{
    zem::test::FakeGrid grid;
    zem::ListView list(bench().wb, grid);
    list.setVisibleRows(40);
    for (auto _ : state)
        list.keyDown(zem::ListKey::CtrlPageDown);
}
BENCHMARK(BM_ListRecountAtTheEnd)->Unit(benchmark::kMillisecond);

void BM_MoveAll(benchmark::State& state)
{
    zem::Lmap m;
    fill(m);
    for (auto _ : state)
        zem::ShiftAllRows(m, 1);
}
BENCHMARK(BM_MoveAll)->Unit(benchmark::kMillisecond);

void BM_CopyPartOfTwoSteps(benchmark::State& state)
{
    zem::Lmap m;
    fill(m);
    for (auto _ : state)
        zem::CopyRows(m, 0, 1, 20);
}
BENCHMARK(BM_CopyPartOfTwoSteps)->Unit(benchmark::kMillisecond);

}  // namespace
