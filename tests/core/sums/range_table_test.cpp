/*
 * Checks which keys the two ranges of a RangeTable hold. The tests set a few coordinates of a key,
 * adjust the bounds of a range and ask WithinRange, whose last argument is 0 for range 1 and 1 for
 * range 2. A key is inside when each coordinate lies between its minimum and maximum, both
 * included. WithinRanges answers for the two ranges together.
 */
#include <gtest/gtest.h>

#include "core/lattice/range_table.h"

namespace zem {
namespace {

Lk key(std::int32_t n, std::int32_t k1, std::int32_t l = 0)
{
    Lk k;
    k.coo[0] = n;
    k.coo[1] = k1;
    k.coo[31] = l;
    return k;
}

TEST(RangeTable, DefaultIsLineAlongK1AndEmptyRange2)
{
    const RangeTable t = DefaultRangeTable();
    EXPECT_TRUE(WithinRange(key(0, -2147483647 - 1), t, 0));
    EXPECT_TRUE(WithinRange(key(0, 2147483647), t, 0));
    EXPECT_FALSE(WithinRange(key(1, 0), t, 0));
    EXPECT_FALSE(WithinRange(key(0, 0, 1), t, 0));
    // Range 2 holds only k1 == +, which no ordinary point uses.
    EXPECT_FALSE(WithinRange(key(0, 0), t, 1));
    EXPECT_TRUE(WithinRange(key(0, 2147483647), t, 1));
    EXPECT_NE(t.ix1g, t.iy1g2);
    EXPECT_NE(t.ix2g, t.iy2g2);
}

TEST(RangeTable, BoundsAreInclusive)
{
    RangeTable t = DefaultRangeTable();
    t.r1min[3] = -2;
    t.r1max[3] = 5;
    struct Case {
        std::int32_t k3;
        bool inside;
    } cases[] = {{-3, false}, {-2, true}, {0, true}, {5, true}, {6, false}};
    for (const auto& c : cases) {
        Lk k = key(0, 7);
        k.coo[3] = c.k3;
        EXPECT_EQ(WithinRange(k, t, 0), c.inside) << c.k3;
    }
}

TEST(RangeTable, KeyAsBothBoundsIsInsideAndEveryCoordinateCounts)
{
    Lk k;
    // The coordinates all differ, -40, -37, -34 and so on, so a comparison with the bound of the
    // wrong coordinate would show.
    for (int i = 0; i < MaxDimCount; ++i)
        k.coo[i] = 3 * i - 40;
    RangeTable t = DefaultRangeTable();
    t.r2min = k.coo;
    t.r2max = k.coo;
    EXPECT_TRUE(WithinRange(k, t, 1));
    EXPECT_FALSE(WithinRange(k, t, 0));
    for (int i = 0; i < MaxDimCount; ++i) {
        for (int d : {-1, 1}) {
            Lk off = k;
            off.coo[i] += d;
            EXPECT_FALSE(WithinRange(off, t, 1)) << "coordinate " << i << " by " << d;
            // Range 1 is still the default line along k1, which the moved key is not on, so
            // neither range holds it.
            EXPECT_FALSE(WithinRanges(off, t));
        }
    }
}

TEST(RangeTable, UnboundedRangeContainsEveryKey)
{
    RangeTable t;
    t.r1min.fill(RangeUnboundedMin);
    t.r1max.fill(RangeUnboundedMax);
    EXPECT_TRUE(WithinRange(Lk_min(), t, 0));
    EXPECT_TRUE(WithinRange(Lk_max(), t, 0));
    EXPECT_TRUE(WithinRanges(key(-5, 3, 9), t));
}

}  // namespace
}  // namespace zem
