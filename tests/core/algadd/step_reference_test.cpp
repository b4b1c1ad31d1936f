// The run against a direct recomputation: for every destination point, the
// sum over entries of p times the quantity at the source that entry reads.
// All weights are (a + bi)/2 with small integers a, b, so step n is exactly
// (X + Yi)/2^n with 64-bit integers X, Y: no fractions needed.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <tuple>

#include "algadd_fixture.h"
#include "core/app/algadd_run.h"

namespace zem {
namespace {

struct Gauss {
    std::int64_t re = 0;
    std::int64_t im = 0;
};

using Point = std::tuple<int, int, int>;  // k1, k2, l
using Row = std::map<Point, Gauss>;

struct Move {
    int a, b;  // p = (a + bi)/2
    int dk1, dk2, src, ldest;
};

std::int64_t g_t = 0;
std::int64_t clock_stub()
{
    return ++g_t;
}

// Pull form, independent of the engine's push: dest (k1, k2, l) collects
// from (k1 - dk1, k2 - dk2, src) for every move with ldest = l.
Row next_row(const Row& row, const std::vector<Move>& moves, int box)
{
    Row out;
    for (int l = 0; l < 3; ++l)
        for (int k1 = -box; k1 <= box; ++k1)
            for (int k2 = -box; k2 <= box; ++k2) {
                Gauss s;
                for (const Move& m : moves) {
                    if (m.ldest != l)
                        continue;
                    auto it = row.find({k1 - m.dk1, k2 - m.dk2, m.src});
                    if (it == row.end())
                        continue;
                    const Gauss& q = it->second;
                    s.re += m.a * q.re - m.b * q.im;
                    s.im += m.a * q.im + m.b * q.re;
                }
                if (s.re != 0 || s.im != 0)
                    out[{k1, k2, l}] = s;
            }
    return out;
}

// Whether the exact part equals x / 2^n.
::testing::AssertionResult matches(const ratyp& r, std::int64_t x, int n)
{
    if (!r.isrational())
        return ::testing::AssertionFailure() << "not exact: " << r.to_text();
    const std::int64_t scale = std::int64_t(1) << n;
    if (scale % r.de() != 0 || std::int64_t(r.nu()) * (scale / r.de()) != x)
        return ::testing::AssertionFailure() << r.to_text() << " != " << x << "/2^" << n;
    return ::testing::AssertionSuccess();
}

TEST(StepReference, TwentyStepsOfRandomTablesEqualTheDirectSums)
{
    std::mt19937 rng(20240611);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    constexpr int Steps = 20;
    for (int trial = 0; trial < 16; ++trial) {
        test::World w;
        std::vector<Move> moves;
        const int count = pick(2, 3);
        w.wb.aat.aa_reset_table(0);
        for (int i = 0; i < count; ++i) {
            Move m{0, 0, pick(-1, 1), pick(-1, 1), pick(0, 1), pick(0, 1)};
            // one of +-1, +-i (halved): keeps every numerator within 32 bits
            const int kind = pick(0, 3);
            m.a = kind == 0 ? 1 : kind == 1 ? -1 : 0;
            m.b = kind == 2 ? 1 : kind == 3 ? -1 : 0;
            moves.push_back(m);
            w.wb.aat.tables[0][i] = test::move(cotyp(ratyp(m.a, 2), ratyp(m.b, 2)), m.dk1, m.dk2, m.src, m.ldest);
        }
        Row row;
        for (int i = 0; i < 4; ++i) {
            Gauss g{pick(-3, 3), pick(-3, 3)};
            if (g.re == 0 && g.im == 0)
                g.re = 1;
            const Point p{pick(-2, 2), pick(-2, 2), pick(0, 1)};
            row[p] = g;
            w.map().set_point(test::key(0, std::get<0>(p), std::get<2>(p), std::get<1>(p)),
                              cotyp(ratyp(std::int32_t(g.re)), ratyp(std::int32_t(g.im))));
        }
        DoAlgadd(w.wb, 0, 0, "", Steps, clock_stub);
        ASSERT_TRUE(w.ui.messages.empty()) << w.ui.lastMessage();

        std::size_t expectedSize = row.size();
        for (int n = 1; n <= Steps; ++n) {
            row = next_row(row, moves, 2 + n);
            expectedSize += row.size();
            for (const auto& [p, g] : row) {
                const cotyp q = w.map().get_point(test::key(n, std::get<0>(p), std::get<2>(p), std::get<1>(p)));
                ASSERT_TRUE(matches(q.re(), g.re, n)) << "trial " << trial << " n " << n;
                ASSERT_TRUE(matches(q.im(), g.im, n)) << "trial " << trial << " n " << n;
            }
        }
        // Nothing beyond what the direct sums give (zeros never stored).
        EXPECT_EQ(w.map().size(), expectedSize) << "trial " << trial;
    }
}

}  // namespace
}  // namespace zem
