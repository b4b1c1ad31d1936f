// Sums1 and the conversions in the unbounded exact mode: sums of big values
// stay exact (against GMP's rationals), "All to Float" rounds them to the
// nearest doubles.

#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cmath>
#include <string>

#include "core/app/algadd_run.h"
#include "core/app/sums_commands.h"
#include "core/app/workbench.h"
#include "core/lattice/conversions.h"
#include "core/sums/sums1.h"
#include "core/sums/sums2.h"
#include "support/gauss_ref.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

using test::ExactModeScope;
using test::exactOf;

// The 1/3-2/3 walk along k1 with a complex part: every step's sum is (1 + 0i)...
void walk(Workbench& wb, int steps)
{
    // The table is reset first so that only these two entries have weight. Their denominators are
    // 3 and 7, so a value after n steps can need the denominator 21^n, which passes 32 bits from n
    // = 8 on (21^8 = 37822859361).
    wb.aat.aa_reset_table(0);
    for (int i = 0; i < 2; ++i) {
        AlgaddEntry e = wb.aat.default_entry;
        e.p = i ? cotyp(2, 3, 1, 7) : cotyp(1, 3, -1, 7);
        e.coo.fill(0);
        e.coo[LkIndexN] = 1;
        e.coo[1] = i ? 1 : -1;
        wb.aat.tables[0][i] = e;
    }
    // The walk grows from the value 1 at the origin. The memory limit is raised before the run so
    // that it does not cut the walk short.
    wb.store.map.set_point(Lk{}, cotyp(1));
    wb.cpar.setkmi_1("MaxAllowedMemOccupationInKB", 2147483647);
    DoAlgadd(wb, 0, 0, "", steps);
}

TEST(UnboundedSums, Sums1TotalsStayExact)
{
    // Declared before the workbench and therefore destroyed after it, so the mode covers the
    // workbench's whole life.
    ExactModeScope mode(true);
    test::ScriptedUi ui;
    Workbench wb(ui);
    walk(wb, 60);
    mpq_class re = 0, im = 0, qq = 0;
    int big = 0;
    // The reference totals come from the same stored values, added up as GMP rationals, which do
    // not round.
    for (const auto& [k, q] : wb.store.map) {
        const mpq_class a = exactOf(q.re()), b = exactOf(q.im());
        re += a;
        im += b;
        qq += a * a + b * b;
        big += q.is_big();
    }
    // Without many big values the test could pass on small fractions alone.
    ASSERT_GT(big, 100);
    std::string status;
    ASSERT_TRUE(SumUpSums1(wb, status)) << status;
    const cotyp s = wb.s1.results.sum[ColTotal][KindS][SumQ];
    const cotyp s2 = wb.s1.results.sum[ColTotal][KindS][SumQQ];
    // A sum that had turned floating must fail here, before it is compared as a rational.
    ASSERT_TRUE(s.re().isrational() && s.im().isrational());
    EXPECT_EQ(exactOf(s.re()), re);
    EXPECT_EQ(exactOf(s.im()), im);
    EXPECT_EQ(exactOf(s2.re()), qq);
    EXPECT_TRUE(s2.im().is_exact_zero());
    EXPECT_EQ(wb.s1.results.cnt[ColTotal][KindS], cotyp(std::int32_t(wb.store.map.size())));
}

TEST(UnboundedSums, Sums2TotalsPerLatticeStayExact)
{
    ExactModeScope mode(true);
    test::ScriptedUi ui;
    Workbench wb(ui);
    walk(wb, 60);
    mpq_class re = 0, im = 0, qq = 0;
    for (const auto& [k, q] : wb.store.map) {
        const mpq_class a = exactOf(q.re()), b = exactOf(q.im());
        re += a;
        im += b;
        qq += a * a + b * b;
    }
    Slsums2_Par par;
    // The block steps must be set before points are added, since they decide where a point counts.
    par.nblock = Sums2BlockSteps(0, 0, false, 60);
    AddSums2Points(wb.store.map, par, 1000, nullptr);
    // The walk stays in one lattice; the check also protects the begin() dereference below.
    ASSERT_EQ(par.s2map.size(), 1u);
    const CountSums2_to_l& l0 = par.s2map.begin()->second;
    EXPECT_EQ(l0.cnt[0], (long long)wb.store.map.size());
    // Block 0 takes every step: the sum of q and of |q|^2, exact.
    EXPECT_EQ(exactOf(l0.at(0, 0).re()), re);
    EXPECT_EQ(exactOf(l0.at(0, 0).im()), im);
    EXPECT_EQ(exactOf(l0.at(0, 2).re()), qq);
}

TEST(UnboundedSums, AllToFloatGivesTheNearestDoubles)
{
    ExactModeScope mode(true);
    test::ScriptedUi ui;
    Workbench wb(ui);
    walk(wb, 50);
    // The conversion works in place, so the exact values are copied first. Both maps are then
    // walked in step.
    Lmap before = wb.store.map;
    AllToFloatMap(wb.store.map);
    ASSERT_EQ(wb.store.map.size(), before.size());
    auto b = before.begin();
    for (const auto& [k, q] : wb.store.map) {
        EXPECT_FALSE(q.re().isrational());
        EXPECT_EQ(q.re().fl(), b->second.re().to_double());
        const mpq_class exact = exactOf(b->second.re());
        const double x = q.re().fl();
        // A double converts to mpq_class without rounding, so these distances are exact. Neither
        // neighbouring double may lie closer to the exact value than x.
        const mpq_class d = abs(mpq_class(x) - exact);
        EXPECT_LE(d, abs(mpq_class(std::nextafter(x, 2.0)) - exact));
        EXPECT_LE(d, abs(mpq_class(std::nextafter(x, -2.0)) - exact));
        ++b;
    }
}

}  // namespace
}  // namespace zem
