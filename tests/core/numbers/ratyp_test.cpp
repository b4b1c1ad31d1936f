/*
 * Checks ratyp, a number held either as a reduced fraction with 32-bit parts or as a double. Fixed
 * cases set the rules for arithmetic, overflow, zero divisors, comparison and texts; seeded random
 * runs then compare reduction, text round trips and the four operations with wider integer
 * arithmetic or with the starting double. Many checks go through expectExact and expectFloat,
 * which look at the form before the value, because a step that leaves the bounds has to change
 * form and not wrap. Each test makes its own values and generator, so the tests can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/numbers/ratyp.h"

namespace zem {
namespace {

// The form is asserted first so that nu and de are read from a fraction. A failed ASSERT leaves
// this helper but not the test that called it, so later lines of that test still run.
void expectExact(const ratyp& r, std::int32_t nu, std::int32_t de)
{
    ASSERT_TRUE(r.isrational()) << r.to_text();
    EXPECT_EQ(r.nu(), nu);
    EXPECT_EQ(r.de(), de);
}

// The value must match exactly, without a tolerance. As == is used, the sign of a zero is not seen
// here; tests that need it compare bits.
void expectFloat(const ratyp& r, double x)
{
    ASSERT_FALSE(r.isrational()) << r.to_text();
    EXPECT_EQ(r.fl(), x);
}

TEST(Ratyp, ExactArithmeticStaysReduced)
{
    expectExact(ratyp(1, 2) + ratyp(1, 3), 5, 6);
    expectExact(ratyp(1, 6) + ratyp(1, 3), 1, 2);
    expectExact(ratyp(3, 4) - ratyp(3, 4), 0, 1);
    expectExact(ratyp(-2, 3) * ratyp(3, 4), -1, 2);
    // The sign ends up in the numerator and the denominator stays positive: 1/2 divided by -1/4 is
    // 4/-2, stored as -2/1.
    expectExact(ratyp(1, 2) / ratyp(-1, 4), -2, 1);
    expectExact(ratyp(0, 1) / ratyp(5, 7), 0, 1);
    expectExact(ratyp(6, -8), -3, 4);
    ratyp r(5, 3);
    ++r;
    expectExact(r, 8, 3);
    ratyp old = r++;
    expectExact(old, 8, 3);
    expectExact(r, 11, 3);
}

TEST(Ratyp, OverflowFallsBackToDoubleAndStaysThere)
{
    // The sum 2147483647 would fit an int32, but the largest numerator a sum may keep is
    // 2147483646, so the result is a double.
    expectFloat(ratyp(2147483646) + ratyp(1), 2147483647.0);
    expectFloat(ratyp(1073741824) * ratyp(2), 2147483648.0);
    ratyp big = ratyp(1073741824) * ratyp(2);
    big += ratyp(1, 2);
    // Adding an exact 1/2 to a double gives a double. 2147483648.5 needs no rounding, so plain
    // equality holds.
    expectFloat(big, 2147483648.5);
    ratyp inc(2147483646);
    ++inc;
    expectFloat(inc, 2147483647.0);
    // The bound is asymmetric: -2147483647 is still exact, one less is not.
    expectExact(ratyp(-2147483646) - ratyp(1), -2147483647, 1);
    expectFloat(ratyp(-2147483647) - ratyp(1), -2147483648.0);
    // Exact left, floating right: floating result.
    expectFloat(ratyp(1, 4) + ratyp(0.5), 0.75);
}

TEST(Ratyp, ZeroDivisorThrowsAndLeavesOperand)
{
    // The divisor has to be tested before the operand is written, otherwise a would not still be
    // 3/4 after the throw.
    ratyp a(3, 4);
    EXPECT_THROW(a /= ratyp(0), ratyp_error);
    expectExact(a, 3, 4);
    EXPECT_THROW(ratyp(1, 0), ratyp_error);
    ratyp z;
    EXPECT_THROW(z /= ratyp(0, 1), ratyp_error);
    try {
        ratyp(2, 0);
    } catch (const ratyp_error& e) {
        EXPECT_STREQ(e.what(), "ratyp error: de=0");
    }
}

TEST(Ratyp, ExtremeIntegersAreHeldAsDoubles)
{
    expectFloat(ratyp(std::int32_t(2147483647)), 2147483647.0);
    // The lowest int32 is written as -2147483647 - 1 because 2147483648 is not an int literal.
    expectFloat(ratyp(std::int32_t(-2147483647 - 1)), -2147483648.0);
    // Negation can leave the bounds: -2147483647 is exact, its opposite is one above the largest
    // numerator.
    expectFloat(-ratyp(-2147483647), 2147483647.0);
    // Reduction comes before the bounds: -2147483648/2 becomes -1073741824 and stays exact, while
    // -2147483648/3 on the next line has nothing to cancel and turns into a double.
    expectExact(ratyp(-2147483647 - 1, 2), -1073741824, 1);
    expectFloat(ratyp(-2147483647 - 1, 3), -2147483648.0 / 3.0);
}

TEST(Ratyp, Comparisons)
{
    EXPECT_TRUE(ratyp(1, 3) < ratyp(1, 2));
    EXPECT_FALSE(ratyp(1, 2) < ratyp(1, 3));
    EXPECT_TRUE(ratyp(-1, 2) < ratyp(0));
    EXPECT_FALSE(ratyp(0) < ratyp(-1, 2));
    // Cross products decide: -3 * 3 = -9 is less than -2 * 4 = -8. This works because denominators
    // are positive.
    EXPECT_TRUE(ratyp(-3, 4) < ratyp(-2, 3));
    // Needs products beyond the bounds: compared as doubles, which are equal here.
    EXPECT_FALSE(ratyp(2147483646, 2147483645) < ratyp(2147483645, 2147483644));
    // The true values differ by about 2^-62, far less than the spacing of doubles near 1, so
    // neither counts as the smaller.
    EXPECT_FALSE(ratyp(2147483645, 2147483644) < ratyp(2147483646, 2147483645));
    EXPECT_TRUE(ratyp(1, 2147483645) < ratyp(1, 2147483644));
    EXPECT_TRUE(ratyp(-1, 3) < 0);
    EXPECT_FALSE(ratyp(1, 3) < 0);
    EXPECT_TRUE(ratyp(5, 2) < 3);
    EXPECT_TRUE(ratyp(4) == 4);
    EXPECT_FALSE(ratyp(9, 2) == 4);
    EXPECT_TRUE(ratyp(4.0) == 4);
    // Equality goes by value and ignores the form, so a test that cares about the form has to ask
    // isrational as well.
    EXPECT_TRUE(ratyp(1, 2) == ratyp(0.5));
    EXPECT_TRUE(ratyp(1, 2) != ratyp(1, 3));
    EXPECT_TRUE(ratyp(0.0).is_zero());
}

TEST(Ratyp, Text)
{
    struct Case {
        ratyp r;
        const char* text;
    } cases[] = {
        {ratyp(5), "5"},
        {ratyp(-1, 3), "-1/3"},
        {ratyp(0.5), "0.5"},
        {ratyp(100000.0), "100000"},
        {ratyp(1234567.0), "1.234567E+06"},
        {ratyp(1e-05), "1E-05"},
        {ratyp(0.0001), "0.0001"},
        {ratyp(1.0 / 3.0), "0.3333333333333333"},
        {ratyp(-2.5e100), "-2.5E+100"},
        {ratyp(3.0), "3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.r.to_text(), c.text);
    // 123456/7 has eight characters, more than the width of 4, so it is written as a decimal with
    // four digits: 17636.57 becomes 1.764E+04. 1/3 fits and stays a fraction. The width 0 below
    // still leaves one digit.
    EXPECT_EQ(ratyp(123456, 7).to_text_w(4), "1.764E+04");
    EXPECT_EQ(ratyp(1, 3).to_text_w(4), "1/3");
    EXPECT_EQ(ratyp(1, 30).to_text_w(0), "0.03");
}

// Texts that are read back keep a floating value floating; screen texts
// stay short.
TEST(Ratyp, FileTextOfFloatingValuesReadsBackFloating)
{
    // The file text adds ".0" where the screen text would read back as an integer. 1E+06 needs no
    // addition, as its exponent already marks it as floating.
    struct Case {
        ratyp r;
        const char* file;
        const char* screen;
    } cases[] = {
        {ratyp(4635.0), "4635.0", "4635"},
        {ratyp(-3.0), "-3.0", "-3"},
        {ratyp(1.0), "1.0", "1"},
        {ratyp(100000.0), "100000.0", "100000"},
        {ratyp(999999.0), "999999.0", "999999"},
        {ratyp(1000000.0), "1E+06", "1E+06"},
        {ratyp(1234567.0), "1.234567E+06", "1.234567E+06"},
        {ratyp(0.5), "0.5", "0.5"},
        {ratyp(-2.5e100), "-2.5E+100", "-2.5E+100"},
        {ratyp(0.0), "0", "0"},
        {ratyp(-0.0), "-0.0", "-0.0"},
        {ratyp(5), "5", "5"},
        {ratyp(-1, 3), "-1/3", "-1/3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.r.to_file_text(), c.file);
        EXPECT_EQ(c.r.to_text(), c.screen);
        ratyp back;
        ASSERT_TRUE(back.from_text(c.r.to_file_text())) << c.file;
        // The positive zero is the exact zero in either form.
        if (c.r.isrational() || c.r.to_text() == "0") {
            EXPECT_TRUE(back.isrational()) << c.file;
            EXPECT_TRUE(back == c.r) << c.file;
        } else {
            EXPECT_FALSE(back.isrational()) << c.file;
            // Bits are compared because == would accept 0.0 in place of -0.0.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(back.fl()), std::bit_cast<std::uint64_t>(c.r.fl())) << c.file;
        }
    }
}

TEST(Ratyp, IntegralFloatingValuesRoundTripThroughFileText)
{
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<std::int64_t> whole(-3000000, 3000000);
    std::uniform_int_distribution<int> ex(0, 60);
    for (int i = 0; i < 5000; ++i) {
        // Integers around the point where the fixed form ends, and large powers of two.
        const double x = i % 2 ? double(whole(rng)) : std::ldexp(double(whole(rng) | 1), ex(rng));
        // Zero is left out because the text of 0.0 reads back as the exact zero, which would fail
        // the form check below.
        if (x == 0.0)
            continue;
        const std::string s = ratyp(x).to_file_text();
        ratyp r;
        ASSERT_TRUE(r.from_text(s)) << s;
        ASSERT_FALSE(r.isrational()) << s;
        ASSERT_EQ(r.fl(), x) << s;
    }
}

TEST(Ratyp, FromText)
{
    // exact selects which fields count: nu and de for a fraction, fl for a double. The unused ones
    // are filled with 0.
    struct Ok {
        const char* text;
        bool exact;
        std::int32_t nu, de;
        double fl;
    } oks[] = {
        {"3", true, 3, 1, 0},
        {"-6/8", true, -3, 4, 0},
        {"6/-8", true, -3, 4, 0},
        {"1/-2", true, -1, 2, 0},
        {"+7", true, 7, 1, 0},
        {"0.25", false, 0, 0, 0.25},
        {"1e3", false, 0, 0, 1000.0},
        {"-1.5E-2", false, 0, 0, -0.015},
        {"5000000000", false, 0, 0, 5e9},
        {"2147483647", false, 0, 0, 2147483647.0},
        {"1/-2147483648", false, 0, 0, 1.0 / -2147483648.0},
        // Reduced in 64 bits before the bounds apply.
        {"-2147483648/2", true, -1073741824, 1, 0},
        {"-2147483648/-2", true, 1073741824, 1, 0},
        {"-2147483648/-2147483648", true, 1, 1, 0},
        {"2147483647/2147483647", true, 1, 1, 0},
        {"4/-2147483648", true, -1, 536870912, 0},
        {"0/-2147483648", true, 0, 1, 0},
        {"2147483647/-1", true, -2147483647, 1, 0},
        {"2147483647/3", false, 0, 0, 2147483647.0 / 3.0},
        {"-2147483648/3", false, 0, 0, -2147483648.0 / 3.0},
        {"3/-2147483648", false, 0, 0, 3.0 / -2147483648.0},
        {"-2147483647/-1", false, 0, 0, 2147483647.0},
        // Integers beyond 32 bits: the reduced fraction, exact when it fits,
        // else the nearest double.
        {"2147483648/2", true, 1073741824, 1, 0},
        {"1/-2147483649", false, 0, 0, 1.0 / -2147483649.0},
        {"-4294967296/4294967296", true, -1, 1, 0},
        {"1/1267650600228229401496703205376", false, 0, 0, 0x1p-100},
    };
    for (const auto& c : oks) {
        ratyp r;
        ASSERT_TRUE(r.from_text(c.text)) << c.text;
        if (c.exact)
            expectExact(r, c.nu, c.de);
        else
            expectFloat(r, c.fl);
    }
    // Refused texts include spaces, doubled signs, hexadecimal, names of infinities and NaN, and
    // numbers too large for a double such as 1e400. A slash joins integers, so 1.5/2 and 1/1e3
    // fail too, and a zero denominator is refused however many digits or signs it has.
    for (const char* bad : {"1/0",      "1/",
                            "/2",       "a",
                            "",         "5abc",
                            " 5",       "1.5/2",
                            "inf",      "nan",
                            "0x10",     "--1",
                            "+-1",      "1/2/3",
                            "1e400",    "1e999",
                            "-",        "+",
                            "/",        "1 /2",
                            "INF",      "-nan",
                            "\xc3\xa9", "1\xff",
                            "1/00",     "2/-0000000000000000000000",
                            "1/2a",     "1/+-2",
                            "1/1e3"}) {
        ratyp r;
        EXPECT_FALSE(r.from_text(bad)) << bad;
    }
}

// Fractions made with shared factors (powers of two among them, as the
// walks' files hold) come out reduced by their whole common divisor, in
// the bounds or as the double of the reduced value beyond them.
TEST(Ratyp, FractionsAreReducedByTheirGreatestCommonDivisor)
{
    std::mt19937 rng(7);
    const std::int32_t edges[] = {1,       -1,         2,          3,           6,
                                  7,       1 << 30,    -(1 << 30), 1 << 29,     1024,
                                  3 << 20, 1073741823, 2147483647, -2147483647, std::int32_t(-2147483647 - 1)};
    std::vector<std::pair<std::int32_t, std::int32_t>> cases;
    for (std::int32_t a : edges)
        for (std::int32_t b : edges)
            cases.emplace_back(a, b);
    std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max());
    std::uniform_int_distribution<int> shift(0, 30), small(1, 5000);
    for (int i = 0; i < 20000; ++i) {
        // Shared factors: a common odd part and powers of two on either side.
        const std::int64_t f = small(rng) | 1;
        // The multiplication binds before the shift, so the whole product is shifted by 0 to 2
        // bits. 64 bits are ample: 2^31 * 5001 * 4 stays below 2^46.
        const std::int64_t a = (std::int64_t(any(rng)) >> shift(rng)) * f << (i % 3);
        // For even i the denominator carries the same odd factor f as the numerator, so the common
        // divisor is more than a power of two. For odd i it is a plain power of two. Every fifth
        // one is negative.
        const std::int64_t b = ((std::int64_t(1) << shift(rng)) * (i % 2 ? 1 : f)) * (i % 5 ? 1 : -1);
        // A numerator beyond int32 drops the pair, while a denominator beyond it is clamped, which
        // puts more pairs right at the limit.
        if (a >= std::numeric_limits<std::int32_t>::min() && a <= std::numeric_limits<std::int32_t>::max())
            cases.emplace_back(std::int32_t(a), std::int32_t(std::clamp<std::int64_t>(b, -2147483647, 2147483647)));
        // The | 1 keeps the denominator odd and therefore nonzero.
        cases.emplace_back(any(rng), any(rng) | 1);
    }
    for (const auto& [a, b] : cases) {
        if (b == 0)
            continue;
        // 64 bits are needed because -2147483648 has no opposite in 32: 3/-2147483648 becomes
        // -3/2147483648, which then fails the bound on de and is expected as a double.
        std::int64_t nu = a, de = b;
        const std::int64_t g = std::gcd(nu, de);
        nu /= g;
        de /= g;
        if (de < 0) {
            nu = -nu;
            de = -de;
        }
        const ratyp r(a, b);
        SCOPED_TRACE(std::to_string(a) + "/" + std::to_string(b));
        if (nu >= nu_min_int && nu <= nu_max_int && de <= nu_max_int)
            expectExact(r, std::int32_t(nu), std::int32_t(de));
        else
            expectFloat(r, double(nu) / double(de));
        // The same pair read as text must give the same result as the constructor, whether it ends
        // as a fraction or as a double.
        ratyp t;
        ASSERT_TRUE(t.from_text(std::to_string(a) + "/" + std::to_string(b)));
        EXPECT_EQ(t.to_text(), r.to_text());
    }
}

TEST(Ratyp, VeryLongTextsDoNotThrow)
{
    ratyp r;
    EXPECT_FALSE(r.from_text(std::string(100000, '9') + "x"));
    EXPECT_TRUE(r.from_text(std::string(5000, '0') + "5"));
    EXPECT_TRUE(r == 5);
    // The 1 stands at the 3001st decimal and the exponent moves it by 3000 places, which leaves
    // 0.1. Neither part alone fits the range of a double, so the text has to be evaluated as a
    // whole.
    EXPECT_TRUE(r.from_text("0." + std::string(3000, '0') + "1e3000"));
    EXPECT_EQ(r.to_double(), 0.1);
}

TEST(Ratyp, FloatingTextRoundTrips)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mant(-10.0, 10.0);
    std::uniform_int_distribution<int> ex(-300, 300);
    for (int i = 0; i < 5000; ++i) {
        const double x = std::ldexp(mant(rng), ex(rng));
        ratyp r;
        const std::string s = ratyp(x).to_text();
        ASSERT_TRUE(r.from_text(s)) << s;
        // to_double is used and not fl, because to_text writes a whole value such as 4635.0
        // without a point and that would read back exact.
        ASSERT_EQ(r.to_double(), x) << s;
        // Exponents are written with a capital E.
        ASSERT_EQ(s.find('e'), std::string::npos);
    }
}

// Reference: 64-bit exact fractions, with the same bounds deciding overflow.
struct Ref {
    std::int64_t nu, de;
};

// Euclid's loop leaves the greatest common divisor in a: for -6/8 the pair (a, b) runs 6,8 then
// 8,6 then 6,2 then 2,0, and the result is -3/4. A zero numerator gives a = de and so 0/1. de must
// not be 0. fits reports whether the reduced fraction lies in the bounds.
Ref reduce(__int128 nu, __int128 de, bool& fits)
{
    if (de < 0) {
        nu = -nu;
        de = -de;
    }
    __int128 a = nu < 0 ? -nu : nu, b = de;
    while (b != 0) {
        __int128 t = a % b;
        a = b;
        b = t;
    }
    nu /= a;
    de /= a;
    fits = nu >= nu_min_int && nu <= nu_max_int && de <= nu_max_int;
    // Narrowing loses nothing for the operands used here: their parts are at most 2^30, so the
    // products reach 2^60 and a sum of two 2^61.
    return {static_cast<std::int64_t>(nu), static_cast<std::int64_t>(de)};
}

TEST(Ratyp, RandomArithmeticAgainstReference)
{
    std::mt19937 rng(12345);
    auto draw = [&](int bits) {
        std::uniform_int_distribution<std::int32_t> d(-(1 << bits), (1 << bits));
        std::uniform_int_distribution<std::int32_t> e(1, 1 << bits);
        return ratyp(d(rng), e(rng));
    };
    int exactResults = 0;
    for (int i = 0; i < 20000; ++i) {
        // The sizes run from 3 to 30 bits, and 1 << 30 is the largest power of two an int32 holds.
        // Small sizes stay exact, large ones often overflow.
        const int bits = 3 + i % 28;
        const ratyp x = draw(bits), y = draw(bits);
        const int op = i % 4;
        // Division by zero throws, which has its own test, and reduce cannot take a zero
        // denominator.
        if (op == 3 && y.is_zero())
            continue;
        __int128 nu, de;
        switch (op) {
        case 0:
            nu = __int128(x.nu()) * y.de() + __int128(y.nu()) * x.de();
            de = __int128(x.de()) * y.de();
            break;
        case 1:
            nu = __int128(x.nu()) * y.de() - __int128(y.nu()) * x.de();
            de = __int128(x.de()) * y.de();
            break;
        case 2:
            nu = __int128(x.nu()) * y.nu();
            de = __int128(x.de()) * y.de();
            break;
        default:
            nu = __int128(x.nu()) * y.de();
            de = __int128(x.de()) * y.nu();
            break;
        }
        bool fits = false;
        const Ref ref = reduce(nu, de, fits);
        ratyp r = x;
        switch (op) {
        case 0: r += y; break;
        case 1: r -= y; break;
        case 2: r *= y; break;
        default: r /= y; break;
        }
        // The check runs one way. An exact result must fit and equal the reference, but a double
        // is accepted even if the reduced answer would fit, since a step on the way may have left
        // the bounds.
        if (r.isrational()) {
            ++exactResults;
            ASSERT_TRUE(fits);
            ASSERT_EQ(r.nu(), ref.nu) << x.to_text() << " op" << op << " " << y.to_text();
            ASSERT_EQ(r.de(), ref.de);
            ASSERT_GT(r.de(), 0);
            // Equal parts alone would already follow from the reference; this states the stored
            // form directly: lowest terms, with zero as 0/1.
            ASSERT_EQ(std::gcd(r.nu(), r.de()), 1);
        } else {
            // A floating result only where an exact step left the bounds.
            const double expect = double(ref.nu) / double(ref.de);
            // The tolerance is relative to the expected value; the added 1e-300 keeps it above
            // zero when that value is 0.
            ASSERT_NEAR(r.fl(), expect, std::abs(expect) * 1e-12 + 1e-300);
        }
        // Aliasing: x op x.
        ratyp s = x;
        // Here the right operand is the object being written, so a part stored too early would
        // spoil the rest of the sum. t adds a separate copy and shows what the result should be.
        s += s;
        ratyp t = x;
        t += ratyp(x);
        ASSERT_TRUE(s == t);
    }
    // Guards the test itself: if nearly everything turned into doubles, the loop would pass on the
    // loose check without testing exact arithmetic.
    EXPECT_GT(exactResults, 5000);
}

}  // namespace
}  // namespace zem
