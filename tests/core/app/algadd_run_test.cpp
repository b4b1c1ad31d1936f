#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/algadd/algadd_fixture.h"
#include "core/algadd/algadd_step.h"
#include "core/app/algadd_run.h"
#include "core/app/memory_control.h"

namespace zem {
namespace {

using test::frac;
using test::key;
using test::move;

constexpr const char* Erased = " deleted, because not necessarily complete.";

std::int64_t g_now = 0;
// Every call advances by 7 s, so a run of one start and one end takes 7 s.
std::int64_t fake_clock()
{
    g_now += 7;
    return g_now;
}

class Run : public ::testing::Test {
protected:
    test::World w;
    Lmap& map() { return w.map(); }
    void run(int steps, int t = 0, int mode = AlgaddPlain) { DoAlgadd(w.wb, t, mode, "", steps, fake_clock); }
    // The walk of the worked example: +-1 along k1 with weight 1/2 each.
    void halfWalk(int t = 0) { test::set_table(w.wb.aat, t, {move(frac(1, 2), 1), move(frac(1, 2), -1)}); }
};

TEST_F(Run, WorkedExampleAddsMeetingContributionsExactly)
{
    halfWalk();
    map().set_point(key(0, 0), cotyp(1));
    run(1);
    EXPECT_EQ(map().get_point(key(1, 1)), frac(1, 2));
    EXPECT_EQ(map().get_point(key(1, -1)), frac(1, 2));
    run(1);
    EXPECT_EQ(map().get_point(key(2, 2)), frac(1, 4));
    EXPECT_EQ(map().get_point(key(2, 0)), frac(1, 2));
    EXPECT_TRUE(map().get_point(key(2, 0)).re().isrational());
    EXPECT_EQ(map().get_point(key(2, -2)), frac(1, 4));
    // Sources are never changed: steps 0 and 1 are still there.
    EXPECT_EQ(map().size(), 1u + 2u + 3u);
    EXPECT_EQ(w.wb.aat.aa_last_steps, 1);
    EXPECT_EQ(w.wb.aat.aa_last_seconds, 7);
}

TEST_F(Run, CancellingContributionsLeaveNoPoint)
{
    test::set_table(w.wb.aat, 0, {move(frac(1, 2), 1), move(frac(-1, 2), 1), move(cotyp(1), 0)});
    map().set_point(key(0, 0), cotyp(3));
    run(1);
    EXPECT_EQ(map().find(key(1, 1)), map().end());
    EXPECT_EQ(map().get_point(key(1, 0)), cotyp(3));
    EXPECT_EQ(map().size(), 2u);
}

TEST_F(Run, LdestMovesALatticeAndAnAbsentSourceLatticeAddsEmptySteps)
{
    // Entry applies to lattice 0 and writes lattice 2; lattice 2 has no entry.
    test::set_table(w.wb.aat, 0, {move(cotyp(1), 0, 0, 0, 2)});
    map().set_point(key(0, 4, 0), cotyp(5));
    run(1);
    EXPECT_EQ(map().get_point(key(1, 4, 2)), cotyp(5));
    EXPECT_EQ(map().find(key(1, 4, 0)), map().end());
    // Now step 1 holds only lattice 2: every further step is empty and nlast stays 1.
    run(3);
    std::int32_t n = 0;
    ASSERT_TRUE(nlast(map(), n));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(w.wb.aat.aa_last_steps, 3);
    EXPECT_TRUE(w.ui.messages.empty());
}

TEST_F(Run, SourcesAreAllPointsFromStepNOnAndExistingKeysKeepTheirQuantity)
{
    // Step offset 0: the new contributions land on step n itself, where the
    // store already holds some keys.
    AlgaddEntry e = move(cotyp(1), 1);
    e.coo[0] = 0;
    test::set_table(w.wb.aat, 0, {e});
    map().set_point(key(0, 0), cotyp(2));
    map().set_point(key(0, 1), cotyp(9));
    run(1);
    EXPECT_EQ(map().get_point(key(0, 1)), cotyp(9));  // kept, contribution 2 dropped
    EXPECT_EQ(map().get_point(key(0, 2)), cotyp(9));
    EXPECT_EQ(map().size(), 3u);
}

TEST_F(Run, OffsetsWrapAroundIn32Bits)
{
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    test::set_table(w.wb.aat, 0, {move(cotyp(1), 1, min, 0, max)});
    map().set_point(key(0, max, 0, -1), cotyp(1));
    run(1);
    EXPECT_EQ(map().get_point(key(1, min, max, max)), cotyp(1));
}

TEST_F(Run, FloatingSumsFollowSourceKeyOrderThenEntryOrder)
{
    // Into k1 = 1 arrive, in the defined order: 1E16 and 1 from the source at
    // k1 0 (entries 0 and 1), then -1E16 from the source at k1 2 (entry 2).
    // (1E16 + 1) - 1E16 is 0 in doubles, so the point must be absent; any
    // other order of the sources leaves 1.
    test::set_table(w.wb.aat, 0, {move(cotyp(ratyp(1e16)), 1), move(cotyp(1), 1), move(cotyp(ratyp(-1e16)), -1)});
    map().set_point(key(0, 0), cotyp(1));
    map().set_point(key(0, 2), cotyp(1));
    Lmap out;
    AlgaddPlan plan(w.wb.aat, 0, 3);
    for (const auto& [k, q] : map())
        plan.add(k, q, out);
    EXPECT_EQ(out.find(key(1, 1)), out.end());
}

TEST_F(Run, AZeroedDestinationIsReinsertedWithTheNewContributionAlone)
{
    // Floating 1/2 and -1/2 cancel at k1 1; then an exact 1/3 arrives there.
    // Added to a kept floating zero it would turn floating.
    test::set_table(w.wb.aat, 0, {move(cotyp(1), 1), move(cotyp(-1), 1), move(cotyp(1), -1)});
    map().set_point(key(0, 0), cotyp(ratyp(0.5)));
    map().set_point(key(0, 2), frac(1, 3));
    run(1);
    const cotyp q = map().get_point(key(1, 1));
    EXPECT_EQ(q, frac(1, 3));
    EXPECT_TRUE(q.re().isrational());
    EXPECT_EQ(map().find(key(1, 3)), map().end());
}

TEST_F(Run, EmptyStoreAsksNothing)
{
    halfWalk();
    run(-1);
    EXPECT_EQ(w.ui.messageTexts(), std::vector<std::string>{" Lattices are empty. "});
    EXPECT_TRUE(w.ui.shownInputs.empty());
}

TEST_F(Run, StepDialogAndAnswerZero)
{
    halfWalk(4);
    map().set_point(key(3, 0), cotyp(1));
    w.wb.aat.aa_last_seconds = 11;
    w.wb.aat.aa_last_steps = 2;
    w.wb.cpar.setkmi_1("Algadd_DefaultStepCount", 6);
    w.ui.inputs.push_back("0");
    DoAlgadd(w.wb, 4, AlgaddPlain, "Head\n", -1, fake_clock);
    ASSERT_EQ(w.ui.shownInputs.size(), 1u);
    EXPECT_EQ(w.ui.shownInputs[0].caption, "Perform Algadd 4");
    EXPECT_EQ(w.ui.shownInputs[0].prompt,
              "Head\n\nFor i iterations of  Algadd 4  from n=3 on\nenter integer i  [0<=i]");
    EXPECT_EQ(w.ui.shownInputs[0].preset, "6");
    EXPECT_EQ(map().size(), 1u);
    EXPECT_EQ(w.wb.aat.aa_last_seconds, 11);
    EXPECT_EQ(w.wb.aat.aa_last_steps, 2);
    EXPECT_EQ(w.wb.cpar.kmi("Algadd_DefaultStepCount"), 6);
}

TEST_F(Run, StepDialogShowsTheBarrierText)
{
    halfWalk();
    map().set_point(key(0, 1), cotyp(1));
    w.wb.cpar.setkmi_1("Obarr0_ldest1", 1);
    w.ui.inputs.push_back(std::nullopt);
    run(-1);
    ASSERT_EQ(w.ui.shownInputs.size(), 1u);
    const std::string& prompt = w.ui.shownInputs[0].prompt;
    EXPECT_EQ(prompt.rfind("The origin, i.e. (0,0...,0), of lattice 0\n", 0), 0u);
    const std::string tail = " .\n\nFor i iterations of  Algadd 0  from n=0 on\nenter integer i  [0<=i]";
    ASSERT_GT(prompt.size(), tail.size());
    EXPECT_EQ(prompt.substr(prompt.size() - tail.size()), tail);
    EXPECT_EQ(map().size(), 1u);  // Cancel
}

TEST_F(Run, ProgressBreakBoxAndRefresh)
{
    halfWalk();
    map().set_point(key(5, 0), cotyp(1));
    run(3);
    ASSERT_GE(w.ui.progress.size(), 5u);
    EXPECT_EQ(w.ui.progress.front().kind, test::ProgressEvent::Show);
    EXPECT_EQ(w.ui.progress.front().a, 5);
    EXPECT_EQ(w.ui.progress.front().b, 7);
    EXPECT_EQ(w.ui.progress.front().caption, " Progress");
    std::vector<int> sets;
    for (const auto& e : w.ui.progress)
        if (e.kind == test::ProgressEvent::Set)
            sets.push_back(e.a);
    EXPECT_EQ(sets, (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(w.ui.progress.back().kind, test::ProgressEvent::Hide);
    EXPECT_EQ(w.ui.processEventsCalls, 3);
    EXPECT_FALSE(w.ui.breakVisible);
    EXPECT_GE(w.ui.refreshes, 1);
    EXPECT_EQ(w.ui.caption().substr(w.ui.caption().find(", ")), ", nlast = 8 (1.760 KB = 10e)");
}

TEST_F(Run, FloatingZeroSourceFailsTheStepAndErasesIt)
{
    halfWalk();
    map().set_point(key(0, 0), cotyp(1));
    run(2);
    // A floating zero slipped into step 2 (as an underflow would leave it).
    map().access(key(2, 0)) = cotyp(ratyp(0.0));
    w.ui.messages.clear();
    run(3);
    EXPECT_EQ(w.ui.messageTexts(),
              std::vector<std::string>{std::string("AddLpairToLmap_1: add of zero quantity,\nprobably underflow") +
                                       "\n\nLast n=3" + Erased});
    EXPECT_EQ(w.wb.aat.aa_last_steps, 0);
    EXPECT_EQ(w.wb.aat.aa_last_seconds, 7);
    std::int32_t n = 0;
    ASSERT_TRUE(nlast(map(), n));
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(w.ui.breakVisible);
    EXPECT_EQ(w.ui.progress.back().kind, test::ProgressEvent::Hide);
}

TEST_F(Run, FailureInALaterStepKeepsTheCompletedOnes)
{
    // A floating weight: 1E100, 1E200, 1E300, then the fourth step overflows.
    test::set_table(w.wb.aat, 0, {move(cotyp(ratyp(1e100)), 1)});
    map().set_point(key(0, 0), cotyp(1));
    run(10);
    EXPECT_EQ(w.ui.messageTexts(),
              std::vector<std::string>{std::string("Break because of floating point overflow in Algadd\n") +
                                       "\n\nLast n=4" + Erased});
    EXPECT_EQ(w.wb.aat.aa_last_steps, 3);
    EXPECT_EQ(map().size(), 4u);
    for (const auto& [k, q] : map())
        EXPECT_TRUE(std::isfinite(q.qre())) << k.coo[0];
}

TEST_F(Run, ExactOverflowGoesOnInFloatingForm)
{
    // 3^20 no longer fits 32 bits: the run turns floating without a message.
    test::set_table(w.wb.aat, 0, {move(frac(1, 3), 1)});
    map().set_point(key(0, 0), cotyp(1));
    run(25);
    EXPECT_TRUE(w.ui.messages.empty());
    EXPECT_EQ(w.wb.aat.aa_last_steps, 25);
    EXPECT_TRUE(map().get_point(key(19, 19)).re().isrational());
    const cotyp q = map().get_point(key(25, 25));
    EXPECT_FALSE(q.re().isrational());
    EXPECT_DOUBLE_EQ(q.qre(), std::pow(3.0, -25));
}

TEST_F(Run, InvalidFloatingOperationIsAMathError)
{
    // (inf + inf i)(1 + i) has the real part inf - inf.
    const double inf = std::numeric_limits<double>::infinity();
    test::set_table(w.wb.aat, 0, {move(cotyp(ratyp(1.0), ratyp(1.0)), 1)});
    map().set_point(key(0, 0), cotyp(ratyp(inf), ratyp(inf)));
    run(1);
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.ui.lastMessage().rfind("Break because of MathError in Algadd:\n", 0), 0u) << w.ui.lastMessage();
    EXPECT_EQ(map().size(), 1u);
}

TEST_F(Run, BreakDuringTheThirdStepCompletesIt)
{
    halfWalk();
    map().set_point(key(0, 0), cotyp(1));
    int polls = 0;
    w.ui.onProcessEvents = [&] {
        if (++polls == 3)
            w.wb.shell.breakClicked();
    };
    run(10);
    EXPECT_EQ(w.wb.aat.aa_last_steps, 3);
    std::int32_t n = 0;
    ASSERT_TRUE(nlast(map(), n));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(map().size(), 1u + 2u + 3u + 4u);
    EXPECT_TRUE(w.ui.messages.empty());
}

TEST_F(Run, TableChangedDuringAPollIsReadInTheNextStep)
{
    halfWalk();
    map().set_point(key(0, 0), cotyp(1));
    w.ui.onProcessEvents = [&] { w.wb.aat.tables[0][1].p = cotyp(0); };
    run(2);
    // Step 1 used both moves; step 2 only the +1 move (count taken at the start).
    EXPECT_EQ(map().get_point(key(2, 2)), frac(1, 4));
    EXPECT_EQ(map().get_point(key(2, 0)), frac(1, 4));
    EXPECT_EQ(map().find(key(2, -2)), map().end());
}

TEST_F(Run, CountIsTakenAfterCompactionOnDemand)
{
    // Entry 0 has p 0 but is not empty (offset set); entry 1 moves.
    test::set_table(w.wb.aat, 0, {move(cotyp(0), 5), move(cotyp(2), 1)});
    map().set_point(key(0, 0), cotyp(1));
    w.wb.cpar.setkmi_1("Algadd_del_p0_entries", 1);
    run(1);
    EXPECT_EQ(w.wb.aat.aa_used_entries(0), 1);
    EXPECT_EQ(w.wb.aat.tables[0][0].p, cotyp(2));
    EXPECT_EQ(map().get_point(key(1, 1)), cotyp(2));
}

TEST(AddLpair, SkipsZeroWeightsAndOtherLatticesAndRejectsZeroSources)
{
    AlgaddTables aat;
    test::set_table(aat, 2, {move(cotyp(0), 1), move(cotyp(3), 1, 0, 1), move(cotyp(5), 2, 0, 0, 7)});
    Lmap out;
    AddLpairToLmap_1(key(0, 0, 0), cotyp(1), 3, 2, aat, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.get_point(key(1, 2, 7)), cotyp(5));
    // count limits the entries.
    Lmap none;
    AddLpairToLmap_1(key(0, 0, 0), cotyp(1), 2, 2, aat, none);
    EXPECT_TRUE(none.empty());
    try {
        AddLpairToLmap_1(key(0, 0, 9), cotyp(ratyp(0.0)), 3, 2, aat, out);
        FAIL() << "no exception";
    } catch (const w_exception& e) {
        EXPECT_STREQ(e.what(), "AddLpairToLmap_1: add of zero quantity,\nprobably underflow");
    }
}

}  // namespace
}  // namespace zem
