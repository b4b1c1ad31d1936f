// The fast step against the one-source-at-a-time step and against the plain
// baseline engine, over random small tables and stores.

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

#include "baseline/baseline_engine.h"
#include "core/algadd/algadd_step.h"
#include "core/algadd/algadd_tables.h"
#include "core/algadd/barriers.h"
#include "core/algadd/engine_runtime.h"
#include "core/algadd/step_engine.h"
#include "core/app/algadd_run.h"
#include "core/app/memory_control.h"
#include "core/app/workbench.h"
#include "core/base/cpu_count.h"
#include "core/lattice/lattice_map.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

// The ends of the coordinate range, from which a table's small steps wrap around.
constexpr std::int32_t I32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t I32Min = std::numeric_limits<std::int32_t>::min();

// Source of the random input. The same seed repeats the same draws within one build, which the run
// tests use to fill two workbenches alike; adding or reordering a draw changes the data of every
// seed.
struct Gen {
    explicit Gen(unsigned seed) : rng(seed) {}
    std::mt19937 rng;
    int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(int percent) { return range(1, 100) <= percent; }

    ratyp part()
    {
        // Seven draws in ten give a small fraction, the others an exact zero, a double or a
        // fraction with large terms, so exact and floating arithmetic meet in the same sums.
        switch (range(0, 9)) {
        case 0: return ratyp(0);
        case 1: return ratyp(std::uniform_real_distribution<double>(-2, 2)(rng));
        case 2: return ratyp(range(-(1 << 30), 1 << 30), range(1, 1 << 30));  // soon floating
        default: {
            // A numerator of 0 becomes 1, which leaves the exact zero to case 0.
            int nu = range(-6, 6);
            return ratyp(nu == 0 ? 1 : nu, range(1, 6));
        }
        }
    }
    // Never returns zero: if both parts come out zero, a positive fraction such as 1/3 takes their
    // place. A stored zero would stop a step with the underflow error that has its own test below.
    cotyp quantity()
    {
        cotyp q(part(), chance(40) ? part() : ratyp(0));
        return q.is_zero() ? cotyp(1, range(1, 4), 0, 1) : q;
    }
};

// Wide keys vary many coordinates, so that destinations differ in up to all of them.
enum class Keys { Small, Wrap, Wide };

// Draws that hit the same key fall on one point, so the store may end up with fewer than the given
// number of points.
void randomStore(Gen& g, Lmap& map, Keys keys, int points, int kspan)
{
    for (int i = 0; i < points; ++i) {
        Lk k;
        k.coo[0] = g.range(0, 2);
        if (keys == Keys::Wrap) {
            // randomTable moves k1 by up to 2 here, so I32Max - 1 plus 2 lands on I32Min, and
            // I32Min minus 1 on I32Max.
            const std::int32_t edge[] = {I32Max - 1, I32Max, I32Min, I32Min + 1, 0};
            k.coo[1] = edge[g.range(0, 4)];
            // Such a source is also read by the steps for n = 0, 1 and 2, because a step takes
            // everything from n to the end of the store. An entry with step offset 2 then wraps n
            // itself.
            k.coo[0] = g.chance(20) ? I32Max - 1 : k.coo[0];
        } else {
            k.coo[1] = g.range(-kspan, kspan);
        }
        k.coo[2] = g.range(-kspan, kspan);
        k.coo[3] = g.range(0, 1);
        if (keys == Keys::Wide) {
            // kspan = the last coordinate that varies, up to k30
            for (int j = 4; j <= kspan && j < LkIndexL; ++j)
                k.coo[j] = g.range(-1, 1) * (j % 5 == 0 ? I32Max : 1);
        }
        k.coo[LkIndexL] = g.range(0, 2);
        map.set_point(k, g.quantity());
    }
}

// Fills the table from entry 0 without gaps, so that aa_used_entries gives a usable count. Some
// weights are a floating zero, and those entries do not contribute.
void randomTable(Gen& g, AlgaddTables& aat, int t, Keys keys)
{
    aat.aa_reset_table(t);
    const int count = g.range(1, 12);
    for (int i = 0; i < count; ++i) {
        AlgaddEntry e = aat.default_entry;
        e.p = g.chance(10) ? cotyp(ratyp(0.0), ratyp(0.0)) : g.quantity();
        if (i > 0 && g.chance(25)) {
            // The negated weight of the previous entry onto the same destination.
            e = aat.tables[t][i - 1];
            // A source with both entries sends, say, 1/2 and -1/2 of its quantity to one place, so
            // destinations that cancel out are common and both steps must treat them alike.
            e.p = cotyp(0) - e.p;
        } else {
            // The usual offset 1 has four chances in seven; the others land in the source's own
            // step, two steps on or one step back.
            const int steps[] = {1, 1, 1, 1, 0, 2, -1};
            e.coo[0] = steps[g.range(0, 6)];
            e.coo[1] = keys == Keys::Wrap ? g.range(-2, 2) : g.range(-1, 1);
            e.coo[2] = g.range(-1, 1);
            e.coo[3] = g.range(0, 1);
            if (keys == Keys::Wide)
                e.coo[g.range(4, LkIndexL - 1)] = g.range(-1, 1);
            // The stores hold lattices 0 to 2, so an entry for lattice 3 finds no source.
            e.coo[LkIndexL] = g.range(0, 3);
            e.ldest = g.range(0, 2);
        }
        aat.tables[t][i] = e;
    }
}

// Key and every bit of both parts, one line per point.
std::string dump(const Lmap& map)
{
    std::ostringstream out;
    // Rationals and floating values print differently, so 1/1 and 0x1p+0 count as a difference.
    // Hexadecimal floating output loses no digits, so a deviation in the last bit shows too.
    auto part = [&](const ratyp& r) {
        if (r.isrational())
            out << r.nu() << '/' << r.de();
        else
            out << std::hexfloat << r.fl() << std::defaultfloat;
        out << ' ';
    };
    for (const auto& [k, q] : map) {
        // Zero coordinates are skipped to keep failure messages short. Each printed one carries
        // its index, so two different keys cannot give the same line.
        for (int i = 0; i < MaxDimCount; ++i)
            if (k.coo[i] != 0 || i == 0 || i == LkIndexL)
                out << i << ':' << k.coo[i] << ' ';
        out << "= ";
        part(q.re());
        part(q.im());
        out << '\n';
    }
    return out.str();
}

// The yardstick for the fast step: one source after another in key order, each through all its
// entries. It reads to the end of the store, so points of later steps are sources as well.
void sequentialStep(const Lmap& store, const AlgaddTables& aat, int t, int count, std::int32_t n, Lmap& out)
{
    // Lowest values everywhere but in n, so that lower_bound stops at the first point of step n
    // whatever its other coordinates are.
    Lk first = Lk_min();
    first.coo[0] = n;
    for (auto it = store.lower_bound(first); it != store.end(); ++it)
        AddLpairToLmap_1(it->first, it->second, count, t, aat, out);
}

TEST(StepEngine, MatchesOneSourceAtATime)
{
    // One runtime serves all these steps, so anything it keeps from one step is met by the next,
    // with other keys, tables and thread counts.
    EngineRuntime runtime;
    for (Keys keys : {Keys::Small, Keys::Wrap, Keys::Wide}) {
        for (unsigned seed = 1; seed <= 60; ++seed) {
            Gen g(seed);
            AlgaddTables aat;
            Lmap store;
            const int wideSpans[] = {4, 6, 9, 17, 30};
            // Some stores span several chunks, so that the sources are read in several pieces.
            const int points = seed % 4 == 0 ? g.range(1000, 3000) : g.range(1, 200);
            randomStore(g, store, keys, points, keys == Keys::Wide ? wideSpans[seed % 5] : g.range(1, 4));
            randomTable(g, aat, 3, keys);
            const int count = aat.aa_used_entries(3);
            for (std::int32_t n : {0, 1, 2}) {
                Lmap want;
                sequentialStep(store, aat, 3, count, n, want);
                // Floating addition depends on the order of the terms. To agree in every bit, the
                // contributions to a destination have to be added up as the sequential step does,
                // however the work is divided.
                for (int threads : {1, 2, 3, 8}) {
                    Lmap got;
                    algadd_step(runtime, store, aat, 3, count, n, got, threads);
                    ASSERT_EQ(dump(got), dump(want)) << "seed " << seed << " n " << n << " threads " << threads
                                                     << (keys == Keys::Wrap   ? " wrap"
                                                         : keys == Keys::Wide ? " wide"
                                                                              : "");
                }
            }
        }
    }
}

TEST(StepEngine, CoordinateConstantWithinEachPieceStillVaries)
{
    EngineRuntime runtime;
    // One chunk per k2 value: read in one piece per chunk, every piece sees
    // a single k2, yet the destinations differ in it.
    Lmap store;
    for (int c = 0; c < 4; ++c) {
        Lmap::Run run;
        for (int i = 0; i < int(Lmap::ChunkMax); ++i) {
            Lk k;
            // k1 goes on counting from one run to the next, so the appended runs are in ascending
            // key order.
            k.coo[1] = c * int(Lmap::ChunkMax) + i;
            k.coo[2] = 10 * c;
            run.emplace_back(k, cotyp(i % 7 + 1));
        }
        store.append_run(std::move(run));
    }
    // The case rests on each run having become a chunk of its own; were they laid out otherwise,
    // the comparison below could pass without testing it.
    ASSERT_EQ(store.chunk_count(), 4u);
    AlgaddTables aat;
    AlgaddEntry e = aat.default_entry;
    e.p = cotyp(1, 2, 0, 1);
    e.coo[0] = 1;
    e.coo[1] = 1;
    aat.tables[0][0] = e;
    Lmap want;
    sequentialStep(store, aat, 0, 1, 0, want);
    for (int threads : {1, 4}) {
        Lmap got;
        algadd_step(runtime, store, aat, 0, 1, 0, got, threads);
        EXPECT_EQ(dump(got), dump(want)) << threads << " threads";
    }
}

// A store of the given runs of keys, one chunk each; the quantities are small
// rationals that differ from point to point.
Lmap fromRuns(const std::vector<std::vector<Lk>>& runs)
{
    Lmap store;
    int i = 0;
    for (const std::vector<Lk>& keys : runs) {
        Lmap::Run run;
        for (const Lk& k : keys) {
            // The real part is always positive, so no source is zero. Point 0 gets 1, point 1 gets
            // 1 + i and point 4 gets 5/2.
            run.emplace_back(k, cotyp(i % 5 + 1, i % 3 + 1, i % 2, 1));
            ++i;
        }
        store.append_run(std::move(run));
    }
    return store;
}

// Entries of lattice 0 that move k1 and k2 by the given steps, weight 1/4 or (1+2i)/4.
void walkTable(AlgaddTables& aat, const std::vector<std::pair<int, int>>& steps)
{
    aat.aa_reset_table(0);
    // Only the first steps.size() entries are set here, and the tests pass that same number as the
    // count.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        AlgaddEntry e = aat.default_entry;
        e.p = i % 2 ? cotyp(1, 4, 1, 2) : cotyp(1, 4, 0, 1);
        e.coo[0] = 1;
        e.coo[1] = steps[i].first;
        e.coo[2] = steps[i].second;
        aat.tables[0][int(i)] = e;
    }
}

// Each case gives the chunks another pattern of coordinates, so that what a chunk's first and last
// source have in common may or may not hold for those between. The destinations must not depend on
// it.
TEST(StepEngine, OneLatticeWhateverTheFirstAndLastSourceOfEachChunkShow)
{
    EngineRuntime runtime;
    constexpr int Size = int(Lmap::ChunkMax);
    struct Case {
        const char* name;
        std::vector<std::vector<Lk>> runs;
        std::vector<std::pair<int, int>> steps;
    };
    std::vector<Case> cases;
    auto key = [](std::int32_t k1, std::int32_t k2) {
        Lk k;
        k.coo[1] = k1;
        k.coo[2] = k2;
        return k;
    };
    {
        // Within a chunk k1 is fixed and k2 runs from 0 to Size - 1, while the steps move both.
        Case c{"area", {}, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
        for (int r = 0; r < 3; ++r) {
            c.runs.emplace_back();
            for (int i = 0; i < Size; ++i)
                c.runs.back().push_back(key(r, i));
        }
        cases.push_back(c);
    }
    {
        // k3 and k5 vary inside the chunks only: more live coordinates than the sample shows.
        Case c{"inner coordinates", {}, {{1, 0}}};
        for (int r = 0; r < 3; ++r) {
            c.runs.emplace_back();
            for (int i = 0; i < Size; ++i) {
                Lk k = key(r * Size + i, 0);
                // The two end sources have k3 = k5 = 0 and those between have k3 = 1. k1 rises
                // with i, so the keys stay in order in spite of this.
                const bool edge = i == 0 || i == Size - 1;
                k.coo[3] = edge ? 0 : 1;
                k.coo[5] = edge ? 0 : i % 3;
                c.runs.back().push_back(k);
            }
        }
        cases.push_back(c);
    }
    {
        // Sources of lattice 2 among them, to which no entry applies.
        Case c{"another lattice", {}, {{1, 0}, {0, 1}}};
        for (int r = 0; r < 3; ++r) {
            c.runs.emplace_back();
            for (int i = 0; i < Size; ++i) {
                Lk k = key(r * Size + i, i % 4);
                // These sources must add nothing, yet they stand between sources of lattice 0 that
                // do contribute.
                k.coo[LkIndexL] = i % 7 == 3 ? 2 : 0;
                c.runs.back().push_back(k);
            }
        }
        cases.push_back(c);
    }
    {
        // The second run ends exactly at k1 = I32Max. Step 1 takes that source to I32Min, and step
        // 2 takes the last two to I32Min and I32Min + 1.
        Case c{"wrap-around", {}, {{1, 0}, {2, 1}}};
        for (int r = 0; r < 2; ++r) {
            c.runs.emplace_back();
            for (int i = 0; i < Size; ++i)
                c.runs.back().push_back(key(I32Max - 2 * Size + r * Size + i + 1, i % 3));
        }
        cases.push_back(c);
    }
    {
        // A walk's diamond: its first and last point agree in k2.
        Case c{"diamond", {{}}, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
        // Loops in ascending k1, then k2, which is key order. The first point is (-6, 0) and the
        // last (6, 0), though k2 reaches from -6 to 6 between them.
        for (int k1 = -6; k1 <= 6; ++k1)
            for (int k2 = -6; k2 <= 6; ++k2)
                if (std::abs(k1) + std::abs(k2) <= 6 && (k1 + k2) % 2 == 0)
                    c.runs[0].push_back(key(k1, k2));
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        const Lmap store = fromRuns(c.runs);
        AlgaddTables aat;
        walkTable(aat, c.steps);
        const int count = int(c.steps.size());
        Lmap want;
        sequentialStep(store, aat, 0, count, 0, want);
        // Without this, two empty results would compare equal and the case would show nothing.
        ASSERT_GT(want.size(), 0u) << c.name;
        for (int threads : {1, 2, 5}) {
            Lmap got;
            algadd_step(runtime, store, aat, 0, count, 0, got, threads);
            EXPECT_EQ(dump(got), dump(want)) << c.name << ", " << threads << " threads";
        }
    }
}

TEST(StepEngine, AutomaticThreadsOnALargeStep)
{
    EngineRuntime runtime;
    // Large enough to be split by the automatic choice as well.
    Gen g(7);
    AlgaddTables aat;
    Lmap store;
    // With a span of 60 there are over 260000 possible keys, so most of the 40000 draws become
    // separate points.
    randomStore(g, store, Keys::Small, 40000, 60);
    randomTable(g, aat, 0, Keys::Small);
    const int count = aat.aa_used_entries(0);
    Lmap want, got;
    sequentialStep(store, aat, 0, count, 0, want);
    runtime.setThreads(5);
    // No thread count is passed, so the step picks its own, with 5 set as the runtime's number.
    algadd_step(runtime, store, aat, 0, count, 0, got);
    EXPECT_EQ(dump(got), dump(want));
}

TEST(StepEngine, NeighbouringChunksOfANewStepNeverFitInOne)
{
    // Every merge range ends in a short run, and neighbouring short runs are
    // joined: the new step equals the sequential one, and no two neighbouring
    // chunks of it could have been one.
    EngineRuntime runtime;
    struct Case {
        int radius;   // of the walk's diamond of sources
        int threads;  // 0: the automatic choice on 15 threads
    };
    const Case cases[] = {{3, 2}, {20, 2}, {20, 15}, {60, 3}, {60, 15}, {90, 0}};
    for (const Case& c : cases) {
        Lmap store;
        int i = 0;
        for (int k1 = -c.radius; k1 <= c.radius; ++k1) {
            for (int k2 = -c.radius; k2 <= c.radius; ++k2) {
                // Keeps the cells a walk of that many steps can reach, those where k1 + k2 has the
                // radius's parity. That makes (radius + 1) squared sources: 16 for radius 3 and
                // 8281 for radius 90.
                if (std::abs(k1) + std::abs(k2) > c.radius || (k1 + k2 + c.radius) % 2 != 0)
                    continue;
                Lk k;
                k.coo[1] = k1;
                k.coo[2] = k2;
                store.set_point(k, cotyp(i % 5 + 1, i % 3 + 1, 0, 1));
                ++i;
            }
        }
        AlgaddTables aat;
        walkTable(aat, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}});
        Lmap want, got;
        sequentialStep(store, aat, 0, 4, 0, want);
        // Matters for the case with 0 threads; the others pass their own number to the step.
        runtime.setThreads(15);
        algadd_step(runtime, store, aat, 0, 4, 0, got, c.threads);
        EXPECT_EQ(dump(got), dump(want)) << "radius " << c.radius << ", threads " << c.threads;
        // Two neighbours with at most ChunkMax points together would have fitted in one chunk. A
        // result of a single chunk passes without a comparison.
        for (std::size_t ch = 1; ch < got.chunk_count(); ++ch)
            EXPECT_GT(got.chunk_size(ch - 1) + got.chunk_size(ch), Lmap::ChunkMax)
                << "radius " << c.radius << ", threads " << c.threads << ", chunk " << ch;
    }
}

TEST(StepEngine, TheLayoutOfTheStepBeforeIsOnlyAGuess)
{
    // A step of the same table right after another one starts from that
    // step's layout; where its own sources vary in other coordinates, the
    // result is still the sequential step's.
    auto diamond = [](std::int32_t n, int radius, bool k3) {
        std::vector<Lk> keys;
        for (int k1 = -radius; k1 <= radius; ++k1) {
            for (int k2 = -radius; k2 <= radius; ++k2) {
                if (std::abs(k1) + std::abs(k2) > radius || (k1 + k2 + radius) % 2 != 0)
                    continue;
                Lk k;
                k.coo[0] = n;
                k.coo[1] = k1;
                k.coo[2] = k2;
                k.coo[3] = k3 && k1 > 0 ? 7 : 0;  // k3 too, inside the diamond only
                keys.push_back(k);
            }
        }
        return std::vector<std::vector<Lk>>{keys};
    };
    struct Case {
        const char* name;
        std::vector<std::vector<Lk>> before;  // the sources of step n - 1
        std::vector<std::vector<Lk>> now;     // those of step n
    };
    const Case cases[] = {
        {"the same coordinates", diamond(4, 12, false), diamond(5, 13, false)},
        {"one more coordinate", diamond(4, 12, false), diamond(5, 13, true)},
        {"fewer coordinates", diamond(4, 12, true), diamond(5, 0, false)},
    };
    AlgaddTables aat;
    walkTable(aat, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}});
    for (const Case& c : cases) {
        for (int threads : {1, 3}) {
            // A new runtime for each run, so that the step before is the one made here and not one
            // of an earlier case.
            EngineRuntime runtime;
            Lmap first;
            // The result of this step is not used as input. It is there to leave its layout in the
            // runtime, while the sources of step 5 are built separately and may vary in other
            // coordinates.
            algadd_step(runtime, fromRuns(c.before), aat, 0, 4, 4, first, threads);
            ASSERT_GT(first.size(), 0u) << c.name;
            const Lmap store = fromRuns(c.now);
            Lmap want, got;
            sequentialStep(store, aat, 0, 4, 5, want);
            // With radius 0 there is a single source, so no coordinate varies among the sources,
            // whereas the step before saw k1, k2 and k3 vary.
            algadd_step(runtime, store, aat, 0, 4, 5, got, threads);
            EXPECT_EQ(dump(got), dump(want)) << c.name << ", " << threads << " threads";
        }
    }
}

TEST(StepEngine, ZeroSourceQuantityIsTheUnderflowError)
{
    EngineRuntime runtime;
    AlgaddTables aat;
    aat.tables[0][0].p = cotyp(1);
    Lmap store;
    Lk k;
    store.set_point(k, cotyp(1));
    k.coo[1] = 1;
    // The zero is written through access into a point that already exists, which gives the store a
    // source with a vanished quantity.
    store.access(k) = cotyp(ratyp(0.0), ratyp(0));
    Lmap out;
    try {
        // The fast step must report this with the same text as AddLpairToLmap_1, and the exception
        // has to arrive in the calling thread even with 2 threads.
        algadd_step(runtime, store, aat, 0, 1, 0, out, 2);
        FAIL() << "no error";
    } catch (const w_exception& e) {
        EXPECT_STREQ(e.what(), "AddLpairToLmap_1: add of zero quantity,\nprobably underflow");
    }
}

// Floating-point exception flags belong to a thread, so an overflow in a worker is invisible to
// the caller unless the engine carries the flag over. Here 1e300 times 1e300 exceeds the range of
// a double, while the other 63 products are just 1e300.
TEST(StepEngine, FloatingOverflowOfAWorkerReachesTheCaller)
{
    EngineRuntime runtime;
    AlgaddTables aat;
    AlgaddEntry e = aat.default_entry;
    e.p = cotyp(ratyp(1e300), ratyp(0));
    aat.tables[0][0] = e;
    Lmap store;
    for (int i = 0; i < 64; ++i) {
        Lk k;
        k.coo[1] = i;
        // Only the last point overflows, so only the last range sees it.
        store.set_point(k, i == 63 ? cotyp(ratyp(1e300), ratyp(0)) : cotyp(1));
    }
    // Cleared first so that a flag left from earlier work cannot pass for this overflow, and again
    // at the end so that later tests do not find it.
    std::feclearexcept(FE_ALL_EXCEPT);
    Lmap out;
    algadd_step(runtime, store, aat, 0, 1, 0, out, 4);
    EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(StepEngine, ThreadCountFromOverrideEnvironmentOrCores)
{
    setenv("ZEM_THREADS", "3", 1);
    EngineRuntime three(EngineRuntime::Settings::fromEnvironment());
    EXPECT_EQ(three.threads(), 3);
    setenv("ZEM_THREADS", "4", 1);
    EXPECT_EQ(three.threads(), 3);  // the environment is read when the runtime is made
    three.setThreads(6);
    EXPECT_EQ(three.threads(), 6);
    // Zero takes the override away. The count falls back to the 3 read at construction, not to the
    // 4 that the environment holds by now.
    three.setThreads(0);
    EXPECT_EQ(three.threads(), 3);
    // A value that is not a number counts as none, and the usable processors decide.
    setenv("ZEM_THREADS", "x", 1);
    EXPECT_EQ(EngineRuntime(EngineRuntime::Settings::fromEnvironment()).threads(), usable_cpu_count());
    // The environment belongs to the whole process, so the variable is removed before other
    // runtimes are made.
    unsetenv("ZEM_THREADS");
    // Each runtime keeps its own count.
    EngineRuntime other;
    other.setThreads(2);
    EXPECT_EQ(three.threads(), 3);
    EXPECT_EQ(other.threads(), 2);
    EXPECT_EQ(EngineRuntime().threads(), usable_cpu_count());
}

// The run as it was made before the fast step: one source at a time.
void referenceRun(Workbench& wb, int t, int mode, int steps)
{
    Lmap& store = wb.store.map;
    std::int32_t n0 = 0;
    // n0 becomes the last step present in the store, where the run goes on. A failed ASSERT leaves
    // just this helper, not the test that called it.
    ASSERT_TRUE(nlast(store, n0));
    const Obarr obarr = make_obarr(wb.cpar);
    const int count = aa_used_entries_on_demand(wb.aat, wb.cpar, t);
    MemControl mc = make_mem_control(wb.cpar, mode);
    for (std::int32_t n = n0; n < n0 + steps; ++n) {
        // The new step is built in a map of its own, so the store does not change while it is read
        // and the barriers see nothing but new points.
        Lmap fresh;
        sequentialStep(store, wb.aat, t, count, n, fresh);
        apply_barriers(obarr, fresh, n);
        // A point already in the store keeps its quantity; the new one for the same key is
        // dropped. Barriers come before this, so absorbed quantities enter the store at their
        // final place.
        for (const auto& [k, q] : fresh)
            if (store.find(k) == store.end())
                store.set_point(k, q);
        // The control may end the run early, before the threshold is updated.
        if (after_step_control(wb, mc, t, n, {}))
            break;
        update_display_threshold(mc);
    }
}

struct RunCase {
    int mode;
    bool barriers;
    int points;
};

TEST(StepEngine, RunEqualsReferenceRunInEveryMode)
{
    // The small stores have a k span of 3, which allows 3 * 7 * 7 * 2 * 3 = 882 keys. The 1500
    // points of mode 3 would not fit, hence the span of 12 chosen for them below.
    const RunCase cases[] = {{0, false, 150}, {0, true, 150},   {1, false, 150},
                             {2, true, 150},  {3, false, 1500}, {3, true, 1500}};
    for (const RunCase& c : cases) {
        for (unsigned seed = 1; seed <= 25; ++seed) {
            test::ScriptedUi ui1, ui2;
            Workbench a(ui1), b(ui2);
            for (Workbench* wb : {&a, &b}) {
                // Made anew for each workbench, so that both receive the same store, table and
                // barrier position. One generator shared by the two would give them different
                // data.
                Gen g(seed);
                randomStore(g, wb->store.map, Keys::Small, c.points, c.points > 1000 ? 12 : 3);
                randomTable(g, wb->aat, 1, Keys::Small);
                wb->cpar.setkmi_1("Algadd_TM_DelSmallestAfterKB", 100);
                wb->cpar.setkmi_1("DelSmallPercent_Default", 30);
                if (c.barriers) {
                    wb->cpar.setkmi_1("Obarr0_ldest1", 1);
                    wb->cpar.setkmi_1("Obarr1_ldest2", 2);
                    wb->cpar.setkmi_1("Obarr1_k1", g.range(-1, 1));
                    wb->cpar.setkmi_1("Obarr1_k1_of_add_ldest2", 0);
                    wb->cpar.setkmi_1("Obarr1_multp_ldest2", 50);
                }
                RangeTable& r = wb->s1.current();
                r.r1min[1] = -1;
                r.r1max[1] = 1;
                r.r1max[0] = RangeUnboundedMax;
                r.r1max[LkIndexL] = 1;
            }
            DoAlgadd(a, 1, c.mode, "", 4);
            referenceRun(b, 1, c.mode, 4);
            // The messages are compared as well, so the fast run must also tell the user the same
            // things in the same order.
            ASSERT_EQ(ui1.messageTexts(), ui2.messageTexts()) << "seed " << seed << " mode " << c.mode;
            ASSERT_EQ(dump(a.store.map), dump(b.store.map)) << "seed " << seed << " mode " << c.mode;
        }
    }
}

TEST(StepEngine, RunEqualsTheBaselineEngine)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        test::ScriptedUi ui;
        Workbench wb(ui);
        Gen g(seed);
        randomStore(g, wb.store.map, Keys::Small, g.range(1, 300), 3);
        randomTable(g, wb.aat, 2, Keys::Small);
        // Copied before DoAlgadd, which adds its steps to the workbench's own store. Both engines
        // have to start from the same points and the same last step n0.
        baseline::BMap base = baseline::FromLmap(wb.store.map);
        std::int32_t n0 = 0;
        nlast(wb.store.map, n0);
        baseline::RunStepsFrom(base, wb.aat, 2, n0, 5);
        DoAlgadd(wb, 2, 0, "", 5);
        // The digest compares the contents; the size separately shows whether a difference is one
        // of missing or extra points.
        EXPECT_EQ(baseline::Digest(wb.store.map), baseline::Digest(base)) << "seed " << seed;
        EXPECT_EQ(wb.store.map.size(), base.size()) << "seed " << seed;
    }
}

}  // namespace
}  // namespace zem
