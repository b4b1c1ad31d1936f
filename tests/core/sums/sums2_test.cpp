/*
 * Drives Sums2Presenter against a fake grid and a fake view. Points go into the map, parameters
 * are set, and refresh() then sums per lattice and either fills the grid or shows a status text in
 * its place. The grid has a column for each lattice that holds points and five rows per block; the
 * blocks stand for all steps, a first and a second chosen step, and two late steps. Parameters
 * take effect on refresh(), so they have to be set before that call.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/app/workbench.h"
#include "core/sums/sums2.h"
#include "core/views/sums2_presenter.h"
#include "core/views/sums_results_grid.h"
#include "support/fake_grid.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

Lk key(std::int32_t n, std::int32_t k1, std::int32_t l)
{
    Lk k;
    k.coo[LkIndexN] = n;
    k.coo[1] = k1;
    k.coo[LkIndexL] = l;
    return k;
}

class FakeSums2View : public Sums2PageView {
public:
    void setGridVisible(bool v) override { gridVisible = v; }
    void setStatus(const std::string& t) override { status = t; }
    void setStatusVisible(bool v) override { statusVisible = v; }
    // Both flags start as true, so a test can tell that refresh() switched one of them off.
    bool gridVisible = true;
    bool statusVisible = true;
    std::string status;
};

struct Sums2Fixture : ::testing::Test {
    test::ScriptedUi ui;
    Workbench wb{ui};
    test::FakeGrid grid;
    FakeSums2View view;
    // Has to stay last: members are initialised in declaration order, and the presenter is built
    // from wb, grid and view.
    Sums2Presenter p{wb, grid, view};

    // No point lies at step 6, and the two points of lattice 3 cancel, so the data holds both an
    // empty block and a genuine zero sum.
    void lattices0and3()
    {
        Lmap& m = wb.store.map;
        m.set_point(key(0, 0, 0), cotyp(1));
        m.set_point(key(0, 1, 0), cotyp(1, 2, 0, 1));
        m.set_point(key(1, 0, 0), cotyp(0, 1, 2, 1));
        m.set_point(key(7, 0, 0), cotyp(3));
        m.set_point(key(1, 0, 3), cotyp(1));
        m.set_point(key(7, 2, 3), cotyp(-1));
    }
    std::vector<std::string> column(int c)
    {
        std::vector<std::string> out;
        for (int r = 0; r < grid.rowCount(); ++r)
            out.push_back(grid.cell(c, r));
        return out;
    }
};

TEST_F(Sums2Fixture, TwoLatticesExactTexts)
{
    wb.cpar.setkmi_1("Sums_ShowAsFloat", 0);
    lattices0and3();
    ASSERT_TRUE(p.refresh());
    EXPECT_TRUE(view.gridVisible);
    EXPECT_FALSE(view.statusVisible);
    EXPECT_EQ(grid.colCount(), 3);
    // One heading row plus five blocks of five rows. Lattices 1 and 2 hold no points and get no
    // column.
    EXPECT_EQ(grid.rowCount(), 26);

    const std::vector<std::string> labels = {
        "              l->",     "all n: cnt", "all n: Sum  q  ", "all n: Sum  q   / cnt", "all n: Sum| q |^2",
        "all n: Sum| q |^2/cnt", "n=0: cnt",   "n=0: Sum  q  ",   "n=0: Sum  q   / cnt",   "n=0: Sum| q |^2",
        "n=0: Sum| q |^2/cnt",   "n=1: cnt",   "n=1: Sum  q  ",   "n=1: Sum  q   / cnt",   "n=1: Sum| q |^2",
        "n=1: Sum| q |^2/cnt",   "n=6: cnt",   "n=6: Sum  q  ",   "n=6: Sum  q   / cnt",   "n=6: Sum| q |^2",
        "n=6: Sum| q |^2/cnt",   "n=7: cnt",   "n=7: Sum  q  ",   "n=7: Sum  q   / cnt",   "n=7: Sum| q |^2",
        "n=7: Sum| q |^2/cnt",
    };
    EXPECT_EQ(column(0), labels);
    // For lattice 0, Sum q is 1 + 1/2 + 2i + 3 = 9/2+2i and Sum|q|^2 is 1 + 1/4 + 4 + 9 = 57/4;
    // the means divide both by 4 points.
    const std::vector<std::string> l0 = {
        "0",  "4", "9/2+2i", "9/8+1/2i", "57/4", "57/16", "2", "3/2", "3/4", "5/4", "5/8", "1", "2i",
        "2i", "4", "4",      "0",        "",     "",      "",  "",    "1",   "3",   "3",   "9", "9",
    };
    EXPECT_EQ(column(1), l0);
    // Here 1 and -1 sum to 0 with a count of 2, so the 0 is written out. Blanks are kept for
    // blocks whose count is 0.
    const std::vector<std::string> l3 = {
        "3", "2", "0", "0", "2", "1", "0", "", "",  "",   "",   "1", "1",
        "1", "1", "1", "0", "",  "",  "",  "", "1", "-1", "-1", "1", "1",
    };
    EXPECT_EQ(column(2), l3);
}

TEST_F(Sums2Fixture, FloatingDisplay)
{
    // Sums_ShowAsFloat is left alone, so this also checks that floating display is the default.
    lattices0and3();
    wb.cpar.setkmi_1("Sums_lt_precision", 3);
    ASSERT_TRUE(p.refresh());
    EXPECT_EQ(grid.cell(1, 2), "4.5+2i");
    EXPECT_EQ(grid.cell(1, 5), "3.5625");  // 57/16: short enough for width 3 + 3
    EXPECT_EQ(grid.cell(1, 3), "1+0.5i");  // 1.125+0.5i is too long: width 1 per part
}

TEST_F(Sums2Fixture, BlockStepsWithParity)
{
    struct Case {
        std::int32_t first, second;
        bool eo;
        std::int32_t nlast;
        // Wider than 32 bits, because INT_MIN - 1 and INT_MIN - 2 do not fit in a 32-bit int.
        long long b3, b4;
    } cases[] = {
        {0, 1, true, 7, 5, 6},
        {0, 1, false, 7, 6, 7},
        {1, 1, true, 7, 6, 7},
        {-3, 1, true, 2, 0, 1},
        {0, 1, true, INT_MIN, INT_MIN - 1LL, INT_MIN},
        {1, 1, true, INT_MIN, INT_MIN - 2LL, INT_MIN - 1LL},
    };
    // With eo set, block 4 is the highest step up to nlast that has the parity of first, and block
    // 3 is the step before it: nlast 7 gives 5 and 6 for first 0, but 6 and 7 for first 1. Without
    // eo they are nlast - 1 and nlast.
    for (const auto& c : cases) {
        const auto b = Sums2BlockSteps(c.first, c.second, c.eo, c.nlast);
        EXPECT_EQ(b[1], c.first);
        EXPECT_EQ(b[2], c.second);
        EXPECT_EQ(b[3], c.b3) << c.first << " " << c.nlast;
        EXPECT_EQ(b[4], c.b4) << c.first << " " << c.nlast;
    }
}

TEST_F(Sums2Fixture, BothEvenOddMovesLastBlocks)
{
    lattices0and3();
    wb.cpar.setkmi_1("Sums2_both_eo", 1);
    ASSERT_TRUE(p.refresh());
    // The first step 0 is even, so the last blocks move from 6 and 7 to 5 and 6. The points at
    // step 7 then count only in the block for all n.
    EXPECT_EQ(grid.cell(0, 16), "n=5: cnt");
    EXPECT_EQ(grid.cell(0, 21), "n=6: cnt");
    EXPECT_EQ(grid.cell(1, 21), "0");  // nothing at step 6
    EXPECT_EQ(grid.cell(1, 22), "");
}

TEST_F(Sums2Fixture, StepMayCountInSeveralBlocks)
{
    lattices0and3();
    // Step 7 is now both the second chosen step and the last one. A block search that stopped at
    // the first match would leave the count in row 21 at 0.
    wb.cpar.setkmi_1("Sums2_n_second", 7);
    ASSERT_TRUE(p.refresh());
    EXPECT_EQ(grid.cell(0, 11), "n=7: cnt");
    EXPECT_EQ(grid.cell(1, 11), "1");
    EXPECT_EQ(grid.cell(1, 21), "1");
    EXPECT_EQ(grid.cell(2, 12), "-1");
    EXPECT_EQ(grid.cell(2, 22), "-1");
}

TEST_F(Sums2Fixture, EmptyStoreShowsStatus)
{
    EXPECT_FALSE(p.refresh());
    EXPECT_FALSE(view.gridVisible);
    EXPECT_TRUE(view.statusVisible);
    EXPECT_EQ(view.status, " Lattices are empty. ");
}

TEST_F(Sums2Fixture, MathErrorShowsStatus)
{
    // 1e300 is a valid double but its square is not, so the error arises during the summation,
    // when the progress display is already up and has to be hidden again.
    wb.store.map.set_point(key(0, 0, 0), cotyp(ratyp(1e300)));
    EXPECT_FALSE(p.refresh());  // |q|^2 overflows
    EXPECT_TRUE(view.statusVisible);
    EXPECT_FALSE(view.gridVisible);
    EXPECT_EQ(view.status, " MathError during creating Sums2: \n Floating point overflow");
    ASSERT_FALSE(ui.progress.empty());
    EXPECT_EQ(ui.progress.back().kind, test::ProgressEvent::Hide);
}

TEST_F(Sums2Fixture, CaptionEveryEPoints)
{
    lattices0and3();
    wb.cpar.setkmi_1("Sums_EntryCountPerDisplay", 4);
    ASSERT_TRUE(p.refresh());
    // Six points with an interval of 4 give one running caption; each exact match adds 1.
    int running = 0;
    for (const auto& c : ui.captions)
        running += c == "lattice point 4 of 6 summed up";
    EXPECT_EQ(running, 1);
    EXPECT_NE(ui.captions.back(), "lattice point 4 of 6 summed up");
}

}  // namespace
}  // namespace zem
