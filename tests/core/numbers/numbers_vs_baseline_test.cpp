// The program's rationals against the plain baseline arithmetic (Euclid gcd,
// bounds tested by division): the same form, fraction or double, bit for bit.

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <random>

#include "baseline/baseline_engine.h"
#include "core/numbers/cotyp.h"

namespace zem {
namespace {

// The form is compared first, since a double that equals a fraction still counts as a mismatch.
// Doubles are compared by their bits because == would take 0.0 and -0.0 for the same value.
bool sameBits(const ratyp& r, const baseline::brat& b)
{
    if (r.isrational() != b.m_isrational)
        return false;
    if (r.isrational())
        return r.nu() == b.m_nu && r.de() == b.m_de;
    return std::bit_cast<std::uint64_t>(r.fl()) == std::bit_cast<std::uint64_t>(b.m_fl);
}

ratyp draw(std::mt19937& rng)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The values sit at or next to limits: 46341 is the smallest integer whose square passes the
    // int32 range, and 65535 and 1 << 16 stand on either side of 16 bits.
    const std::int32_t edges[] = {1,
                                  2,
                                  3,
                                  1 << 16,
                                  (1 << 30) + 1,
                                  nu_max_int,
                                  nu_max_int - 1,
                                  -nu_max_int,
                                  nu_min_int,
                                  nu_min_int + 1,
                                  1 << 30,
                                  46341,
                                  65535};
    auto value = [&]() -> std::int32_t {
        switch (pick(0, 4)) {
        // The index range 0 to 12 matches the 13 entries of edges, so the two must change
        // together.
        case 0: return edges[pick(0, 12)] * (pick(0, 1) ? 1 : -1);
        case 1: return pick(-8, 8);
        case 2: return 1 << pick(0, 30);  // powers of two: the walks' denominators
        // The width is drawn before the value, so small and large magnitudes are both frequent. A
        // single uniform draw over 30 bits would give almost nothing but large numbers.
        default: return pick(-(1 << pick(1, 30)), 1 << pick(1, 30));
        }
    };
    if (pick(0, 9) == 0)
        return ratyp(std::uniform_real_distribution<double>(-3, 3)(rng));
    // A zero denominator makes the constructor throw, so it is replaced by 1.
    std::int32_t de = value();
    if (de == 0)
        de = 1;
    return ratyp(value(), de);
}

// Zero parts are common in the store (real quantities, floating zeros after
// an overflow), and the product has shortcuts for them.
ratyp drawPart(std::mt19937& rng)
{
    // Of the twelve outcomes three give the exact zero, one 0.0 and one -0.0. The three zeros are
    // kept apart because their form and sign bit can change the bits of a result.
    switch (std::uniform_int_distribution<int>(0, 11)(rng)) {
    case 0:
    case 1:
    case 2: return ratyp(0);
    case 3: return ratyp(0.0);
    case 4: return ratyp(-0.0);
    default: return draw(rng);
    }
}

TEST(NumbersVsBaseline, RationalStepsGiveTheSameBits)
{
    std::mt19937 rng(2026);
    for (int i = 0; i < 300000; ++i) {
        // y may be x itself, which gives x + x, x - x and x * x. As 7 and 3 share no factor, these
        // cases reach all three operations chosen by i % 3. x is declared first because the
        // initializer of y reads it.
        const ratyp x = i % 5 == 0 ? drawPart(rng) : draw(rng), y = i % 7 == 0   ? x
                                                                    : i % 3 == 1 ? drawPart(rng)
                                                                                 : draw(rng);
        const baseline::brat bx(x), by(y);
        // Checking the converted operand first means that a later mismatch comes from the
        // operation or from y.
        ASSERT_TRUE(sameBits(x, bx));
        ratyp r = x;
        baseline::brat b = bx;
        switch (i % 3) {
        case 0:
            r += y;
            b += by;
            break;
        case 1:
            r -= y;
            b -= by;
            break;
        default:
            r *= y;
            b *= by;
            break;
        }
        ASSERT_TRUE(sameBits(r, b)) << x.to_text() << " op" << i % 3 << " " << y.to_text() << " = " << r.to_text();
    }
}

TEST(NumbersVsBaseline, SumsAtTheLargestInteger)
{
    // A difference may reach the largest int32 without counting as overflow.
    struct Case {
        ratyp x, y;
        bool minus;
    };
    // Taking nu_min_int, -2147483647, from 0 ends on 2147483647, whereas nu_max_int + 1 reaches
    // the same number as a sum. Both roads are listed because the bound applies to them
    // differently. The rows with denominators 2 and 3 do the same to a numerator over a larger
    // denominator.
    const Case cases[] = {
        {ratyp(0), ratyp(nu_min_int), true},       {ratyp(0), ratyp(nu_min_int, 2), true},
        {ratyp(-1), ratyp(nu_min_int), true},      {ratyp(1), ratyp(nu_min_int), true},
        {ratyp(nu_max_int), ratyp(1), false},      {ratyp(nu_min_int), ratyp(-1), false},
        {ratyp(1, 3), ratyp(nu_min_int, 3), true},
    };
    for (const Case& c : cases) {
        ratyp r = c.x;
        baseline::brat b(c.x);
        if (c.minus) {
            r -= c.y;
            b -= baseline::brat(c.y);
        } else {
            r += c.y;
            b += baseline::brat(c.y);
        }
        EXPECT_TRUE(sameBits(r, b)) << c.x.to_text() << (c.minus ? " - " : " + ") << c.y.to_text() << " = "
                                    << r.to_text();
    }
}

TEST(NumbersVsBaseline, ComplexProductAndSumGiveTheSameBits)
{
    std::mt19937 rng(77);
    for (int i = 0; i < 200000; ++i) {
        const cotyp p(drawPart(rng), drawPart(rng)), q(drawPart(rng), drawPart(rng));
        // The real and imaginary parts can differ in form, one exact and the other a double after
        // an overflow, so they are compared separately below.
        cotyp r = p * q;
        baseline::bco b(p);
        b *= baseline::bco(q);
        ASSERT_TRUE(sameBits(r.re(), b.re) && sameBits(r.im(), b.im)) << p.to_text() << " * " << q.to_text();
        // The sum starts from the product, so it meets larger parts and parts that are already
        // doubles. The copy is for the failure message, as += overwrites r.
        const cotyp before = r;
        r += p;
        b += baseline::bco(p);
        ASSERT_TRUE(sameBits(r.re(), b.re) && sameBits(r.im(), b.im))
            << before.to_text() << " + " << p.to_text() << " = " << r.to_text();
    }
}

}  // namespace
}  // namespace zem
