// Graph computations and drawing on a canvas that only counts: a store of
// 40 000 points (a 200 x 200 square at step 0) and the program's default
// picture sizes.
#include <benchmark/benchmark.h>

#include "core/app/workbench.h"
#include "core/base/grid.h"
#include "core/graphs/graph1.h"
#include "core/graphs/graph2.h"
#include "support/null_ui.h"

namespace zem {
namespace {

using test::NullUi;

// Drawing calls only bump a counter, so the timings hold the graph code's own work and no
// rasterising. The counter goes to DoNotOptimize, which keeps that work from being optimised away.
class CountingCanvas : public Canvas {
public:
    int width() const override { return m_w; }
    int height() const override { return m_h; }
    void resize(int w, int h) override { m_w = w, m_h = h; }
    Color penColor() const override { return m_pen; }
    void setPenColor(Color c) override { m_pen = c; }
    void setBrushColor(Color) override {}
    void setFontColor(Color) override {}
    void moveTo(int, int) override { ++ops; }
    void lineTo(int, int) override { ++ops; }
    void rectangle(int, int, int, int) override { ++ops; }
    void textOut(int, int, const std::string&) override { ++ops; }
    // Text gets a fixed size of 6 per byte and 10 high, so layout depends on string length alone
    // and no font is needed: "-100" is 24 wide.
    int textWidth(const std::string& s) override { return 6 * int(s.size()); }
    int textHeight(const std::string&) override { return 10; }
    // Adds the red component instead of 1, which makes the result depend on the computed colour.
    // With pixels drawn, ops is therefore no longer a plain call count.
    void setPixel(int, int, Color c) override { ops += c.r; }
    long ops = 0;

private:
    int m_w = 0, m_h = 0;
    Color m_pen;
};

// Stays at 0 x 0 whatever setSize is given and drops every write, so filling a list costs no more
// here than the virtual calls.
class NullGrid : public Grid {
public:
    int colCount() const override { return 0; }
    int rowCount() const override { return 0; }
    void setSize(int, int) override {}
    int fixedCols() const override { return 0; }
    int fixedRows() const override { return 0; }
    void setFixed(int, int) override {}
    std::string cell(int, int) const override { return {}; }
    void setCell(int, int, const std::string&) override {}
    int col() const override { return 0; }
    int row() const override { return 0; }
    void setCurrent(int, int) override {}
    int leftCol() const override { return 0; }
    int topRow() const override { return 0; }
    void setLeftTop(int, int) override {}
    std::string editorText() const override { return {}; }
    void setEditorText(const std::string&) override {}
    void setDefaultColWidth(int) override {}
    void setColWidth(int, int) override {}
    void redraw() override {}
};

// Centres the square on the origin: side 200 gives coordinates -100 to 99 on axes 1 and 2. The
// first range is opened along axis 2 so that it does not cut the square there.
void fill(Workbench& wb, int side)
{
    RangeTable& t = wb.s1.current();
    t.r1min[2] = RangeUnboundedMin;
    t.r1max[2] = RangeUnboundedMax;
    t.iy1g2 = 2;
    for (int a = 0; a < side; ++a)
        for (int b = 0; b < side; ++b) {
            Lk k;
            k.coo[1] = a - side / 2;
            k.coo[2] = b - side / 2;
            // The quantity uses the loop indices, not the centred coordinates: a = 2, b = 5 gives
            // 11/3 - 3i. As a * b + 1 is at least 1, no point gets a zero quantity.
            wb.store.map.set_point(k, cotyp(ratyp(a * b + 1, 3), ratyp(a - b)));
        }
}

void BM_Graph1(benchmark::State& state)
{
    NullUi ui;
    Workbench wb(ui);
    fill(wb, 200);
    wb.graphs.g1_checked[0] = {true, true, true, true, true};
    G1Par g;
    CountingCanvas c;
    // The workbench, its points and the canvas are made once before this loop and stay outside the
    // timing. ops keeps growing from one iteration to the next.
    for (auto _ : state) {
        Graph1Refresh(wb, g, c, int(state.range(0)), 400, true);
        benchmark::DoNotOptimize(c.ops);
    }
}
BENCHMARK(BM_Graph1)->Arg(800)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_Graph2(benchmark::State& state)
{
    NullUi ui;
    Workbench wb(ui);
    fill(wb, 200);
    // The third benchmark argument goes into the parameter before the loop, so one run keeps a
    // single colour mode throughout.
    wb.cpar.setkmi_1("Graph2_color_distribution", int(state.range(2)));
    G2Labels labels;
    CountingCanvas c, cld;
    cld.resize(40, 80);
    NullGrid list;
    for (auto _ : state) {
        Graph2Refresh(wb, labels, c, cld, list, int(state.range(0)), int(state.range(1)), false);
        benchmark::DoNotOptimize(c.ops);
    }
}
// Distributed (0) and linear (1) colour limits.
BENCHMARK(BM_Graph2)->Args({800, 400, 0})->Args({800, 400, 1})->Args({3000, 2000, 0})->Unit(benchmark::kMillisecond);

void BM_Graph2a(benchmark::State& state)
{
    NullUi ui;
    Workbench wb(ui);
    fill(wb, 200);
    // The same 50 goes to the parameter, the table and the loop that sets the states, so change
    // all three together. The timed call is the one BM_Graph2 uses; only this setup differs.
    wb.cpar.setkmi_1("Graph2a_ny", 50);
    wb.g2at.reset(50);
    for (int i = 0; i < 50; ++i)
        wb.g2at.states[i] = 1;
    G2Labels labels;
    CountingCanvas c, cld;
    NullGrid list;
    for (auto _ : state) {
        Graph2Refresh(wb, labels, c, cld, list, 800, 400, false);
        benchmark::DoNotOptimize(c.ops);
    }
}
BENCHMARK(BM_Graph2a)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zem
