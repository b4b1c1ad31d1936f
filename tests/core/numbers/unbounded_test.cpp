// The unbounded exact mode against GMP's rationals, and its agreement with
// the 32-bit mode wherever no 32-bit step leaves the bounds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/numbers/cotyp.h"
#include "core/numbers/ratyp.h"
#include "support/gauss_ref.h"
#include "support/random_store.h"

namespace zem {
namespace {

using test::ExactModeScope;
using test::exactOf;
using test::Gauss;
using test::qOf;

bool fitsBounds(const mpq_class& q)
{
    const mpz_class lo(nu_min_int), hi(nu_max_int);
    return q.get_num() >= lo && q.get_num() <= hi && q.get_den() <= hi;
}

// The form of an exact value: Small when it fits, Big otherwise, except
// the numerator 2147483647 that a 32-bit difference may end on (the bounds
// are not symmetric), which either form may hold.
void expectCanonical(const ratyp& x, const mpq_class& want)
{
    ASSERT_TRUE(x.isrational()) << x.to_text() << " want " << want.get_str();
    EXPECT_EQ(exactOf(x), want);
    if (fitsBounds(want)) {
        EXPECT_TRUE(x.is_small()) << want.get_str();
    } else if (want.get_num() != 2147483647 || want.get_den() > nu_max_int) {
        EXPECT_TRUE(x.is_big()) << want.get_str();
    }
    EXPECT_EQ(x.to_text(), want.get_str());
}

// x is the double nearest to q, ties to even (checked exactly against both
// neighbours).
void expectNearest(double x, const mpq_class& q)
{
    ASSERT_TRUE(std::isfinite(x)) << q.get_str();
    const mpq_class d = abs(mpq_class(x) - q);
    for (double n : {std::nextafter(x, HUGE_VAL), std::nextafter(x, -HUGE_VAL)}) {
        if (!std::isfinite(n))
            continue;
        const mpq_class dn = abs(mpq_class(n) - q);
        ASSERT_LE(d, dn) << q.get_str() << " gave " << x;
        if (d == dn) {
            // A tie: x has the even last bit.
            int e = 0;
            const double m = std::ldexp(std::frexp(x, &e), 53);
            EXPECT_EQ(std::fmod(m, 2.0), 0.0) << q.get_str();
        }
    }
}

struct Draw {
    std::mt19937 rng;
    explicit Draw(unsigned seed) : rng(seed) {}
    int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    std::pair<ratyp, mpq_class> small()
    {
        const int bits = range(1, 31);
        const std::int32_t lim = std::int32_t((std::int64_t(1) << bits) - 2);
        std::int32_t nu = std::uniform_int_distribution<std::int32_t>(-lim, lim)(rng);
        const std::int32_t de = std::uniform_int_distribution<std::int32_t>(1, std::max(1, lim))(rng);
        if (range(0, 5) == 0)
            nu = range(0, 1) ? nu_max_int : nu_min_int;
        return {ratyp(nu, de), qOf(nu, de)};
    }
};

// x op= y beside its GMP twin, for the operations 0 (+), 1 (-) and 2 (*).
void addSubMul(int op, ratyp& x, mpq_class& qx, const ratyp& y, const mpq_class& qy)
{
    switch (op) {
    case 0:
        x += y;
        qx += qy;
        break;
    case 1:
        x -= y;
        qx -= qy;
        break;
    default:
        x *= y;
        qx *= qy;
        break;
    }
}

TEST(Unbounded, LongChainsStayExactAgainstGmp)
{
    ExactModeScope mode(true);
    Draw g(2024);
    int big = 0, backToSmall = 0;
    for (int chain = 0; chain < 60; ++chain) {
        auto [x, qx] = g.small();
        for (int step = 0; step < 80; ++step) {
            auto [y, qy] = g.small();
            const bool wasBig = x.is_big();
            switch (const int op = g.range(0, 4)) {
            case 0:
            case 1:
            case 2: addSubMul(op, x, qx, y, qy); break;
            case 3:
                if (qy == 0)
                    continue;
                x /= y;
                qx /= qy;
                break;
            default:
                x = -x;
                qx = -qx;
                break;
            }
            ASSERT_NO_FATAL_FAILURE(expectCanonical(x, qx));
            ASSERT_NO_FATAL_FAILURE(expectNearest(x.to_double(), qx));
            big += x.is_big();
            backToSmall += wasBig && x.is_small();
            // Keep the chains within a few thousand bits.
            if (x.to_text().size() > 1500) {
                x = y;
                qx = qy;
            }
        }
    }
    EXPECT_GT(big, 1000);
    EXPECT_GT(backToSmall, 5);  // a big value that shrinks goes back to 32 bits
}

// A dyadic value m / 2^k with m of up to 400 bits, a sign and, as often, a
// run of low zero bits; k as often at the edges of a limb or of FLINT's
// inline integers as anywhere.
std::pair<ratyp, mpq_class> dyadic(Draw& g)
{
    static const int edges[] = {0, 1, 2, 31, 32, 61, 62, 63, 64, 65, 127, 128, 129, 192, 320};
    const int k = g.range(0, 1) ? edges[g.range(0, int(std::size(edges)) - 1)] : g.range(0, 400);
    mpz_class m = 0;
    const int bits = g.range(0, 400);
    for (int b = 0; b < bits; b += 31)
        m = m * 2147483648u + g.range(0, 2147483647);
    m >>= g.range(0, 30);
    if (g.range(0, 2) == 0)
        m <<= g.range(1, 130);
    if (g.range(0, 1))
        m = -m;
    mpq_class q(m, mpz_class(1) << k);
    q.canonicalize();
    ratyp x;
    EXPECT_TRUE(x.from_text(q.get_str())) << q.get_str();
    return {x, q};
}

// Dyadic sums and products (the walks') take shifts instead of gcds: every
// operation against GMP, with the results that cancel to zero or fall back
// into 32 bits, and operands with other denominators among them.
TEST(Unbounded, DyadicSumsAndProductsAgainstGmp)
{
    ExactModeScope mode(true);
    Draw g(4096);
    int zeros = 0, smalls = 0, bigs = 0;
    for (int chain = 0; chain < 300; ++chain) {
        auto [x, qx] = dyadic(g);
        for (int step = 0; step < 40; ++step) {
            auto [y, qy] = dyadic(g);
            auto [z, qz] = dyadic(g);
            if (g.range(0, 9) == 0) {
                // Not dyadic: the general steps.
                y *= ratyp(1, 3);
                qy /= 3;
            }
            switch (const int op = g.range(0, 6)) {
            case 0:
            case 1:
            case 2: addSubMul(op, x, qx, y, qy); break;
            case 3:
                x.add_product_exact(y, z, false);
                qx += qy * qz;
                break;
            case 4:
                x.add_product_exact(y, z, true);
                qx -= qy * qz;
                break;
            case 5: {
                // x - (x - small): back to 32 bits, or to 0/1.
                const auto [s, qs] = g.range(0, 3) ? g.small() : std::pair<ratyp, mpq_class>(ratyp(0), 0);
                ratyp d = x;
                d -= s;
                x -= d;
                qx = qs;
                break;
            }
            default: {
                // x + x * (-1) in place: exactly 0/1.
                ratyp w = x;
                w.add_product_exact(x, ratyp(-1), false);
                qx = 0;
                x = w;
                break;
            }
            }
            ASSERT_NO_FATAL_FAILURE(expectCanonical(x, qx));
            zeros += x.is_exact_zero();
            smalls += x.is_small() && !x.is_exact_zero();
            bigs += x.is_big();
            if (x.to_text().size() > 2500) {
                x = y;
                qx = qy;
            }
        }
    }
    EXPECT_GT(zeros, 100);
    EXPECT_GT(smalls, 200);
    EXPECT_GT(bigs, 3000);
}

TEST(Unbounded, BigOperandsCompareExactly)
{
    ExactModeScope mode(true);
    Draw g(77);
    for (int i = 0; i < 3000; ++i) {
        auto [a, qa] = g.small();
        auto [b, qb] = g.small();
        auto [c, qc] = g.small();
        ratyp x = a * b * c, y = b * c * a;  // the same value by another road
        mpq_class qx = qa * qb * qc;
        ASSERT_TRUE(x == y) << x.to_text() << " " << y.to_text();
        ratyp z = x;
        z += ratyp(1, 3);
        const mpq_class qz = qx + qOf(1, 3);
        EXPECT_EQ(x < z, qx < qz);
        EXPECT_EQ(z < x, qz < qx);
        EXPECT_FALSE(x == z);
        for (std::int32_t i : {0, 1, -1, 2147483647, -2147483647 - 1}) {
            EXPECT_EQ(x < i, qx < i) << x.to_text() << " < " << i;
            EXPECT_EQ(x == i, qx == i);
        }
    }
    // The int32 extremes are exact in this mode and equal their integers.
    const ratyp top(2147483647), bottom(-2147483647 - 1);
    EXPECT_TRUE(top.is_big());
    EXPECT_TRUE(top == 2147483647);
    EXPECT_TRUE(bottom == -2147483647 - 1);
    EXPECT_TRUE(ratyp(2147483646) + ratyp(1) == top);
    EXPECT_EQ(top.to_text(), "2147483647");
    EXPECT_TRUE(ratyp(1, -2147483647 - 1).is_big());
    EXPECT_EQ(ratyp(1, -2147483647 - 1).to_text(), "-1/2147483648");
}

// Where no step of the 32-bit mode leaves the bounds, both modes give the same bits.
TEST(Unbounded, EqualsThe32BitModeWhereThatStaysExact)
{
    Draw g(5);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        auto [x, qx] = g.small();
        auto [y, qy] = g.small();
        const cotyp a(x, g.small().first), b(y, g.range(0, 1) ? g.small().first : ratyp(0));
        const int op = g.range(0, 3);
        if (op == 3 && b.is_zero())
            continue;
        auto apply = [&](cotyp l) {
            switch (op) {
            case 0: return l += b;
            case 1: return l -= b;
            case 2: return l *= b;
            default: return l /= b;
            }
        };
        cotyp r32, rub;
        {
            ExactModeScope mode(false);
            r32 = apply(a);
        }
        {
            ExactModeScope mode(true);
            rub = apply(a);
        }
        ASSERT_FALSE(r32.is_big());
        if (r32.re().isrational() && r32.im().isrational()) {
            ++compared;
            ASSERT_EQ(test::Bits(r32), test::Bits(rub)) << a.to_text() << " op" << op << " " << b.to_text();
        } else {
            // The unbounded mode stays exact where the 32-bit one did not.
            EXPECT_TRUE(rub.re().isrational() && rub.im().isrational());
        }
    }
    EXPECT_GT(compared, 3000);
}

TEST(Unbounded, GaussianChainsAgainstGmp)
{
    ExactModeScope mode(true);
    Draw g(31);
    for (int chain = 0; chain < 40; ++chain) {
        cotyp x(1);
        Gauss gx{1, 0};
        for (int step = 0; step < 40; ++step) {
            auto [c, qc] = g.small();
            auto [d, qd] = g.small();
            const bool complex = g.range(0, 2) != 0;
            const cotyp y(c, complex ? d : ratyp(0));
            const Gauss gy{qc, complex ? qd : mpq_class(0)};
            if (y.is_zero())
                continue;
            // Contributions of a walk: mostly products and sums.
            switch (g.range(0, 3)) {
            case 0:
                x *= y;
                gx = gx * gy;
                break;
            case 1:
                x += y;
                gx = gx + gy;
                break;
            case 2:
                x -= y * y;
                gx = gx - gy * gy;
                break;
            default:
                x /= y;
                gx = gx / gy;
                break;
            }
            ASSERT_NO_FATAL_FAILURE(expectCanonical(x.re(), gx.re));
            ASSERT_NO_FATAL_FAILURE(expectCanonical(x.im(), gx.im));
            const Gauss q2{gx.re * gx.re + gx.im * gx.im, 0};
            ASSERT_NO_FATAL_FAILURE(expectCanonical(x.qq(), q2.re));
            if (x.to_text().size() > 3000) {
                x = cotyp(1);
                gx = Gauss{1, 0};
            }
        }
    }
}

TEST(Unbounded, FloatingOperandsStayFloating)
{
    ExactModeScope mode(true);
    const ratyp big = ratyp(1) / (ratyp(1 << 30) * ratyp(1 << 30) * ratyp(4));  // 2^-62
    ASSERT_TRUE(big.is_big());
    struct Case {
        const char* what;
        ratyp got;
        double want;
    };
    const double b = std::ldexp(1.0, -62);
    const Case cases[] = {
        {"big + fl", big + ratyp(0.5), b + 0.5},   {"fl + big", ratyp(0.5) + big, 0.5 + b},
        {"big * fl", big * ratyp(3.0), b * 3.0},   {"fl / big", ratyp(1.0) / big, 1.0 / b},
        {"big - fl", big - ratyp(0.25), b - 0.25},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.got.isrational()) << c.what;
        EXPECT_EQ(c.got.to_double(), c.want) << c.what;
    }
    // A floating text reads floating in either mode.
    ratyp r;
    ASSERT_TRUE(r.from_text("1e30"));
    EXPECT_FALSE(r.isrational());
}

TEST(Unbounded, LongFractionTextsInBothModes)
{
    const std::string twoTo100 = "1267650600228229401496703205376";
    struct Case {
        std::string text;
        mpq_class exact;
    };
    const std::vector<Case> cases = {
        {"1/" + twoTo100, mpq_class(1, 1) / mpq_class(mpz_class(twoTo100))},
        {"-" + twoTo100, -mpq_class(mpz_class(twoTo100))},
        {"+" + twoTo100 + "/3", mpq_class(mpz_class(twoTo100), 3)},
        {"6/-" + twoTo100, qOf(-3, 1) / mpq_class(mpz_class("633825300114114700748351602688"))},
        {twoTo100 + "/" + twoTo100, mpq_class(1)},
        {"2147483647", mpq_class(2147483647)},
        {"-2147483648/3", qOf(-2147483648L, 3)},
    };
    for (const Case& c : cases) {
        mpq_class want = c.exact;
        want.canonicalize();
        ratyp x;
        {
            ExactModeScope mode(true);
            ASSERT_TRUE(x.from_text(c.text)) << c.text;
            ASSERT_NO_FATAL_FAILURE(expectCanonical(x, want));
            // Written and read back in the same mode: the same value.
            ratyp y;
            ASSERT_TRUE(y.from_text(x.to_text()));
            EXPECT_TRUE(x == y);
        }
        ratyp f;
        {
            ExactModeScope mode(false);
            ASSERT_TRUE(f.from_text(c.text)) << c.text;
        }
        if (fitsBounds(want)) {
            ASSERT_NO_FATAL_FAILURE(expectCanonical(f, want));
        } else {
            EXPECT_FALSE(f.isrational()) << c.text;
            ASSERT_NO_FATAL_FAILURE(expectNearest(f.to_double(), want));
        }
        // The big value held as the 32-bit mode holds it.
        EXPECT_EQ(test::Bits(x.to_bounded()), test::Bits(f)) << c.text;
    }
    ExactModeScope mode(true);
    ratyp r;
    EXPECT_FALSE(r.from_text("1/" + std::string(40, '0')));
    EXPECT_FALSE(r.from_text(twoTo100 + "x"));
    EXPECT_FALSE(r.from_text(twoTo100 + "/"));
    EXPECT_FALSE(r.from_text("1/-" + twoTo100 + "-"));
}

TEST(Unbounded, DoublesAreNearestAtTheEdges)
{
    ExactModeScope mode(true);
    // Values at the subnormal end, near the largest double and beyond it,
    // and halfway cases: 2^-1074 * (odd + 1/2) and ties above 2^53.
    const mpz_class two(2);
    std::vector<mpq_class> values;
    mpz_class p1074, p1075, p60;
    mpz_pow_ui(p1074.get_mpz_t(), two.get_mpz_t(), 1074);
    mpz_pow_ui(p1075.get_mpz_t(), two.get_mpz_t(), 1075);
    mpz_pow_ui(p60.get_mpz_t(), two.get_mpz_t(), 60);
    values.push_back(mpq_class(mpz_class(1), p1074));
    values.push_back(mpq_class(mpz_class(3), p1075));      // a tie between subnormals 1 and 2
    values.push_back(mpq_class(mpz_class(5), p1075));      // a tie between 2 and 3
    values.push_back(mpq_class(mpz_class(1), p1075 * 3));  // below half the smallest: 0
    values.push_back(mpq_class(p60 + 1, 3));
    values.push_back(mpq_class(p60 + 128, 1));  // a tie at 2^60: to even
    values.push_back(mpq_class(p60 + 384, 1));  // a tie: up to even
    values.push_back(mpq_class(p60 * p60 * p60 + 1, p60 * 7 + 3));
    mpz_class p1023;
    mpz_pow_ui(p1023.get_mpz_t(), two.get_mpz_t(), 1023);
    values.push_back(mpq_class(p1023 * 3 - 1, 2));
    for (mpq_class v : values) {
        v.canonicalize();
        for (int sign : {1, -1}) {
            const mpq_class sv = v * sign;
            ratyp x;
            ASSERT_TRUE(x.from_text(sv.get_str())) << sv.get_str();
            const double d = x.to_double();
            if (abs(sv) < mpq_class(mpz_class(1), p1075)) {
                EXPECT_EQ(d, 0.0);
                continue;
            }
            ASSERT_NO_FATAL_FAILURE(expectNearest(d, sv));
        }
    }
    // Beyond the largest double: infinite as a double, still exact as a value.
    mpz_class p1024;
    mpz_pow_ui(p1024.get_mpz_t(), two.get_mpz_t(), 1024);
    ratyp huge;
    ASSERT_TRUE(huge.from_text(p1024.get_str()));
    EXPECT_TRUE(huge.is_big());
    EXPECT_EQ(huge.to_double(), HUGE_VAL);
    ExactModeScope bounded(false);
    EXPECT_FALSE(huge.from_text(p1024.get_str() + "/1"));  // no infinite value from a text
}

TEST(Unbounded, CopiesOwnTheirFractions)
{
    ExactModeScope mode(true);
    ratyp a = ratyp(1) / ratyp(3);
    for (int i = 0; i < 40; ++i)
        a *= ratyp(1, 3);
    ASSERT_TRUE(a.is_big());
    const std::string text = a.to_text();
    ratyp b = a;
    b += ratyp(1);
    EXPECT_EQ(a.to_text(), text);
    ratyp c;
    c = a;
    c = c;  // self-assignment keeps the value
    EXPECT_EQ(c.to_text(), text);
    ratyp d = std::move(c);
    EXPECT_EQ(d.to_text(), text);
    EXPECT_TRUE(c.isrational());  // moved-from: a valid value
    c = std::move(d);
    EXPECT_EQ(c.to_text(), text);
    std::vector<cotyp> many(1000, cotyp(a, b));
    many.insert(many.begin() + 3, cotyp(b, a));
    for (std::size_t i = 0; i < many.size(); ++i)
        ASSERT_EQ(many[i].re().to_text(), i == 3 ? b.to_text() : text);
    // Heap bytes count at least the limbs of the digits (a^100 has 6500
    // bits in its denominator); small values have none.
    EXPECT_GT(a.heap_bytes(), 0u);
    ratyp bigger = a;
    for (int i = 0; i < 99; ++i)
        bigger *= a;
    EXPECT_GE(bigger.heap_bytes(), 6500u / 8);
    EXPECT_LT(a.heap_bytes(), 6500u / 8);
    EXPECT_EQ(ratyp(1, 3).heap_bytes(), 0u);
    EXPECT_EQ(cotyp(ratyp(1, 3), ratyp(2)).heap_bytes(), 0u);
}

TEST(Unbounded, WidthLimitedTextShortensLongFractions)
{
    ExactModeScope mode(true);
    ratyp a(1);
    for (int i = 0; i < 20; ++i)
        a *= ratyp(1, 7);
    ASSERT_TRUE(a.is_big());
    EXPECT_EQ(a.to_text_w(6), double_to_text_g(a.to_double(), 6));
    const cotyp q(a, ratyp(1, 2));
    EXPECT_EQ(q.to_text_w(8), double_to_text_g(a.to_double(), 4) + "+1/2i");
    EXPECT_EQ(q.to_text(), a.to_text() + "+1/2i");
    cotyp back;
    ASSERT_TRUE(back.from_text(q.to_text()));
    EXPECT_TRUE(back == q);
}

}  // namespace
}  // namespace zem
