/*
 * Checks the commands that put the lattice store and its view into a known starting state. The
 * tests first fill both with leftovers where these could matter, then run a command and compare
 * points, view dimensions and the window caption. The view draws two of the lattice's dimensions
 * as x and y; they must differ, so choosing the one already used by the other axis swaps the two.
 */
#include <gtest/gtest.h>

#include "core/app/init_commands.h"
#include "core/app/workbench.h"
#include "support/lattice_keys.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

using test::at;

// A store and a view that the initialisations must throw away.
void scribble(Workbench& wb)
{
    wb.store.map.set_point(at(3, 4, 0, 2), cotyp(9));
    wb.store.map.set_point(at(0, 0), cotyp(5));
    wb.store.view.xdim = 7;
    wb.store.view.ydim = 9;
    wb.store.view.offset.coo[5] = 11;
}

// Dimension 1 is k1 and dimension 0 is n, so the default view shows k1 along x and n along y,
// without an offset.
void expectDefaultView(const LatticeView& v)
{
    EXPECT_EQ(v.xdim, 1);
    EXPECT_EQ(v.ydim, 0);
    EXPECT_EQ(v.offset, Lk_zero());
}

TEST(InitCommands, InitOneLeavesExactlyTheOriginAndTheDefaultView)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    scribble(wb);
    // Only an increase is required below, not an exact number of refreshes.
    const int refreshes = ui.refreshes;
    InitOne(wb);
    ASSERT_EQ(wb.store.map.size(), 1u);
    EXPECT_EQ(wb.store.map.begin()->first, Lk_zero());
    EXPECT_EQ(wb.store.map.begin()->second, cotyp(1));
    expectDefaultView(wb.store.view);
    EXPECT_GT(ui.refreshes, refreshes);
    EXPECT_NE(ui.caption().find("nlast = 0"), std::string::npos) << ui.caption();
}

TEST(InitCommands, InitOneOnePlacesThePairAlongK2AndShowsK2AsX)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    scribble(wb);
    InitOneOne(wb);
    ASSERT_EQ(wb.store.map.size(), 2u);
    // The third argument is k2: the pair is +1 at k2 = -2 and -1 at k2 = 2, with n and k1 zero.
    EXPECT_EQ(wb.store.map.get_point(at(0, 0, -2)), cotyp(1));
    EXPECT_EQ(wb.store.map.get_point(at(0, 0, 2)), cotyp(-1));
    EXPECT_EQ(wb.store.view.xdim, 2);
    EXPECT_EQ(wb.store.view.ydim, 0);
}

TEST(InitCommands, InitOneOneKeepsXAndYApartWhenYDefaultsToK2)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    // Now x defaults to 1 and y to 2. Showing k2 as x would put both axes on dimension 2, so y has
    // to move to 1.
    wb.cpar.setkmi_1("Slq_ydim_default", 2);
    InitOneOne(wb);
    EXPECT_EQ(wb.store.view.xdim, 2);
    EXPECT_EQ(wb.store.view.ydim, 1);
}

TEST(InitCommands, InitForTestFillsTheBlockInTheDefaultView)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    scribble(wb);
    InitForTest(wb);
    // Ten values along y times six along x. A point holds y + x/2 i, so n = 3 and k1 = 4 give
    // 3+2i.
    EXPECT_EQ(wb.store.map.size(), 60u);
    EXPECT_EQ(wb.store.map.get_point(at(3, 4)).to_text(), "3+2i");
    for (int n = 1; n <= 10; ++n)
        for (int k1 = 1; k1 <= 6; ++k1)
            EXPECT_EQ(wb.store.map.get_point(at(n, k1)), cotyp(n, 1, k1, 2)) << n << "," << k1;
    // These two lie just outside the block, which starts at 1 in both directions and ends at k1 =
    // 6.
    EXPECT_TRUE(wb.store.map.get_point(at(0, 1)).is_zero());
    EXPECT_TRUE(wb.store.map.get_point(at(1, 7)).is_zero());
}

TEST(InitCommands, InitForTestFollowsTheDefaultOffsets)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    wb.cpar.setkmi_1("Slq_xdim_default", 2);  // x = k2
    wb.cpar.setkmi_1("Slq_ydim_default", 1);  // y = k1
    // The offsets shift the block: x runs from -5 + 1 to -5 + 6 and y from 7 + 1 to 7 + 10. The
    // values follow the shifted coordinates, not the position within the block.
    wb.cpar.setkmi_1("Slq_xoffset_default", -5);
    wb.cpar.setkmi_1("Slq_yoffset_default", 7);
    InitForTest(wb);
    EXPECT_EQ(wb.store.map.size(), 60u);
    // a = 1, b = 1: k2 = -4, k1 = 8 holds 8 - 2i.
    EXPECT_EQ(wb.store.map.get_point(at(0, 8, -4)).to_text(), "8-2i");
    // The opposite corner, with k1 = 7 + 10 = 17 and k2 = -5 + 6 = 1, whose half is the imaginary
    // part.
    EXPECT_EQ(wb.store.map.get_point(at(0, 17, 1)).to_text(), "17+1/2i");
}

TEST(InitCommands, SetDefaultOffsetResetsOnlyTheView)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    scribble(wb);
    const int refreshes = ui.refreshes;
    SetDefaultOffset(wb);
    // Both leftover points are still there; only the view was reset.
    EXPECT_EQ(wb.store.map.size(), 2u);
    expectDefaultView(wb.store.view);
    EXPECT_GT(ui.refreshes, refreshes);
}

TEST(InitCommands, StartupResetEmptiesTheStore)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    scribble(wb);
    InitStartupReset(wb);
    EXPECT_TRUE(wb.store.map.empty());
    expectDefaultView(wb.store.view);
    EXPECT_EQ(ui.caption(), "zem (no file specified),  Lattices are empty. ");
}

TEST(InitCommands, ViewDimensionChoiceSwapsWhenTaken)
{
    struct Case {
        bool x;  // choose x, else y
        int i;
        int xdim, ydim;
    };
    // The view starts with x = 1 and y = 0. Choosing a dimension that neither axis uses, such as 5
    // or 31, replaces just the chosen axis.
    const Case cases[] = {
        {true, 1, 1, 0},                       // already x: nothing
        {true, 0, 0, 1},                       // the y dimension: swap
        {true, 5, 5, 0},    {false, 1, 0, 1},  // the x dimension: swap
        {false, 31, 1, 31},
    };
    for (const auto& c : cases) {
        // A new view for each case, so that no choice builds on an earlier one.
        LatticeView v;  // x = k1, y = n
        if (c.x)
            SetViewXDim(v, c.i);
        else
            SetViewYDim(v, c.i);
        EXPECT_EQ(v.xdim, c.xdim) << c.x << " " << c.i;
        EXPECT_EQ(v.ydim, c.ydim) << c.x << " " << c.i;
    }
}

}  // namespace
}  // namespace zem
