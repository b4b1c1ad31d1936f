// The complex product against its defining steps: whatever shortcut the
// product takes for zero parts or parts equal up to the sign, the result
// must be the one of the plain sequence of ratyp steps, to the bit, in both
// exactness modes, also where a step leaves the 32-bit bounds.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/numbers/cotyp.h"
#include "core/numbers/ratyp.h"
#include "support/gauss_ref.h"

namespace zem {
namespace {

// (a + b i)(c + d i) by the steps that define it, on separate values.
cotyp definingSteps(const ratyp& a, const ratyp& b, const ratyp& c, const ratyp& d)
{
    const ratyp bd = b * d;
    ratyp re = a * c;
    re -= bd;
    ratyp im = b * c;
    im += a * d;
    return cotyp(re, im);
}

bool sameBits(const ratyp& x, const ratyp& y)
{
    if (x.form() != y.form())
        return false;
    if (x.form() == ratyp::Float) {
        const double u = x.fl(), v = y.fl();
        return std::memcmp(&u, &v, sizeof u) == 0;
    }
    if (x.form() == ratyp::Small)
        return x.nu() == y.nu() && x.de() == y.de();
    return x.nu_text() == y.nu_text() && x.de_text() == y.de_text();
}

std::string shown(const ratyp& x)
{
    return std::to_string(int(x.form())) + ":" + x.to_text();
}

// Values that meet the shortcuts and the bounds: zeros, units, powers of
// two, numerators and denominators at the bounds, and the one numerator
// beyond them that a difference may end on.
std::vector<ratyp> samples()
{
    std::vector<ratyp> v = {ratyp(0),
                            ratyp(1),
                            ratyp(-1),
                            ratyp(1, 4),
                            ratyp(-1, 4),
                            ratyp(3, 4),
                            ratyp(-3, 8),
                            ratyp(1, 1 << 30),
                            ratyp(-1, 1 << 30),
                            ratyp(3, 1 << 29),
                            ratyp(1 << 30, 1),
                            ratyp(-(1 << 30), 1),
                            ratyp(nu_max_int),
                            ratyp(nu_min_int),
                            ratyp(nu_min_int, 1 << 30),
                            ratyp(nu_max_int, 3),
                            ratyp(2, nu_max_int),
                            ratyp(1, nu_max_int),
                            ratyp(-7, 46341),
                            ratyp(46341, 2),
                            ratyp(65536, 65537),
                            ratyp(0.25),
                            ratyp(-0.0)};
    ratyp beyond(0);
    beyond -= ratyp(nu_min_int);  // 2147483647, still exact
    v.push_back(beyond);
    ratyp beyondQuarter(0);
    beyondQuarter -= ratyp(nu_min_int, 4);  // 2147483647/4
    v.push_back(beyondQuarter);
    std::mt19937 rng(99);
    for (int i = 0; i < 40; ++i) {
        const std::int32_t nu = std::int32_t(rng() % 2001) - 1000;
        const std::int32_t de = std::int32_t(1u << (rng() % 31));
        v.emplace_back(nu, de > nu_max_int ? nu_max_int : de);
        v.emplace_back(std::int32_t(rng() >> 1) - (1 << 30), std::int32_t(rng() % 1000 + 1));
    }
    return v;
}

TEST(CotypProduct, EveryShortcutGivesTheDefiningSteps)
{
    const std::vector<ratyp> v = samples();
    std::mt19937 rng(5);
    for (const bool unbounded : {false, true}) {
        test::ExactModeScope mode(unbounded);
        std::size_t checked = 0;
        auto check = [&](const ratyp& a, const ratyp& b, const ratyp& c, const ratyp& d) {
            const cotyp want = definingSteps(a, b, c, d);
            const cotyp got = cotyp(a, b) * cotyp(c, d);
            ASSERT_TRUE(sameBits(got.re(), want.re()) && sameBits(got.im(), want.im()))
                << "(" << shown(a) << " + " << shown(b) << " i)(" << shown(c) << " + " << shown(d)
                << " i): " << shown(got.re()) << " " << shown(got.im()) << " instead of " << shown(want.re()) << " "
                << shown(want.im());
            ++checked;
        };
        for (const ratyp& a : v) {
            for (const ratyp& c : v) {
                // Parts equal up to the sign, and zero parts, on either side.
                for (const ratyp& d : {v[rng() % v.size()], v[rng() % v.size()]}) {
                    check(a, a, c, d);
                    check(a, -a, c, d);
                    check(a, ratyp(0), c, d);
                    check(ratyp(0), a, c, d);
                    check(a, d, c, ratyp(0));
                    check(a, d, ratyp(0), c);
                    check(c, d, a, a);
                    check(a, v[rng() % v.size()], c, d);
                }
            }
        }
        EXPECT_GT(checked, 100000u);
    }
}

// The step engine's direct sums: add_small on Small parts and add_float
// must give what the operator gives, or (add_small) refuse and change nothing.
TEST(CotypProduct, TheEngineSumsGiveTheOperatorSums)
{
    const std::vector<ratyp> v = samples();
    const double floats[] = {0.0, -0.0, 0.25, -3.5, 1e300, -1e-300, 2147483647.0};
    std::mt19937 rng(11);
    for (const bool unbounded : {false, true}) {
        test::ExactModeScope mode(unbounded);
        std::size_t refused = 0, summed = 0;
        for (const ratyp& r1 : v) {
            for (const ratyp& r2 : v) {
                const ratyp& i1 = v[rng() % v.size()];
                const ratyp& i2 = v[rng() % v.size()];
                for (const auto& [ar, ai, cr, ci] :
                     {std::array{r1, i1, r2, i2}, std::array{r1, r2, i1, i2}, std::array{r1, r2, ratyp(0), r1},
                      std::array{i1, r1, i2, ratyp(0)}}) {
                    const cotyp want = cotyp(ar, ai) + cotyp(cr, ci);
                    if (cr.is_small() && ci.is_small()) {
                        cotyp got(ar, ai);
                        bool zero = false;
                        if (got.add_small(ratyp::Frac{cr.nu(), cr.de()}, ratyp::Frac{ci.nu(), ci.de()}, zero)) {
                            ++summed;
                            EXPECT_EQ(zero, want.is_zero());
                        } else {
                            ++refused;
                            ASSERT_TRUE(sameBits(got.re(), ar) && sameBits(got.im(), ai))
                                << "a refused sum changed a part";
                            got += cotyp(cr, ci);
                        }
                        ASSERT_TRUE(sameBits(got.re(), want.re()) && sameBits(got.im(), want.im()))
                            << shown(ar) << " + " << shown(ai) << " i plus " << shown(cr) << " + " << shown(ci)
                            << " i: " << shown(got.re()) << " " << shown(got.im()) << " instead of " << shown(want.re())
                            << " " << shown(want.im());
                    }
                }
            }
            for (const double x : floats) {
                ratyp want = r1, got = r1;
                want += ratyp(x);
                got.add_float(x);
                ASSERT_TRUE(sameBits(got, want)) << shown(r1) << " + " << x << ": " << shown(got);
            }
        }
        EXPECT_GT(summed, 1000u);
        EXPECT_GT(refused, 100u);
    }
}

TEST(CotypProduct, AValueTimesItself)
{
    for (const char* text : {"3+2i", "1/3-5/7i", "2i", "-4", "1/4+1/4i", "0.5-2i"}) {
        cotyp z;
        ASSERT_TRUE(z.from_text(text));
        const cotyp want = definingSteps(z.re(), z.im(), z.re(), z.im());
        cotyp self = z;
        self *= self;
        EXPECT_TRUE(sameBits(self.re(), want.re()) && sameBits(self.im(), want.im()))
            << text << ": " << self.to_text() << " instead of " << want.to_text();
    }
}

}  // namespace
}  // namespace zem
