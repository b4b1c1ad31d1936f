// The summation pass against the plain loop over the store, bit for bit.

#include <gtest/gtest.h>

#include <cfenv>
#include <random>
#include <string>
#include <vector>

#include "core/sums/sums1.h"
#include "support/random_store.h"

namespace zem {
namespace {

using test::Bits;

// Inexact and underflow are left out, so the two passes may differ in those flags.
constexpr int watchedFlags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

// What a pass leaves behind: the sums, the point counts at which it reported progress, and the
// floating-point flags it raised. Both passes fill one, and expectSame compares them.
struct PassOutcome {
    Sums1Results r;
    std::vector<long long> reports;
    int flags = 0;
};

// Point by point with the quantity's own operators, in key order.
PassOutcome referencePass(const Lmap& map, const RangeTable& t, long long every)
{
    PassOutcome out;
    // The flags are sticky, so whatever earlier work raised must be cleared before the loop
    // starts.
    std::feclearexcept(FE_ALL_EXCEPT);
    long long n[Sums1Columns] = {};
    cotyp q[Sums1Columns];
    cotyp qq[Sums1Columns];
    long long i = 0;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const cotyp v = it->second;
        const cotyp vv(v.qq());
        // The columns are range 1, range 2 and the total, in that order. A point in both ranges is
        // added to all three columns, one in neither only to the last.
        const bool inside[Sums1Columns] = {WithinRange(it->first, t, 0), WithinRange(it->first, t, 1), true};
        for (int c = 0; c < Sums1Columns; ++c) {
            if (!inside[c])
                continue;
            ++n[c];
            q[c] += v;
            qq[c] += vv;
        }
        // Counts every point, inside a range or not, and reports after the point is added: with
        // every = 7 the reports are 7, 14, 21 and so on. The interval must not be zero.
        if (++i % every == 0)
            out.reports.push_back(i);
    }
    // Read before the counts are converted and stored, so the flags tell of the summing alone.
    out.flags = std::fetestexcept(watchedFlags);
    for (int c = 0; c < Sums1Columns; ++c) {
        out.r.cnt[c][KindS] = CountQuantity(n[c]);
        out.r.sum[c][KindS][SumQ] = q[c];
        out.r.sum[c][KindS][SumQQ] = qq[c];
    }
    return out;
}

PassOutcome pass(const Lmap& map, const RangeTable& t, long long every)
{
    PassOutcome out;
    std::feclearexcept(FE_ALL_EXCEPT);
    AddSums1Points(map, t, out.r, every, [&](long long i) { out.reports.push_back(i); });
    out.flags = std::fetestexcept(watchedFlags);
    return out;
}

void expectSame(const PassOutcome& want, const PassOutcome& got, const std::string& what)
{
    for (int c = 0; c < Sums1Columns; ++c) {
        // Representations are compared instead of values, because == on doubles takes 0.0 and -0.0
        // as equal and a NaN as different from itself.
        EXPECT_EQ(Bits(got.r.cnt[c][KindS]), Bits(want.r.cnt[c][KindS])) << what << " column " << c;
        EXPECT_EQ(Bits(got.r.sum[c][KindS][SumQ]), Bits(want.r.sum[c][KindS][SumQ])) << what << " column " << c;
        EXPECT_EQ(Bits(got.r.sum[c][KindS][SumQQ]), Bits(want.r.sum[c][KindS][SumQQ])) << what << " column " << c;
    }
    EXPECT_EQ(got.reports, want.reports) << what;
    EXPECT_EQ(got.flags, want.flags) << what;
}

struct Recipe {
    const char* name;
    test::StoreRecipe recipe;
};

test::StoreRecipe integersOnly()
{
    test::StoreRecipe r;
    r.halves = r.powersOfTwo = r.otherFractions = r.complexParts = r.floating = 0;
    r.bigIntegers = 1;
    return r;
}

// Fields not set here keep the defaults of StoreRecipe, so this shifts the mix rather than
// replacing it.
test::StoreRecipe mostlyFractions()
{
    test::StoreRecipe r;
    r.halves = 30;
    r.powersOfTwo = 40;
    r.otherFractions = 10;
    r.bigIntegers = 0;
    return r;
}

// Sums that stay exact long, with denominators sharing factors.
test::StoreRecipe smallFractions()
{
    test::StoreRecipe r;
    r.halves = 10;
    r.powersOfTwo = 0;
    r.otherFractions = 0;
    r.smallFractions = 60;
    r.bigIntegers = 0;
    r.floating = 0;
    return r;
}

// Squares beyond the bounds that come back as doubles, not drowned by big sums.
test::StoreRecipe inexactSquares()
{
    test::StoreRecipe r;
    r.halves = 0;
    r.powersOfTwo = 0;
    r.otherFractions = 40;
    r.bigIntegers = 0;
    r.floating = 0;
    r.complexParts = 0;
    r.points = 1500;
    return r;
}

test::StoreRecipe overflowing()
{
    test::StoreRecipe r;
    r.bigIntegers = 30;
    r.otherFractions = 20;
    r.hugeFloating = 2;
    return r;
}

test::StoreRecipe manySteps()
{
    test::StoreRecipe r;
    r.steps = 40;
    r.points = 8000;
    r.k1span = 60;
    return r;
}

// Both ranges empty: only the total is summed.
RangeTable noRanges()
{
    RangeTable t = DefaultRangeTable();
    // A minimum of 1 above a maximum of 0 leaves no n that fits, whatever the other coordinates
    // are.
    t.r1min[LkIndexN] = t.r2min[LkIndexN] = 1;
    t.r1max[LkIndexN] = t.r2max[LkIndexN] = 0;
    return t;
}

TEST(Sums1Pass, SameAsThePlainLoopOnRandomStores)
{
    const Recipe recipes[] = {
        {"mixed", test::StoreRecipe{}},        {"integers", integersOnly()},          {"fractions", mostlyFractions()},
        {"small fractions", smallFractions()}, {"inexact squares", inexactSquares()}, {"overflowing", overflowing()},
        {"many steps", manySteps()},
    };
    const long long everies[] = {1, 7, 512, 100000};
    // One generator runs through all recipes, stores and tables, so adding or reordering a recipe
    // changes the random stores of those after it.
    std::mt19937 rng(20261218);
    for (const Recipe& rc : recipes) {
        for (int store = 0; store < 3; ++store) {
            Lmap map;
            test::FillRandomStore(map, rng, rc.recipe);
            ASSERT_GT(map.chunk_count(), 1u) << "the stores must span several chunks";
            std::vector<RangeTable> tables = {DefaultRangeTable(), noRanges()};
            for (int k = 0; k < 6; ++k)
                tables.push_back(test::RandomRangeTable(rng, rc.recipe));
            for (std::size_t k = 0; k < tables.size(); ++k) {
                // The eight tables of a store go through the four intervals twice, and the store
                // number shifts the start: table 0 gets 1, 7 and 512 in stores 0, 1 and 2.
                const long long every = everies[(store + k) % 4];
                const std::string what = std::string(rc.name) + " store " + std::to_string(store) + " table " +
                                         std::to_string(k) + " every " + std::to_string(every);
                // The two passes are arguments of one call and may run in either order; that does
                // no harm, as each clears the flags before it begins.
                expectSame(referencePass(map, tables[k], every), pass(map, tables[k], every), what);
            }
        }
    }
}

// Sums that leave the exact numbers at a known point, with the plain loop
// as the judge: integers beyond the bounds, a fraction beyond them, a
// square beyond them, and a sum that turns exact again (1/2 + 1/2).
TEST(Sums1Pass, SameAsThePlainLoopAtTheOverflowEdges)
{
    // Denominators decide the 400000001 case: 1/2 + 1/400000001 needs 800000002, but an unreduced
    // 3/6 would need 2400000006, beyond 2^31. With 600000001 it is 1200000002 against 2400000004
    // for 2/4. 46340 squared is 2147395600, still below 2^31, while 46341 squared is 2147488281.
    // In doubles 1e308 + 1e308 overflows, so that case also exercises the flags.
    const std::vector<std::vector<cotyp>> cases = {
        {cotyp(nu_max_int), cotyp(1), cotyp(3)},
        {cotyp(-nu_max_int), cotyp(-1), cotyp(ratyp(1, 2))},
        {cotyp(ratyp(1, 2)), cotyp(ratyp(1, 2)), cotyp(nu_max_int - 1), cotyp(1)},
        {cotyp(ratyp(1, 1 << 30)), cotyp(ratyp(1, 3)), cotyp(5)},
        {cotyp(ratyp(1, 6)), cotyp(ratyp(1, 3)), cotyp(ratyp(5, 12)), cotyp(ratyp(1, 4))},
        // 1/6 + 1/3 must be 1/2 for 1/2 + 1/400000001 to stay exact
        {cotyp(ratyp(1, 6)), cotyp(ratyp(1, 3)), cotyp(ratyp(1, 400000001))},
        {cotyp(ratyp(1, 4)), cotyp(ratyp(1, 4)), cotyp(ratyp(1, 600000001))},  // and 1/4 + 1/4 = 1/2
        {cotyp(46341), cotyp(46340), cotyp(ratyp(46341, 2))},                  // 46341^2 > 2^31
        {cotyp(ratyp(0.5)), cotyp(ratyp(1, 3)), cotyp(2)},
        {cotyp(ratyp(1e200)), cotyp(ratyp(-1e200)), cotyp(ratyp(1e308)), cotyp(ratyp(1e308))},
        {cotyp(ratyp(3, 4), ratyp(-5, 8)), cotyp(ratyp(0), ratyp(nu_max_int)), cotyp(7)},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        Lmap map;
        for (std::size_t i = 0; i < cases[c].size(); ++i) {
            Lk k;
            // The position in the list becomes k1, so key order is list order. The order matters,
            // since it decides at which addition a sum stops being exact.
            k.coo[1] = std::int32_t(i);
            map.set_point(k, cases[c][i]);
        }
        // The default table has these points in range 1 and in the total; noRanges leaves only the
        // total. Reporting every 2 points gives one report for three points and two for four.
        for (const RangeTable& t : {DefaultRangeTable(), noRanges()})
            expectSame(referencePass(map, t, 2), pass(map, t, 2), "case " + std::to_string(c));
    }
}

// A RangeBox is built once from a table and a range number and then asked about many keys. It must
// agree with WithinRange on each key, inside or outside.
TEST(Sums1Pass, RangeBoxAnswersLikeWithinRange)
{
    std::mt19937 rng(7);
    const test::StoreRecipe recipe;
    for (int k = 0; k < 200; ++k) {
        const RangeTable t = test::RandomRangeTable(rng, recipe);
        Lmap map;
        // Small stores keep the 200 rounds quick; the other fields stay those of the recipe from
        // which the range table is drawn.
        test::StoreRecipe few = recipe;
        few.points = 50;
        test::FillRandomStore(map, rng, few);
        for (int r = 0; r < 2; ++r) {
            const RangeBox box(t, r);
            for (const auto& [key, q] : map) {
                ASSERT_EQ(box.contains(key), WithinRange(key, t, r));
                if (WithinRange(key, t, r)) {
                    // Tested in one direction only: a step that holds a point of the range must
                    // never be denied, while a true answer for a step without one is allowed.
                    ASSERT_TRUE(box.mayHoldSteps(key.coo[LkIndexN], key.coo[LkIndexN]));
                }
            }
        }
    }
}

}  // namespace
}  // namespace zem
