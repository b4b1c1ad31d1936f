/*
 * Checks the absorbing barriers in three stages: the parameters turned into an Obarr, the
 * description made from it, and its effect on lattice points. The Obarr comes from make_obarr on a
 * workbench's parameters, so the conversion from parameters is exercised along with the barriers.
 * apply_barriers is first run by hand on small maps of a few points, then through a whole DoAlgadd
 * run, where it must touch the points a step has just made and leave the store's older ones alone.
 */
#include <gtest/gtest.h>

#include "algadd_fixture.h"
#include "core/algadd/barriers.h"
#include "core/app/algadd_run.h"

namespace zem {
namespace {

using test::frac;
using test::key;

Obarr barriers(std::int32_t ldest1, std::int32_t ldest2, std::int32_t kb, std::int32_t ka, std::int32_t percent)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    wb.cpar.setkmi_1("Obarr0_ldest1", ldest1);
    wb.cpar.setkmi_1("Obarr1_ldest2", ldest2);
    wb.cpar.setkmi_1("Obarr1_k1", kb);
    wb.cpar.setkmi_1("Obarr1_k1_of_add_ldest2", ka);
    wb.cpar.setkmi_1("Obarr1_multp_ldest2", percent);
    return make_obarr(wb.cpar);
}

TEST(Barriers, PercentageBecomesAReducedExactFraction)
{
    struct Case {
        std::int32_t percent;
        cotyp multp;
        const char* text;
    };
    // The percentage is divided by 100 exactly: 50 becomes 50/100 = 1/2 and -150 becomes -3/2.
    // Both parts must stay rational, since a floating 0.5 would make later sums inexact.
    for (const Case& c : {Case{50, frac(1, 2), "1/2"}, Case{-150, frac(-3, 2), "-3/2"}, Case{0, cotyp(0), "0"},
                          Case{100, cotyp(1), "1"}, Case{7, frac(7, 100), "7/100"}}) {
        const Obarr b = barriers(1, 2, 5, 0, c.percent);
        EXPECT_EQ(b.multp, c.multp) << c.percent;
        EXPECT_TRUE(b.multp.re().isrational() && b.multp.im().isrational());
        EXPECT_EQ(b.multp.to_text(), c.text);
    }
}

TEST(Barriers, TextOnlyWithABarrier)
{
    EXPECT_EQ(barrier_text(barriers(0, 2, 5, 3, 50)), "");
    EXPECT_EQ(barrier_text(barriers(1, 2, 5, -3, 50)),
              "The origin, i.e. (0,0...,0), of lattice 0\nis defined as absorbing barrier and will\nbe set to 0 after "
              "every iteration.\nThe absorbed quantity will be moved\nto (0,0...,0) of lattice 1 in which "
              "(5,0...,0)\nis absorbing and the there absorbed\nquantities will be added to (-3,0,0...,0)\nof "
              "lattice 2 after multiplication by 1/2 .\n");
}

TEST(Barriers, ApplyOnTheNewStep)
{
    struct Point {
        Lk k;
        cotyp q;
    };
    struct Case {
        const char* name;
        Obarr b;
        std::vector<Point> before;
        std::vector<Point> after;
    };
    // k1, k2 and the lattice are those of the origin, but coordinate 7 is 1, so a barrier test
    // that looked at the first coordinates alone would absorb this point.
    const Lk offAxis = [] {
        Lk k = key(4, 0, 0);
        k.coo[7] = 1;
        return k;
    }();
    // In the scaled case 2 at kb = 5 of lattice 1 times 1/2 gives 1, which joins the 7 at ka = 0
    // of lattice 2 to make 8. With -1 there instead of 7 the sum is 0 and the point has to vanish,
    // not stay as a stored zero.
    const std::vector<Case> cases = {
        {"off", barriers(0, 2, 5, 0, 50), {{key(4, 0, 0), cotyp(3)}}, {{key(4, 0, 0), cotyp(3)}}},
        {"origin moves to ldest1", barriers(1, 0, 0, 0, 0), {{key(4, 0, 0), frac(3, 4)}}, {{key(4, 0, 1), frac(3, 4)}}},
        {"barrier 1 scaled into ldest2",
         barriers(1, 2, 5, 0, 50),
         {{key(4, 5, 1), cotyp(2)}, {key(4, 0, 2), cotyp(7)}},
         {{key(4, 0, 2), cotyp(8)}}},
        {"sum at ka erased when zero",
         barriers(1, 2, 5, 0, 50),
         {{key(4, 5, 1), cotyp(2)}, {key(4, 0, 2), cotyp(-1)}},
         {}},
        {"zero percent only removes",
         barriers(1, 2, 5, 0, 0),
         {{key(4, 5, 1), cotyp(2)}, {key(4, 1, 1), cotyp(1)}},
         {{key(4, 1, 1), cotyp(1)}}},
        // kb = 0: the origin of ldest1 passes its previous content on, then
        // holds what lattice 0 absorbed now.
        {"kb 0 passes on first",
         barriers(1, 2, 0, 3, 100),
         {{key(4, 0, 0), cotyp(5)}, {key(4, 0, 1), cotyp(2)}},
         {{key(4, 0, 1), cotyp(5)}, {key(4, 3, 2), cotyp(2)}}},
        {"only the full origin is a barrier", barriers(1, 0, 0, 0, 0), {{offAxis, cotyp(1)}}, {{offAxis, cotyp(1)}}},
        {"other steps untouched", barriers(1, 0, 0, 0, 0), {{key(3, 0, 0), cotyp(1)}}, {{key(3, 0, 0), cotyp(1)}}},
    };
    for (const Case& c : cases) {
        Lmap m;
        for (const Point& p : c.before)
            m.set_point(p.k, p.q);
        // The step number passed is that of the sources, so the barriers act on the points of n =
        // 3 + 1 = 4.
        apply_barriers(c.b, m, 3);
        Lmap want;
        for (const Point& p : c.after)
            want.set_point(p.k, p.q);
        // The loop below looks up wanted points only; the equal size is what rules out leftovers.
        ASSERT_EQ(m.size(), want.size()) << c.name;
        for (const auto& [k, q] : want)
            EXPECT_EQ(m.get_point(k), q) << c.name;
    }
}

TEST(Barriers, ActDuringARunOnlyOnWhatTheStepMade)
{
    test::World w;
    // Lattice 0 walks +-1 along k1; what reaches its origin goes to lattice 1.
    test::set_table(w.wb.aat, 0, {test::move(frac(1, 2), 1), test::move(frac(1, 2), -1)});
    w.wb.cpar.setkmi_1("Obarr0_ldest1", 1);
    // Barrier 1 is put at k1 = 9, out of reach, so that what arrives at the origin of lattice 1
    // stays there to be checked.
    w.wb.cpar.setkmi_1("Obarr1_k1", 9);
    w.map().set_point(key(0, 0, 0), cotyp(1));
    // Step 1 puts 1/2 on k1 = 1 and -1. Step 2 brings 1/4 from each side back to the origin, and
    // this 1/2 goes to lattice 1, while 1/4 goes on to k1 = 2.
    DoAlgadd(w.wb, 0, 0, "", 2);
    EXPECT_EQ(w.map().get_point(key(0, 0, 0)), cotyp(1));  // the store itself is never changed
    EXPECT_EQ(w.map().find(key(2, 0, 0)), w.map().end());
    EXPECT_EQ(w.map().get_point(key(2, 0, 1)), frac(1, 2));
    EXPECT_EQ(w.map().get_point(key(2, 2, 0)), frac(1, 4));
}

}  // namespace
}  // namespace zem
