/*
 * Runs DoAlgadd and the thinning commands against a scripted world and checks which lattice points
 * survive, what the status line says and when a run stops. The fixture seeds the point store and
 * one shift table, a test sets parameters in cpar, and the expected values then follow from
 * counting points. Two tables do the work: a branching walk that gains one point per step, and a
 * plain forward copy of a line, whose size is easy to follow through repeated percentages. Memory
 * figures rest on 176 bytes a point and 1000 bytes a KB.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/algadd/algadd_fixture.h"
#include "core/app/algadd_run.h"
#include "core/app/info.h"
#include "core/app/memory_control.h"

namespace zem {
namespace {

using test::frac;
using test::key;
using test::move;

// As range bounds, IMIN to IMAX leaves a coordinate open, while IMAX to IMAX shuts out the small
// coordinates used here.
constexpr std::int32_t IMIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t IMAX = std::numeric_limits<std::int32_t>::max();

class Memory : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object per test, so parameters and points set in one test do
    // not reach the next.
    test::World w;
    Lmap& map() { return w.map(); }
    // Half of a point's quantity goes to k1+1 and half to k1-1, and paths that meet add up. From a
    // single point, step n holds n+1 points, for example 1/4, 1/2, 1/4 at step 2.
    void halfWalk() { test::set_table(w.wb.aat, 0, {move(frac(1, 2), 1), move(frac(1, 2), -1)}); }
    // A straight line of `count` points at step 0 that a shift table copies forward.
    void line(int count)
    {
        // Quantities rise with k1 from 1 to count, so thinning has a definite order: low k1 go
        // first.
        for (int i = 0; i < count; ++i)
            map().set_point(key(0, i), cotyp(i + 1));
        // Factor 1 and offset 0 make a new step an exact copy of the one before, so a shrinking
        // step can only come from thinning.
        test::set_table(w.wb.aat, 0, {move(cotyp(1), 0)});
    }
    // Captions also receive the window title, so a test picks its lines by their opening text;
    // rfind with position 0 matches at the start only.
    std::vector<std::string> captionsStartingWith(const std::string& head) const
    {
        std::vector<std::string> out;
        for (const auto& c : w.ui.captions)
            if (c.rfind(head, 0) == 0)
                out.push_back(c);
        return out;
    }
    // Lists each occupied step once, ascending. Comparing with the last entry is enough because
    // the map is ordered by coo[0] first, so points of one step lie together.
    std::vector<std::int32_t> steps() const
    {
        std::vector<std::int32_t> out;
        for (const auto& [k, q] : w.wb.store.map)
            if (out.empty() || out.back() != k.coo[0])
                out.push_back(k.coo[0]);
        return out;
    }
};

TEST_F(Memory, ModePrefixes)
{
    MemControl mc;
    const std::pair<int, const char*> cases[] = {{AlgaddPlain, "Algadd "},
                                                 {AlgaddDelAllButLast, "d. Algadd "},
                                                 {AlgaddDelOutsideSums1, "o.d. Algadd "},
                                                 {AlgaddTracking, "D:0  Algadd:"}};
    for (const auto& [mode, prefix] : cases) {
        mc.mode = mode;
        EXPECT_EQ(mc.prefix(), prefix);
    }
    // The cycle count fills two places, so the text after it starts in the same column for 0 and
    // for 12.
    mc.cycles = 12;
    EXPECT_EQ(mc.prefix(), "D:12 Algadd:");
}

TEST_F(Memory, StatusLineWhenTheStoreGrowsByTheDisplayAmount)
{
    // 10 KB are 56.8 points: the walk has 66 points after step 10, then the
    // threshold moves to 66 * 176 + 10000 bytes (122.8 points: step 15, 136
    // points), then to 192.8 points (step 19, 210 points).
    w.wb.cpar.setkmi_1("Algadd_mem1_DisplayAfterKB", 10);
    halfWalk();
    map().set_point(key(0, 0), cotyp(1));
    // Twenty steps are asked for, but no fourth line appears: after step 19 the threshold is 210 *
    // 176 + 10000 = 46960 bytes, and the 231 points of step 20 take only 40656.
    DoAlgadd(w.wb, 0, AlgaddPlain, "", 20);
    EXPECT_EQ(captionsStartingWith("Algadd "),
              (std::vector<std::string>{"Algadd 0 : 10=n, all lattices have 66 points, 11.616 KB used",
                                        "Algadd 0 : 15=n, all lattices have 136 points, 23.936 KB used",
                                        "Algadd 0 : 19=n, all lattices have 210 points, 36.960 KB used"}));
}

TEST_F(Memory, DeleteAllButLastKeepsOnlyTheNewStep)
{
    halfWalk();
    // Steps 0 to 4 hold one point each, so the run goes on from step 4 and makes step 5 with k1 -1
    // and 1. The five older points must be gone afterwards.
    for (int n = 0; n <= 4; ++n)
        map().set_point(key(n, 0), cotyp(1));
    DoAlgadd(w.wb, 0, AlgaddDelAllButLast, "", 1);
    EXPECT_EQ(steps(), std::vector<std::int32_t>{5});
    EXPECT_EQ(map().size(), 2u);
}

TEST_F(Memory, DeleteOutsideSums1KeepsTheRangesInOlderSteps)
{
    // Range 1: every n, k1 in 0..5, all else 0; Range 2 holds nothing.
    RangeTable& r = w.wb.s1.current();
    // r refers to the current table inside the workbench, so these edits change what the run will
    // read.
    r = DefaultRangeTable();
    r.r1min[0] = IMIN;
    r.r1max[0] = IMAX;
    r.r1min[1] = 0;
    r.r1max[1] = 5;
    // One coordinate that cannot match is enough to empty a range, so Range 2 is shut by k1 alone.
    r.r2min[1] = r.r2max[1] = IMAX;
    for (int tillRow0 : {0, 1}) {
        SCOPED_TRACE(tillRow0);
        map().clear();
        // Decides whether step 0 is cut too: with 0 the start point at k1 -1 stays, with 1 it goes
        // after step 1 has been made from it.
        w.wb.cpar.setkmi_1("Algadd_TM_DelAlsoTillRow0", tillRow0);
        halfWalk();
        map().set_point(key(0, -1), cotyp(1));  // outside Range 1
        // From k1 -1, step 1 is 1/2 at -2 and 0, step 2 is 1/4, 1/2, 1/4 at -3, -1 and 1, and step
        // 3 is 1/8, 3/8, 3/8, 1/8 at -4, -2, 0 and 2.
        DoAlgadd(w.wb, 0, AlgaddDelOutsideSums1, "", 3);
        // Steps 1 and 2 keep k1 in 0..5 (one point each); the new step 3
        // (-4, -2, 0, 2), made from the whole step 2, is whole.
        EXPECT_EQ(map().find(key(1, -2)), map().end());
        EXPECT_EQ(map().get_point(key(1, 0)), frac(1, 2));
        EXPECT_EQ(map().find(key(2, -3)), map().end());
        EXPECT_EQ(map().find(key(2, -1)), map().end());
        EXPECT_EQ(map().get_point(key(2, 1)), frac(1, 4));
        // This 1/8 can only come from the point at k1 -3 of step 2, so step 2 must not be cut
        // before step 3 is complete.
        EXPECT_EQ(map().get_point(key(3, -4)), frac(1, 8));
        EXPECT_EQ(map().get_point(key(3, -2)), frac(3, 8));
        EXPECT_EQ(map().find(key(0, -1)) != map().end(), tillRow0 == 0);
        EXPECT_EQ(map().size(), (tillRow0 == 0 ? 1u : 0u) + 1u + 1u + 4u);
    }
}

TEST_F(Memory, ThinningRemovesTheSmallestAndTheSmallerKeyAmongEquals)
{
    // |q|^2: 1, 1/4, 1/4, 2, 4, 1/9, 5 at k1 0..6 of step 2; step 1 untouched.
    const cotyp qs[] = {cotyp(1),   frac(1, 2),       cotyp(ratyp(0), ratyp(1, 2)), cotyp(1, 1, 1, 1), cotyp(2),
                        frac(1, 3), cotyp(2, 1, 1, 1)};
    for (int i = 0; i < 7; ++i)
        map().set_point(key(2, i), qs[i]);
    // Far smaller than the quantities of step 2, yet it must stay, because only the last step is
    // thinned.
    map().set_point(key(1, 0), frac(1, 1000));
    // 30 percent of 7 points is 2.1, cut to 2: first 1/9 goes, then one of the two equal 1/4.
    DelSmallestOfNlast(w.wb, 30);
    EXPECT_EQ(map().size(), 6u);
    EXPECT_EQ(map().find(key(2, 5)), map().end());  // 1/9
    EXPECT_EQ(map().find(key(2, 1)), map().end());  // the 1/4 with the smaller key
    EXPECT_NE(map().find(key(2, 2)), map().end());
    EXPECT_NE(map().find(key(1, 0)), map().end());
    EXPECT_TRUE(w.ui.messages.empty());
}

TEST_F(Memory, ThinningCountsAreExactIntegerPercentages)
{
    struct Case {
        int points, percent;
        std::size_t left;
    };
    // The number deleted is points * percent / 100 rounded down: 20 * 5 gives 1, 7 * 30 gives 2
    // (from 2.1) and 3 * 99 gives 2 (from 2.97), so one of three points survives 99 percent.
    for (const Case& c : {Case{20, 5, 19}, Case{7, 30, 5}, Case{7, 0, 7}, Case{3, 99, 1}, Case{7, 100, 0}}) {
        map().clear();
        // This point in step 0 is the 1 in the expected size. It also leaves a last step to find
        // when the final case empties step 1.
        map().set_point(key(0, 0), cotyp(1));
        for (int i = 0; i < c.points; ++i)
            map().set_point(key(1, i), cotyp(i + 1));
        DelSmallestOfNlast(w.wb, c.percent);
        EXPECT_EQ(map().size(), 1 + c.left) << c.points << " " << c.percent;
    }
    // Preset to a wrong value, so the check proves that nlast wrote its result.
    std::int32_t n = 9;
    ASSERT_TRUE(nlast(map(), n));
    EXPECT_EQ(n, 0);  // 100 percent emptied step 1
}

TEST_F(Memory, ThinningReportsEvery10000PointsInAGreyBox)
{
    // Records each switch of the grey state, so the order of the changes can be checked and not
    // just the final state.
    struct GreyUi : test::ScriptedUi {
        bool grey = false;
        std::vector<bool> changes;
        bool progressGrey() const override { return grey; }
        void setProgressGrey(bool on) override
        {
            grey = on;
            changes.push_back(on);
        }
    } ui;
    // The recording UI needs a workbench of its own, as the fixture's one reports to w.ui.
    Workbench wb(ui);
    for (int i = 0; i < 25000; ++i)
        wb.store.map.set_point(key(3, i), cotyp(i + 1));
    // Quantities rise with k1, so deleting the smaller half removes k1 0 to 12499 and the first
    // key left has k1 12500.
    DelSmallestOfNlast(wb, 50);
    EXPECT_EQ(wb.store.map.size(), 12500u);
    EXPECT_EQ(wb.store.map.begin()->first.coo[1], 12500);
    std::vector<std::string> heads;
    for (const auto& c : ui.captions)
        if (c.rfind("n=nlast=", 0) == 0)
            heads.push_back(c);
    // Reports fall on multiples of 10000: two while sorting 25000 entries, one while deleting
    // 12500.
    EXPECT_EQ(heads, (std::vector<std::string>{"n=nlast=3: Sorting entry 10000 of 25000",
                                               "n=nlast=3: Sorting entry 20000 of 25000",
                                               "n=nlast=3: Deleting entry 10000 of 12500"}));
    // Grey was off before the call, so it is switched on once and put back to off.
    EXPECT_EQ(ui.changes, (std::vector<bool>{true, false}));
    ASSERT_FALSE(ui.progress.empty());
    EXPECT_EQ(ui.progress.front().b, 25000);
    EXPECT_EQ(ui.progress.front().caption, " Progress");
    EXPECT_EQ(ui.progress.back().kind, test::ProgressEvent::Hide);
    // 12500 points at 176 bytes make 2200000 bytes, written with a space between the thousands.
    EXPECT_EQ(ui.caption(), "zem (no file specified), nlast = 3 (2 200.000 KB = 12500e)");
}

TEST_F(Memory, TrackingModeCountsItsCyclesInTheStatusLine)
{
    // 100 KB are 568 points: 600 points copied forward exceed it every step.
    w.wb.cpar.setkmi_1("Algadd_TM_DelSmallestAfterKB", 100);
    line(600);
    DoAlgadd(w.wb, 0, AlgaddTracking, "", 4);
    // The line for a step is written before that step's cycle: 600 + 600 points at step 1 under
    // D:0, then 600 + 420 + 420 = 1440 at step 2 under D:1.
    const auto lines = captionsStartingWith("D:");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "D:0  Algadd:0 : 1=n, all lattices have 1200 points, 211.200 KB used");
    EXPECT_EQ(lines[1].rfind("D:1 Algadd:0 : 2=n, all lattices have 1440 points", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("D:2 Algadd:0 : 3=n", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("D:3 Algadd:0 : 4=n", 0), 0u) << lines[3];
    // Each cycle thinned the newest step by 30 percent (600, 420, 294, 206,
    // 145); the default Sums1 table keeps nothing of steps 1.. in the older steps.
    EXPECT_EQ(steps(), (std::vector<std::int32_t>{0, 4}));
    // The cycles remove 180, 126, 88 and 61 points, each 30 percent of the newest step rounded
    // down.
    EXPECT_EQ(map().size(), 600u + 145u);
    // The run's progress display was set up again after every cycle.
    int shows = 0;
    // The bounds 0 and 3 belong to the run's four steps, so a display with other bounds, such as
    // one for thinning, is not counted.
    for (const auto& e : w.ui.progress)
        if (e.kind == test::ProgressEvent::Show && e.a == 0 && e.b == 3 && e.caption == " Progress")
            ++shows;
    EXPECT_EQ(shows, 1 + 4);
}

TEST_F(Memory, TrackingModeBeepsOnEveryCycleWhenAsked)
{
    w.wb.cpar.setkmi_1("Algadd_TM_DelSmallestAfterKB", 100);
    w.wb.cpar.setkmi_1("Algadd_TM_BeepOnDelSmallest", 1);
    line(600);
    const int before = w.ui.beeps;
    // Step 1 brings the store to 1200 points and step 2 to 1440, both above 568, so two steps mean
    // two cycles.
    DoAlgadd(w.wb, 0, AlgaddTracking, "", 2);
    EXPECT_EQ(w.ui.beeps - before, 2);
}

TEST_F(Memory, TrackingModeKeepsTheParametersOfItsStart)
{
    // Changed at the first poll (as the Config page could): the run goes on
    // with the percentage and the beep it started with.
    w.wb.cpar.setkmi_1("Algadd_TM_DelSmallestAfterKB", 100);
    w.wb.cpar.setkmi_1("Algadd_TM_BeepOnDelSmallest", 1);
    line(600);
    // A percentage of 0 deletes nothing, so a run that read the parameters afresh would end with
    // far more than 145 points in step 4 and would stop beeping.
    w.ui.onProcessEvents = [&] {
        w.wb.cpar.setkmi_1("DelSmallPercent_Default", 0);
        w.wb.cpar.setkmi_1("Algadd_TM_BeepOnDelSmallest", 0);
    };
    const int before = w.ui.beeps;
    DoAlgadd(w.wb, 0, AlgaddTracking, "", 4);
    EXPECT_EQ(w.ui.beeps - before, 4);
    // 30 percent in every cycle: 600, 420, 294, 206, 145.
    EXPECT_EQ(map().size(), 600u + 145u);
}

TEST_F(Memory, StopAfterTheStepThatPassesTheLimit)
{
    // The limit is about 568 points and is checked after a whole step: step 1 is finished, its
    // 1200 points stay, and steps 2 to 5 are not made.
    w.wb.cpar.setkmi_1("MaxAllowedMemOccupationInKB", 100);
    line(600);
    DoAlgadd(w.wb, 0, AlgaddPlain, "", 5);
    EXPECT_EQ(w.wb.aat.aa_last_steps, 1);
    EXPECT_EQ(map().size(), 1200u);
    ASSERT_EQ(w.ui.messages.size(), 1u);
    // Building the report again after the run gives the same text only because stopping deletes
    // nothing.
    EXPECT_EQ(w.ui.lastMessage(),
              LatticeReport(map()) +
                  "\nStop, because more memory used \nthan specified in configuration by MaxAllowedMemOccupationInKB");
    // Pins the wording of the report, which the comparison above cannot do, since its expected
    // text is built with LatticeReport too.
    EXPECT_EQ(w.ui.lastMessage().rfind("Lattice: 1200 non-zero points\nused bytes: ", 0), 0u);
}

TEST_F(Memory, Explanations)
{
    // The index, percentage and KB limit are set to different values that must each turn up in the
    // texts.
    w.wb.s1.index = 4;
    w.wb.cpar.setkmi_1("DelSmallPercent_Default", 25);
    w.wb.cpar.setkmi_1("Algadd_TM_DelSmallestAfterKB", 5000);
    const std::string s1 =
        "To save memory, after every step\nall lattice points outside\nthe current Sums1 table 4\nwith n<nlast will be "
        "deleted.\nSo history of current Sums1 definition\nremains available.\n";
    EXPECT_EQ(sums1_explanation(w.wb), s1);
    EXPECT_EQ(tracking_explanation(w.wb),
              s1 + "\nAdditionally the smallest 25\npercent of the last row nlast are deleted\niteratively every time "
                   "when more\nthan 5000 KB are used.\n");
}

TEST_F(Memory, CmdCommands)
{
    // On an empty store both commands give the message and return before a dialog opens.
    Delete_smallest_of_nlastClick(w.wb);
    QuickDelSmallestClick(w.wb);
    EXPECT_EQ(w.ui.messageTexts(), (std::vector<std::string>{" Lattices are empty. ", " Lattices are empty. "}));
    EXPECT_TRUE(w.ui.shownInputs.empty());

    for (int i = 0; i < 8; ++i)
        map().set_point(key(6, i), cotyp(i + 1));
    w.wb.cpar.setkmi_1("DelSmallPercent_Default", 25);
    UpdateDelSmallestCaption(w.wb);
    EXPECT_EQ(w.ui.menuCaptions[MenuItem::DelSmallPercent], "dto for 25 percent");

    // A missing value stands for Cancel, which must leave the 8 points alone.
    w.ui.inputs.push_back(std::nullopt);
    Delete_smallest_of_nlastClick(w.wb);
    ASSERT_EQ(w.ui.shownInputs.size(), 1u);
    EXPECT_EQ(w.ui.shownInputs[0].caption, "Partial Deletion of Row nlast=6");
    EXPECT_EQ(w.ui.shownInputs[0].preset, "25");
    EXPECT_EQ(w.ui.shownInputs[0].prompt,
              "To continue branching algorithms\nwithout too much memory consumption\nit can be necessary to delete "
              "those lattice points of the\nlast row, which have the smallest absolute quantities\n\nTo delete i "
              "percent of last row\nwith smallest absolute quantities\nenter integer i  [0<=i<=100]");
    EXPECT_EQ(map().size(), 8u);

    // 50 percent of 8 removes the quantities 1 to 4, so the first key left has k1 4. The entry
    // counts for this call only; the stored default stays 25.
    w.ui.inputs.push_back("50");
    Delete_smallest_of_nlastClick(w.wb);
    EXPECT_EQ(map().size(), 4u);
    EXPECT_EQ(map().begin()->first.coo[1], 4);
    EXPECT_EQ(w.wb.cpar.kmi("DelSmallPercent_Default"), 25);

    const int refreshes = w.ui.refreshes;
    // Works without a dialog and takes the stored 25 percent: 1 of the 4 points goes.
    QuickDelSmallestClick(w.wb);
    EXPECT_EQ(map().size(), 3u);
    EXPECT_EQ(w.ui.refreshes, refreshes + 2);  // the editor, then the page in front
}

}  // namespace
}  // namespace zem
