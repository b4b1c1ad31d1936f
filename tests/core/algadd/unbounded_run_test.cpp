// Algadd runs in the unbounded exact mode: the symmetric walk's binomial
// values, random tables against a plain exact reference, every thread count
// alike, and the 32-bit mode's bits wherever that mode stays exact.

#include <gtest/gtest.h>

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "algadd_fixture.h"
#include "core/algadd/algadd_step.h"
#include "core/algadd/step_engine.h"
#include "core/app/algadd_run.h"
#include "core/app/exact_mode.h"
#include "core/app/memory_control.h"
#include "support/gauss_ref.h"
#include "support/random_store.h"

namespace zem {
namespace {

using test::ExactModeScope;
using test::exactOf;
using test::frac;
using test::Gauss;
using test::key;
using test::move;

mpq_class binomialOver2Pow(unsigned n, unsigned k)
{
    mpz_class c, p;
    mpz_bin_uiui(c.get_mpz_t(), n, k);
    mpz_ui_pow_ui(p.get_mpz_t(), 2, n);
    mpq_class q(c, p);
    q.canonicalize();
    return q;
}

TEST(UnboundedRun, SymmetricWalkOf1000StepsIsBinomialExactly)
{
    ExactModeScope mode(true);
    test::World w;
    test::set_table(w.wb.aat, 0, {move(frac(1, 2), 1), move(frac(1, 2), -1)});
    w.map().set_point(key(0, 0), cotyp(1));
    w.wb.cpar.setkmi_1("MaxAllowedMemOccupationInKB", 2147483647);
    DoAlgadd(w.wb, 0, AlgaddDelAllButLast, "", 1000);
    ASSERT_EQ(w.map().size(), 1001u);  // k = -1000, -998, ..., 1000
    for (int k : {0, 2, -2, 10, -100, 500, 998, -1000, 1000}) {
        const cotyp q = w.map().get_point(key(1000, k));
        ASSERT_TRUE(q.re().isrational()) << k;
        EXPECT_TRUE(q.im().is_exact_zero());
        EXPECT_EQ(exactOf(q.re()), binomialOver2Pow(1000, unsigned(1000 + k) / 2)) << k;
    }
    EXPECT_EQ(w.map().get_point(key(1000, 1)), cotyp_zero);
    // Far past the 32-bit limit: the middle value has a 1000-bit denominator.
    EXPECT_TRUE(w.map().get_point(key(1000, 0)).re().is_big());
    EXPECT_EQ(w.map().get_point(key(1000, 1000)).re().to_text(), "1/" + mpz_class(mpz_class(1) << 1000).get_str());
}

// Points and tables of small random Gaussian rationals; steps of +1 only.
struct Walk {
    std::mt19937 rng;
    explicit Walk(unsigned seed) : rng(seed) {}
    int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    cotyp weight()
    {
        const int de = range(1, 9);
        int nu = range(-4, 4);
        if (nu == 0)
            nu = 1;
        return range(0, 2) ? cotyp(nu, de, 0, 1) : cotyp(nu, de, range(-3, 3), range(1, 5));
    }
    void table(AlgaddTables& aat)
    {
        aat.aa_reset_table(0);
        const int count = range(2, 6);
        for (int i = 0; i < count; ++i)
            aat.tables[0][i] = move(weight(), range(-2, 2), range(-1, 1), range(0, 1), range(0, 1));
    }
    void start(Lmap& map)
    {
        for (int i = 0; i < 6; ++i)
            map.set_point(key(0, range(-3, 3), range(0, 1), range(-1, 1)), weight());
    }
};

// The plain reference: the same steps on exact Gaussian rationals in an
// ordered map, every contribution added, zeros dropped at the end.
using RefKey = std::vector<std::int32_t>;
using RefMap = std::map<RefKey, Gauss>;

RefKey refKey(const Lk& k)
{
    return RefKey(k.coo.begin(), k.coo.end());
}

Gauss gaussOf(const cotyp& q)
{
    return {exactOf(q.re()), exactOf(q.im())};
}

void refStep(RefMap& store, const AlgaddTables& aat, std::int32_t n)
{
    RefMap next;
    for (const auto& [k, q] : store) {
        if (k[LkIndexN] != n)
            continue;
        for (int i = 0; i < aat.aa_used_entries(0); ++i) {
            const AlgaddEntry& e = aat.tables[0][i];
            if (e.p.is_zero() || e.coo[LkIndexL] != k[LkIndexL])
                continue;
            RefKey d = k;
            for (int j = 0; j < LkIndexL; ++j)
                d[j] += e.coo[j];
            d[LkIndexL] = e.ldest;
            Gauss& g = next[d];
            g = g + gaussOf(e.p) * q;
        }
    }
    for (auto& [k, q] : next)
        if (!(q == Gauss{}))
            store[k] = q;
}

std::string dump(const Lmap& map)
{
    std::ostringstream out;
    for (const auto& [k, q] : map) {
        for (int c : k.coo)
            out << c << ',';
        out << ' '
            << (q.re().is_big()     ? 'B'
                : q.re().is_small() ? 'S'
                                    : 'F')
            << q.re().to_text() << ' '
            << (q.im().is_big()     ? 'B'
                : q.im().is_small() ? 'S'
                                    : 'F')
            << q.im().to_text() << '\n';
    }
    return out.str();
}

TEST(UnboundedRun, RandomTablesAgainstExactReferenceAtEveryThreadCount)
{
    EngineRuntime runtime;
    ExactModeScope mode(true);
    for (unsigned seed = 1; seed <= 4; ++seed) {
        Walk g(seed);
        AlgaddTables aat;
        g.table(aat);
        Lmap start;
        g.start(start);
        const int steps = 36;

        RefMap ref;
        for (const auto& [k, q] : start)
            ref[refKey(k)] = gaussOf(q);
        for (int n = 0; n < steps; ++n)
            refStep(ref, aat, n);

        std::string first;
        for (int threads : {1, 2, 3, 8}) {
            Lmap store = start;
            for (int n = 0; n < steps; ++n) {
                Lmap next;
                algadd_step(runtime, store, aat, 0, aat.aa_used_entries(0), n, next, threads);
                for (const auto& [k, q] : next)
                    store.insert_hint(store.end(), k, q);
            }
            const std::string d = dump(store);
            if (threads == 1) {
                first = d;
                // Exactly the reference's points and values.
                ASSERT_EQ(store.size(), ref.size()) << "seed " << seed;
                bool big = false;
                for (const auto& [k, q] : store) {
                    auto r = ref.find(refKey(k));
                    ASSERT_NE(r, ref.end());
                    ASSERT_TRUE(gaussOf(q) == r->second) << "seed " << seed << " " << q.to_text();
                    big |= q.is_big();
                }
                EXPECT_TRUE(big) << "seed " << seed << ": the walk should leave 32 bits";
            } else {
                EXPECT_EQ(d, first) << threads << " threads, seed " << seed;
            }
        }
    }
}

// With floating weights among the exact ones, the engine's in-place exact
// sums must give what adding one contribution after the other gives.
TEST(UnboundedRun, EngineEqualsOneSourceAtATimeWithFloatingParts)
{
    EngineRuntime runtime;
    ExactModeScope mode(true);
    for (unsigned seed = 21; seed <= 24; ++seed) {
        Walk g(seed);
        AlgaddTables aat;
        g.table(aat);
        // Lattice 0 moves within itself and grows big fractions; entries 0
        // and 1 also send it into lattice 1, one with a floating weight, so
        // lattice 1 sums floating and exact contributions.
        for (int i = 0; i < aat.aa_used_entries(0); ++i) {
            aat.tables[0][i].coo[LkIndexL] = 0;
            aat.tables[0][i].ldest = i < 2 ? 1 : 0;
        }
        aat.tables[0][0].p = cotyp(ratyp(0.25), ratyp(1, 3));
        aat.tables[0][1].coo = aat.tables[0][0].coo;
        aat.tables[0][aat.aa_used_entries(0)] = move(g.weight(), 1, 0, 0, 0);
        aat.tables[0][aat.aa_used_entries(0)] = move(g.weight(), -1, 1, 0, 0);
        Lmap start;
        g.start(start);
        const int steps = 24;
        std::string want;
        {
            Lmap store = start;
            for (int n = 0; n < steps; ++n) {
                Lmap next;
                Lk first = Lk_min();
                first.coo[LkIndexN] = n;
                for (auto it = store.lower_bound(first); it != store.end(); ++it)
                    AddLpairToLmap_1(it->first, it->second, aat.aa_used_entries(0), 0, aat, next);
                for (const auto& [k, q] : next)
                    store.insert_hint(store.end(), k, q);
            }
            for (const auto& [k, q] : store)
                want += test::Bits(q) + "\n";
        }
        for (int threads : {1, 4}) {
            Lmap store = start;
            bool big = false;
            for (int n = 0; n < steps; ++n) {
                Lmap next;
                algadd_step(runtime, store, aat, 0, aat.aa_used_entries(0), n, next, threads);
                for (const auto& [k, q] : next) {
                    big |= q.is_big();
                    store.insert_hint(store.end(), k, q);
                }
            }
            std::string got;
            for (const auto& [k, q] : store)
                got += test::Bits(q) + "\n";
            EXPECT_EQ(got, want) << "seed " << seed << ", " << threads << " threads";
            EXPECT_TRUE(big);
        }
    }
}

// A walk that stays within 32 bits: both modes give the same store bit for bit.
TEST(UnboundedRun, Equals32BitModeWhileThatStaysExact)
{
    for (unsigned seed = 11; seed <= 16; ++seed) {
        std::string dumps[2];
        for (int m = 0; m < 2; ++m) {
            ExactModeScope mode(m == 1);
            Walk g(seed);
            test::World w;
            g.table(w.wb.aat);
            g.start(w.map());
            DoAlgadd(w.wb, 0, AlgaddPlain, "", 4);
            dumps[m] = dump(w.map());
            if (m == 0) {
                for (const auto& [k, q] : w.map())
                    ASSERT_TRUE(q.re().isrational() && q.im().isrational()) << "seed " << seed;
            }
        }
        EXPECT_EQ(dumps[0], dumps[1]) << "seed " << seed;
    }
}

TEST(UnboundedRun, SwitchingTo32BitTurnsBigValuesIntoDoubles)
{
    test::World w;
    SetExactMode(w.wb, ExactMode::Unbounded);
    test::set_table(w.wb.aat, 0, {move(frac(1, 3), 1), move(frac(2, 3), -1)});
    w.map().set_point(key(0, 0), cotyp(1));
    DoAlgadd(w.wb, 0, AlgaddPlain, "", 40);
    // A big weight typed in this mode, and a point below the smallest double.
    w.wb.aat.tables[1][0].p = cotyp(ratyp(1, 3) * ratyp(1, 1 << 30) * ratyp(1, 1 << 30));
    ratyp tiny(1);
    for (int i = 0; i < 40; ++i)
        tiny *= ratyp(1, 1 << 30);
    w.map().set_point(key(5, 99), cotyp(tiny));
    const std::string caption = w.ui.caption();
    EXPECT_NE(caption.find(ExactModeCaptionText()), std::string::npos);

    std::map<RefKey, cotyp> before;
    for (const auto& [k, q] : w.map())
        before[refKey(k)] = q;
    const std::size_t bigPoints =
        std::count_if(before.begin(), before.end(), [](auto& p) { return p.second.is_big(); });
    ASSERT_GT(bigPoints, 10u);

    const std::size_t converted = SetExactMode(w.wb, ExactMode::Bits32);
    EXPECT_EQ(converted, bigPoints + 1);
    EXPECT_EQ(exact_mode(), ExactMode::Bits32);
    EXPECT_EQ(w.map().size(), before.size() - 1);  // the tiny point became zero
    EXPECT_EQ(w.map().get_point(key(5, 99)), cotyp_zero);
    for (const auto& [k, q] : w.map()) {
        const cotyp& b = before[refKey(k)];
        EXPECT_FALSE(q.is_big());
        EXPECT_EQ(test::Bits(q), test::Bits(b.to_bounded()));
        if (b.is_big()) {
            EXPECT_EQ(q.re().fl(), b.re().to_double());
        }
    }
    EXPECT_FALSE(w.wb.aat.tables[1][0].p.is_big());
    EXPECT_EQ(w.wb.aat.tables[1][0].p.qre(), 1.0 / 3.0 / 1073741824.0 / 1073741824.0);
    EXPECT_EQ(w.ui.caption().find(" [unbounded"), std::string::npos);

    // Back to unbounded: the doubles stay doubles, nothing else changes.
    const std::string text = dump(w.map());
    EXPECT_EQ(SetExactMode(w.wb, ExactMode::Unbounded), 0u);
    EXPECT_EQ(dump(w.map()), text);
    SetExactMode(w.wb, ExactMode::Bits32);
}

TEST(UnboundedRun, MemoryEstimateCountsTheBigFractions)
{
    ExactModeScope mode(true);
    test::World w;
    test::set_table(w.wb.aat, 0, {move(frac(1, 3), 1), move(frac(2, 3), -1)});
    w.map().set_point(key(0, 0), cotyp(1));
    DoAlgadd(w.wb, 0, AlgaddPlain, "", 120);
    const double nominal = used_bytes(w.map());
    const double big = big_value_bytes(w.map());
    // Each of the later points holds two numbers of up to 190 bits.
    EXPECT_GT(big, double(w.map().size()) * 16);
    EXPECT_EQ(estimated_bytes(w.map()), nominal + big);
    {
        ExactModeScope bounded(false);
        EXPECT_EQ(estimated_bytes(w.map()), nominal);
    }
    // The memory control stops a run on the real size.
    test::World v;
    test::set_table(v.wb.aat, 0, {move(frac(1, 3), 1), move(frac(2, 3), -1)});
    v.map().set_point(key(0, 0), cotyp(1));
    const int limitKB = int((nominal + big / 2) / 1000);
    v.wb.cpar.setkmi_1("MaxAllowedMemOccupationInKB", limitKB);
    v.ui.answers.assign(8, MsgAnswer::Yes);
    DoAlgadd(v.wb, 0, AlgaddPlain, "", 120);
    std::int32_t last = 0;
    ASSERT_TRUE(nlast(v.map(), last));
    EXPECT_LT(last, 120);
    EXPECT_GE(estimated_bytes(v.map()), limitKB * 1000.0);
}

// The control's count of the big fractions is kept step by step in a plain
// run and counted anew after every step of a deletion mode, on the runtime's
// threads for maps of several chunks; it must be the store's own figure to
// the byte, on either side of a step: a limit just above the figure after
// step s lets step s through, one just below the figure after s+1 stops the
// run there.
TEST(UnboundedRun, MemoryControlCountsEveryBigFractionOnAnyNumberOfThreads)
{
    ExactModeScope mode(true);
    constexpr int Steps = 62;
    constexpr std::int32_t Cross = 55;  // rows of about 3000 points, several chunks
    const auto walk = [](test::World& w, int threads) {
        w.wb.runtime.setThreads(threads);
        test::set_table(w.wb.aat, 0,
                        {move(frac(1, 4), 1), move(frac(1, 4), -1), move(frac(1, 4), 0, 1), move(frac(1, 4), 0, -1)});
        w.map().set_point(key(0, 0), cotyp(1));
    };
    for (const int runMode : {int(AlgaddPlain), int(AlgaddDelOutsideSums1)}) {
        for (const int threads : {1, 4}) {
            // The store's figure after each step, one step a run.
            test::World ref;
            walk(ref, threads);
            std::vector<double> after(Steps + 1, estimated_bytes(ref.map()));
            for (int s = 1; s <= Steps; ++s) {
                DoAlgadd(ref.wb, 0, runMode, "", 1);
                after[s] = estimated_bytes(ref.map());
            }
            std::size_t bigPoints = 0;
            for (const auto& [k, q] : ref.map())
                bigPoints += q.is_big() ? 1 : 0;
            ASSERT_GT(bigPoints, 3000u);
            ASSERT_GE(ref.map().chunk_count(), 6u);  // counted on threads
            ASSERT_GT(after[Cross + 1] - after[Cross], 2000.0);
            for (const double limitKB : {std::ceil(after[Cross] / 1000), std::floor((after[Cross + 1] - 1) / 1000)}) {
                test::World w;
                walk(w, threads);
                w.wb.cpar.setkmi_1("MaxAllowedMemOccupationInKB", int(limitKB));
                w.ui.answers.assign(8, MsgAnswer::Yes);
                DoAlgadd(w.wb, 0, runMode, "", Steps);
                std::int32_t last = 0;
                ASSERT_TRUE(nlast(w.map(), last));
                EXPECT_EQ(last, Cross + 1) << "mode " << runMode << ", " << threads << " threads, limit " << limitKB << " KB";
            }
        }
    }
}

}  // namespace
}  // namespace zem
