/*
 * Tests the filling of the store with a configured area of points, through the whole command and
 * through FillArea and AreaConfirmText alone. The settings go into the workbench's configuration,
 * InitArea puts its question to the scripted UI, and the store is replaced only after a Yes. A
 * test therefore queues its answer before the call and reads the messages afterwards; with nothing
 * queued the answer is No.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/app/init_commands.h"
#include "core/app/workbench.h"
#include "core/lattice/memory_stop.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

Lk at(int k1, int k2 = 0, int k3 = 0)
{
    Lk k;
    k.coo[1] = k1;
    k.coo[2] = k2;
    k.coo[3] = k3;
    return k;
}

// Sets the same N0iniarea_ options that InitArea reads, so the runs cover that reading too. It
// must come before InitArea on the same workbench.
void setArea(Workbench& wb, int m, int dims, int s, int mode, int round)
{
    wb.cpar.setkmi_1("N0iniarea_maxcoo", m);
    wb.cpar.setkmi_1("N0iniarea_dimcount", dims);
    wb.cpar.setkmi_1("N0iniarea_stepdist", s);
    wb.cpar.setkmi_1("N0iniarea_sign_alternation", mode);
    wb.cpar.setkmi_1("N0iniarea_square_round", round);
}

// The count fixes the number of points, the spots are samples, some of which must stay empty.
// Grids start at -m: m = 3 with step 2 gives -3, -1, 1, 3, so two dimensions hold 4 * 4 = 16
// points and 0 is not met. In the cases with mode 1, 2 or 3 the quantity is the product of the
// coordinates' signs, and points with a zero coordinate are left out.
struct AreaCase {
    int m, dims, s, mode, round;
    std::size_t count;
    std::vector<std::pair<Lk, int>> spots;  // quantity at a key (0: absent)
};

TEST(AreaInit, FillsTheConfiguredArea)
{
    const AreaCase cases[] = {
        {2, 1, 1, 0, 0, 5, {{at(-2), 1}, {at(0), 1}, {at(2), 1}, {at(3), 0}, {at(0, 1), 0}}},
        {2, 1, 1, 1, 0, 4, {{at(-2), -1}, {at(-1), -1}, {at(0), 0}, {at(1), 1}, {at(2), 1}}},
        {3, 2, 2, 0, 0, 16, {{at(-3, -3), 1}, {at(-1, 3), 1}, {at(3, 1), 1}, {at(0, 0), 0}, {at(-2, 1), 0}}},
        {2, 2, 1, 0, 1, 13, {{at(0, 2), 1}, {at(1, 1), 1}, {at(2, 1), 0}, {at(-2, -2), 0}}},
        {1,
         2,
         1,
         4,
         0,
         9,
         {{at(0, 0), 1}, {at(1, 0), -1}, {at(-1, 0), -1}, {at(0, 1), -1}, {at(0, -1), -1}, {at(1, 1), 1}}},
        {2, 2, 1, 2, 0, 16, {{at(1, 1), 1}, {at(-1, 2), -1}, {at(-2, -2), 1}, {at(0, 1), 0}}},
        {1, 3, 1, 3, 0, 8, {{at(1, 1, 1), 1}, {at(-1, 1, 1), -1}, {at(-1, -1, -1), -1}, {at(1, 0, 1), 0}}},
        // Mode 4 with S = 2: the sums run in steps of 2, -1 where the sum is not a multiple of 4.
        {2, 1, 2, 4, 0, 3, {{at(-2), -1}, {at(0), 1}, {at(2), -1}}},
        {12, 3, 2, 0, 0, 13 * 13 * 13, {{at(-12, -12, -12), 1}, {at(12, 0, 12), 1}, {at(1, 0, 0), 0}}},
    };
    for (const auto& c : cases) {
        test::ScriptedUi ui;
        Workbench wb(ui);
        // Lies outside the areas below; the exact count holds only if an accepted fill clears the
        // store first.
        wb.store.map.set_point(at(50), cotyp(7));
        setArea(wb, c.m, c.dims, c.s, c.mode, c.round);
        ui.answers = {MsgAnswer::Yes};
        InitArea(wb);
        const std::string name = "M=" + std::to_string(c.m) + " dims=" + std::to_string(c.dims) +
                                 " S=" + std::to_string(c.s) + " mode=" + std::to_string(c.mode) +
                                 " round=" + std::to_string(c.round);
        EXPECT_EQ(wb.store.map.size(), c.count) << name;
        for (const auto& [k, q] : c.spots)
            EXPECT_EQ(wb.store.map.get_point(k), cotyp(q)) << name << " k1=" << k.coo[1] << " k2=" << k.coo[2];
        EXPECT_EQ(ui.messages.size(), 1u) << name;  // only the question
    }
}

// Against a direct count of the grid points inside the sphere: the fill
// skips the parts of the rows outside it.
TEST(AreaInit, RoundAreaMatchesADirectCount)
{
    struct Case {
        int m, dims, s;
    };
    // The grid need not be symmetric: {4, 1, 3} visits k1 = -4, -1, 2, which makes 3 points and
    // leaves 4 out.
    const Case cases[] = {{5, 3, 2}, {7, 3, 3}, {6, 2, 1}, {9, 2, 4}, {4, 1, 3}, {10, 3, 1}};
    for (const auto& c : cases) {
        AreaParams p;
        p.maxcoo = c.m;
        p.dimcount = c.dims;
        p.stepdist = c.s;
        p.round = true;
        Lmap map;
        ASSERT_TRUE(FillArea(map, p, 1e12));
        std::size_t expected = 0;
        // An unused dimension gets bound 0, so its loop runs once, at 0, and adds nothing to the
        // squared distance.
        const int b2 = c.dims >= 2 ? c.m : 0, b3 = c.dims >= 3 ? c.m : 0;
        for (int k3 = -b3; k3 <= b3; k3 += c.s)
            for (int k2 = -b2; k2 <= b2; k2 += c.s)
                for (int k1 = -c.m; k1 <= c.m; k1 += c.s)
                    if (k1 * k1 + k2 * k2 + k3 * k3 <= c.m * c.m) {
                        ++expected;
                        EXPECT_EQ(map.get_point(at(k1, k2, k3)), cotyp(1));
                    }
        // The loop proves only that the wanted points are there; equal sizes rule out extra ones.
        EXPECT_EQ(map.size(), expected) << c.m << " " << c.dims << " " << c.s;
    }
}

TEST(AreaInit, ConfirmationText)
{
    AreaParams p;  // the defaults: 12, square, 3 dimensions, S = 2, all +1
    EXPECT_EQ(AreaConfirmText(p),
              "According to the options N0iniarea_... a square area with max. border distance 12 from zero will be "
              "initializated along coordinates k1,k2,k3 (resp x,y,z) with 1. The stepping distance is 2.\n\nDo you "
              "want this?");
    // The same p is changed step by step, so the later texts depend on these settings too.
    p.round = true;
    p.dimcount = 1;
    p.maxcoo = 3;
    p.stepdist = 1;
    p.sign_mode = 4;
    EXPECT_EQ(AreaConfirmText(p),
              "According to the options N0iniarea_... a round area with max. border distance 3 from zero will be "
              "initializated along coordinate k1 (resp x) with -1 when k1+k2+k3 = x+y+z is odd, else with +1. The "
              "stepping distance is 1.\n\nDo you want this?");
    p.dimcount = 2;
    p.sign_mode = 2;
    const std::string t = AreaConfirmText(p);
    EXPECT_NE(t.find("along coordinates k1,k2 (resp x,y) with +-1 (sign alternation when crossing k1,k2 = x,y = 0)."),
              std::string::npos)
        << t;
}

TEST(AreaInit, QuestionAsksTheParametersAndNoKeepsTheStore)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    wb.store.map.set_point(at(50), cotyp(7));
    InitArea(wb);  // scripted No
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, AreaConfirmText(ReadAreaParams(wb.cpar)));
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(wb.store.map.size(), 1u);
    EXPECT_EQ(wb.store.map.get_point(at(50)), cotyp(7));
}

// 568 points fit and 569 are stored, so the point that crosses the limit is kept and the fill ends
// there. A row holds 25 points, from -12 to 12: 22 full rows make 550, and the stop comes at the
// 19th point of row k2 = 10, still in the plane k3 = -12.
TEST(AreaInit, MemoryStopKeepsThePartialArea)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    setArea(wb, 12, 3, 1, 0, 0);
    wb.cpar.setkmi_1("MaxAllowedMemOccupationInKB", 100);  // 100000 bytes: 568 points fit
    ui.answers = {MsgAnswer::Yes};
    InitArea(wb);
    EXPECT_EQ(wb.store.map.size(), 569u);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, MemoryStopText(wb.store.map));
    // rfind from position 0 tests for a prefix, which leaves the byte figure open.
    EXPECT_EQ(ui.messages[1].text.rfind("Lattice: 569 non-zero points\nused bytes: ", 0), 0u) << ui.messages[1].text;
    EXPECT_NE(ui.messages[1].text.find(
                  "\nStop, because more memory used \nthan specified in configuration by MaxAllowedMemOccupationInKB"),
              std::string::npos);
    // Filled in k3, k2, k1 order: the first row of k3 = -12 is complete.
    EXPECT_EQ(wb.store.map.get_point(at(12, -12, -12)), cotyp(1));
    EXPECT_EQ(ui.caption().find("569e)") != std::string::npos, true) << ui.caption();
}

}  // namespace
}  // namespace zem
