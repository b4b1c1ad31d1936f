/*
 * Makes random quantities, stores and range tables for tests, and writes numbers as text that can
 * be compared exactly. The recipe's percentages steer which kinds of number randomPart draws, and
 * the stores and complex quantities are built from those. The randomness comes from the caller's
 * generator, so within one build the same seed and order of calls repeat the same data.
 */
#include "support/random_store.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace zem::test {

namespace {

int pick(std::mt19937& rng, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

ratyp randomPart(std::mt19937& rng, const StoreRecipe& r)
{
    int roll = pick(rng, 0, 99);
    // Takes each percentage off the roll until it drops below zero. With halves 10 and powersOfTwo
    // 20, a roll of 25 becomes 15, then -5, and picks a power of two. What the percentages leave
    // of 100 goes to the small integers at the end.
    auto kind = [&](int percent) {
        roll -= percent;
        return roll < 0;
    };
    if (kind(r.halves))
        return ratyp(pick(rng, 0, 1) ? 1 : -1, 2);
    // The `| 1` makes the numerator odd, so it is not zero and the fraction is already in lowest
    // terms.
    if (kind(r.powersOfTwo))
        return ratyp(pick(rng, -(1 << 20), 1 << 20) | 1, 1 << pick(rng, 1, 30));
    if (kind(r.otherFractions)) {
        static const int small[] = {3, 5, 6, 7, 9, 12, 48};
        const int de = pick(rng, 0, 1) ? small[pick(rng, 0, 6)] : pick(rng, 2, nu_max_int);
        // Here the odd numerator just rules out zero; a fraction such as 9/3 can still be reduced.
        return ratyp(pick(rng, -100000, 100000) | 1, de);
    }
    if (kind(r.smallFractions)) {
        static const int de[] = {2, 3, 4, 6, 8, 12};
        const int nu = pick(rng, -5, 5);
        return ratyp(nu == 0 ? 1 : nu, de[pick(rng, 0, 5)]);
    }
    if (kind(r.bigIntegers))
        return ratyp((pick(rng, 0, 1) ? 1 : -1) * (nu_max_int - pick(rng, 0, 1000)));
    if (kind(r.floating))
        return ratyp(std::uniform_real_distribution<double>(-1000.0, 1000.0)(rng));
    // Squaring 1e200 exceeds the range of a double.
    if (kind(r.hugeFloating))
        return ratyp(pick(rng, 0, 1) ? 1e200 : -1e200);
    int v = pick(rng, -20, 20);
    return ratyp(v == 0 ? 1 : v);
}

}  // namespace

cotyp RandomQuantity(std::mt19937& rng, const StoreRecipe& recipe)
{
    const ratyp re = randomPart(rng, recipe);
    if (pick(rng, 0, 99) < recipe.complexParts)
        return cotyp(re, randomPart(rng, recipe));
    return cotyp(re);
}

void FillRandomStore(Lmap& map, std::mt19937& rng, const StoreRecipe& recipe)
{
    map.clear();
    // Keys are drawn independently and may repeat, so there can be fewer different keys than
    // recipe.points.
    for (int i = 0; i < recipe.points; ++i) {
        Lk k;
        k.coo[LkIndexN] = pick(rng, 0, recipe.steps - 1);
        k.coo[1] = pick(rng, -recipe.k1span, recipe.k1span);
        k.coo[2] = pick(rng, -1, 1);
        k.coo[LkIndexL] = pick(rng, 0, recipe.lattices - 1);
        map.set_point(k, RandomQuantity(rng, recipe));
    }
}

RangeTable RandomRangeTable(std::mt19937& rng, const StoreRecipe& recipe)
{
    RangeTable t = DefaultRangeTable();
    auto bounds = [&](std::int32_t& lo, std::int32_t& hi, int from, int to) {
        switch (pick(rng, 0, 5)) {
        case 0:
            lo = RangeUnboundedMin;
            hi = RangeUnboundedMax;
            break;
        case 1:  // empty
            lo = pick(rng, from, to);
            hi = lo - 1;
            break;
        // Reaches up to one step past either end: from -1 to 1 allows lo = -2 and hi = 2.
        default: lo = pick(rng, from - 1, to); hi = pick(rng, lo, to + 1);
        }
    };
    for (int r = 0; r < 2; ++r) {
        bounds(t.min(r)[LkIndexN], t.max(r)[LkIndexN], 0, recipe.steps - 1);
        bounds(t.min(r)[1], t.max(r)[1], -recipe.k1span, recipe.k1span);
        bounds(t.min(r)[2], t.max(r)[2], -1, 1);
        bounds(t.min(r)[LkIndexL], t.max(r)[LkIndexL], 0, recipe.lattices - 1);
        if (pick(rng, 0, 9) == 0)  // a coordinate no point has
            t.min(r)[5] = t.max(r)[5] = 1;
    }
    static const int axes[] = {LkIndexN, 1, 2, LkIndexL};
    // Both axes are drawn independently and can be the same one.
    t.ix1g = axes[pick(rng, 0, 3)];
    t.ix2g = axes[pick(rng, 0, 3)];
    return t;
}

std::string Bits(double x)
{
    std::uint64_t u = 0;
    // Copying the bit pattern keeps 0.0 and -0.0 apart and makes NaNs comparable.
    std::memcpy(&u, &x, sizeof u);
    char buf[24];
    std::snprintf(buf, sizeof buf, "f %016llx", static_cast<unsigned long long>(u));
    return buf;
}

std::string Bits(const ratyp& x)
{
    // The prefixes keep a rational 1/2 different from a floating 0.5.
    if (!x.isrational())
        return Bits(x.fl());
    return "r " + x.nu_text() + "/" + x.de_text();
}

std::string Bits(const cotyp& q)
{
    return Bits(q.re()) + " , " + Bits(q.im());
}

}  // namespace zem::test
