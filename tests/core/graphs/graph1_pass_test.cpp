// Graph1's two passes over the store against the plain loops, bit for bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/graphs/graph1.h"
#include "support/random_store.h"

namespace zem {
namespace {

using test::Bits;

// Result of the first pass. The extent is meaningful only while found is true.
struct Extent {
    bool found = false;
    std::int32_t xmin = 0;
    std::int32_t xmax = 0;
    std::vector<int> progress;
};

// Tests each point against each requested range with WithinRange, with no shortcuts. Both ranges
// feed one common extent, although each may take its x from a different coordinate.
Extent referenceExtent(const Lmap& map, const RangeTable& t, int rfirst, int rlast, int e)
{
    const int xaxis[2] = {t.ix1g, t.ix2g};
    Extent x;
    // The limits start reversed so that the first hit replaces both. Without a hit they stay that
    // way.
    x.xmin = std::numeric_limits<std::int32_t>::max();
    x.xmax = std::numeric_limits<std::int32_t>::min();
    int i = 0;
    for (auto it = map.begin(); it != map.end(); ++it) {
        for (int r = rfirst; r <= rlast; ++r) {
            if (!WithinRange(it->first, t, r))
                continue;
            x.xmin = std::min(x.xmin, it->first.coo[xaxis[r]]);
            x.xmax = std::max(x.xmax, it->first.coo[xaxis[r]]);
            x.found = true;
        }
        // Points are counted whether or not a range contains them, and a rest shorter than e is
        // not reported: 20 points with e = 9 give 9 and 18.
        if (++i % e == 0)
            x.progress.push_back(i);
    }
    return x;
}

struct Columns {
    std::array<G1Range, 2> range;
    std::vector<int> progress;
};

// Second pass over the same points, adding them into pixel columns. The additions follow map
// order, which matters because floating point sums depend on their order and the results are
// compared bit for bit.
void referenceColumns(const Lmap& map, const RangeTable& t, int rfirst, int rlast, int e, std::int32_t xmin, double ppi,
                      int h, Columns& out)
{
    const int xaxis[2] = {t.ix1g, t.ix2g};
    // One marker per column, shared by both ranges. The caller passes an xmin below the smallest
    // x, so real positions are positive and cannot equal -128.
    std::vector<double> first(G1Chainsize, -128.0);
    int i = 0;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const Lk& key = it->first;
        const cotyp& q = it->second;
        for (int r = rfirst; r <= rlast; ++r) {
            if (!WithinRange(key, t, r))
                continue;
            G1Range& rg = out.range[r];
            // Counted before the column test, so points that share a column but are not summed
            // still count.
            rg.cnt += 1;
            // The difference of two 32 bit coordinates can need 33 bits, so it is formed in 64
            // bits.
            const double f = double(std::int64_t(key.coo[xaxis[r]]) - xmin) * ppi;
            const int c = std::clamp(int(f), 0, h - 1);
            // The first position to reach a column claims it. With ppi = 0.25, offsets 4 and 5
            // become 1.0 and 1.25, both in column 1, and just the one met first is summed. Points
            // with exactly the same position still add up.
            if (first[c] == -128.0)
                first[c] = f;
            if (first[c] != f)
                continue;
            rg.curves[g1_qre].val[c] += q.qre();
            rg.curves[g1_qim].val[c] += q.qim();
            rg.curves[g1_qq].val[c] += q.qq().to_double();
            // The root is taken per point, so this is a sum of magnitudes and not the magnitude of
            // the sum.
            rg.curves[g1_qa].val[c] += std::sqrt(q.qq().to_double());
            rg.curves[g1_cntAt].val[c] += 1;
        }
        if (++i % e == 0)
            out.progress.push_back(i);
    }
}

// Goes through all G1Chainsize columns, so a write beyond the h columns in use shows up too.
void expectSameColumns(const Columns& want, const Columns& got, const std::string& what)
{
    EXPECT_EQ(got.progress, want.progress) << what;
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(got.range[r].cnt, want.range[r].cnt) << what << " range " << r;
        for (int k = 0; k < G1CurveCount; ++k) {
            const std::vector<double>& a = want.range[r].curves[k].val;
            const std::vector<double>& b = got.range[r].curves[k].val;
            for (int p = 0; p < G1Chainsize; ++p) {
                // A plain == would accept -0.0 for 0.0 and reject two equal NaNs. After the first
                // difference the break leaves just this curve, which keeps the output short.
                if (Bits(a[p]) != Bits(b[p])) {
                    ADD_FAILURE() << what << " range " << r << " curve " << k << " column " << p << ": " << b[p]
                                  << " instead of " << a[p];
                    break;
                }
            }
        }
    }
}

TEST(Graph1Pass, SameAsThePlainLoopsOnRandomStores)
{
    test::StoreRecipe mixed;
    test::StoreRecipe wide;  // more x values than pixels: columns are shared
    wide.steps = 12;
    wide.points = 6000;
    wide.k1span = 3000;
    wide.hugeFloating = 1;
    const test::StoreRecipe recipes[] = {mixed, wide};
    const int rangePairs[][2] = {{0, 0}, {1, 1}, {0, 1}};
    const int everies[] = {1, 9, 512, 10000};
    const int widths[] = {37, 600, G1Chainsize};
    // The fixed seed makes a failure repeatable. Stores and tables draw from one generator in
    // turn, so an added or moved draw changes all later data.
    std::mt19937 rng(1812);
    int tried = 0;
    int withPoints = 0;
    for (const test::StoreRecipe& recipe : recipes) {
        for (int store = 0; store < 3; ++store) {
            Lmap map;
            test::FillRandomStore(map, rng, recipe);
            ASSERT_GT(map.chunk_count(), 1u) << "the stores must span several chunks";
            // Every point in both ranges, x along k2 and l, two pixels: the
            // ranges share columns, and the first x met in one decides for both.
            RangeTable both = DefaultRangeTable();
            for (int r = 0; r < 2; ++r) {
                both.min(r).fill(RangeUnboundedMin);
                both.max(r).fill(RangeUnboundedMax);
            }
            both.ix1g = 2;
            both.ix2g = LkIndexL;
            std::vector<RangeTable> tables = {DefaultRangeTable(), both};
            for (int k = 0; k < 7; ++k)
                tables.push_back(test::RandomRangeTable(rng, recipe));
            for (std::size_t k = 0; k < tables.size(); ++k) {
                const RangeTable& t = tables[k];
                // Table 1 needs both ranges at once to test shared columns; the others rotate
                // through the pairs by store and table.
                const int* rr = k == 1 ? rangePairs[2] : rangePairs[(store + k) % 3];
                const int e = everies[(store + 2 * k) % 4];
                const std::string what = "store " + std::to_string(store) + " table " + std::to_string(k);
                ++tried;

                const Extent want = referenceExtent(map, t, rr[0], rr[1], e);
                Extent got;
                got.found = G1FindXExtent(
                    map, t, rr[0], rr[1], e, [&](int i) { got.progress.push_back(i); }, got.xmin, got.xmax);
                EXPECT_EQ(got.found, want.found) << what;
                EXPECT_EQ(got.progress, want.progress) << what;
                // Without a hit the limits are still reversed and no pixel scale can be formed
                // from them.
                if (!want.found)
                    continue;
                EXPECT_EQ(got.xmin, want.xmin) << what;
                EXPECT_EQ(got.xmax, want.xmax) << what;
                // Counted so that the test cannot pass by comparing empty results: 2 recipes, 3
                // stores and 9 tables make 54 tries, and more than 18 must contain points.
                ++withPoints;

                const int h = k == 1 ? 2 : widths[k % 3];
                // One step of margin on each side, so x from 0 to 8 spans 10 steps. The addition
                // to xmax is done in double and cannot overflow an integer.
                const std::int32_t xmin = want.xmin - 1;
                const double ppi = double(h) / (double(want.xmax) + 1 - xmin);
                Columns ref;
                referenceColumns(map, t, rr[0], rr[1], e, xmin, ppi, h, ref);
                Columns cols;
                G1SumColumns(
                    map, t, rr[0], rr[1], e, [&](int i) { cols.progress.push_back(i); }, xmin, ppi, h, cols.range);
                expectSameColumns(ref, cols, what);
            }
        }
    }
    // The tables must not all miss the points.
    EXPECT_GT(withPoints, tried / 3);
}

}  // namespace
}  // namespace zem
