// The chunked lattice map against an ordered tree, over random operation
// sequences long enough to split, empty and drop many chunks.

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>

#include "core/lattice/lattice_map.h"

namespace zem {
namespace {

using Model = std::map<Lk, cotyp, LkLess>;

// Coordinates not set here stay zero, since a fresh Lk starts with all of them at zero. Two keys
// therefore differ only in n, k1 and l.
Lk key(int n, int k1, int l = 0)
{
    Lk k;
    k.coo[0] = n;
    k.coo[1] = k1;
    k.coo[LkIndexL] = l;
    return k;
}

// The sizes are compared first so that the forward walk cannot run past the end of the model.
// Counting the steps from begin to end checks the stored size against what the chunks really hold.
// An ASSERT leaves only this function, so the caller goes on after a failure.
void expectSame(const Lmap& map, const Model& model, const std::string& where)
{
    ASSERT_EQ(map.size(), model.size()) << where;
    ASSERT_EQ(std::size_t(std::distance(map.begin(), map.end())), model.size()) << where;
    auto m = model.begin();
    for (const auto& [k, q] : map) {
        ASSERT_TRUE(k == m->first && q == m->second) << where;
        ++m;
    }
    // Backwards as well.
    auto r = model.rbegin();
    for (auto it = map.rbegin(); it != map.rend(); ++it, ++r)
        ASSERT_TRUE(it->first == r->first) << where;
}

TEST(LatticeMapChunks, RandomOperationsAgreeWithATree)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        Lmap map;
        Model model;
        // Odd seeds spread the keys thinly and even seeds crowd them. With 800 there are 4 * 1601
        // * 2 = 12808 possible keys, so 20000 operations often hit a key that is already stored.
        const int span = seed % 2 ? 3000 : 800;
        auto randomKey = [&] { return key(pick(0, 3), pick(-span, span), pick(0, 1)); };
        for (int op = 0; op < 20000; ++op) {
            const int kind = pick(0, 99);
            const Lk k = randomKey();
            // The numerator is at least 1, so q is never zero and sums of such values never
            // cancel. This matters because the map drops zero values while the tree would keep
            // them.
            const cotyp q(pick(1, 9), pick(1, 5), 0, 1);
            if (kind < 30) {
                map.set_point(k, q);
                model[k] = q;
            } else if (kind < 40) {
                // An absent key must start from zero here, as the tree's operator[] does with a
                // default cotyp.
                map.access(k) += q;
                model[k] += q;
            } else if (kind < 55) {
                EXPECT_EQ(map.erase(k), model.erase(k));
            } else if (kind < 65) {
                // Ascending run through a hint, as bulk inserts do.
                auto hint = map.lower_bound(k);
                Lk a = k;
                for (int j = 0; j < pick(1, 700); ++j) {
                    // The run climbs by 1 or 2 in k1 while n and l stay fixed, so its keys
                    // strictly ascend. It may land on stored keys, whose values are then
                    // overwritten in both containers.
                    a.coo[1] += pick(1, 2);
                    // The returned iterator replaces the old hint, because an insert may
                    // invalidate iterators. Stepping past it points to where the next larger key
                    // belongs, unless a stored key lies between.
                    hint = map.insert_hint(hint, a, q);
                    ASSERT_TRUE(hint->first == a);
                    ++hint;
                    model[a] = q;
                }
            } else if (kind < 70) {
                // A hint that is wrong still inserts in the right place.
                auto hint = pick(0, 1) ? map.begin() : map.end();
                auto it = map.insert_hint(hint, k, q);
                ASSERT_TRUE(it->first == k && it->second == q);
                model[k] = q;
            } else if (kind < 78) {
                auto it = map.lower_bound(k);
                auto m = model.lower_bound(k);
                // Both iterators are at the end or neither is, so testing m alone is enough before
                // either is dereferenced.
                ASSERT_EQ(it == map.end(), m == model.end());
                if (m != model.end()) {
                    ASSERT_TRUE(it->first == m->first);
                    auto next = map.erase(it);
                    m = model.erase(m);
                    ASSERT_EQ(next == map.end(), m == model.end());
                    if (m != model.end()) {
                        ASSERT_TRUE(next->first == m->first);
                    }
                }
            } else if (kind < 82) {
                // A range of a few keys up to a few thousand.
                const Lk b = key(k.coo[0], k.coo[1] + pick(0, 2500), 1);
                // The upper key has l=1, the largest l drawn, and is never below k. From k = (2,
                // 10, 0) and a draw of 0, the range covers (2, 10, 0) and (2, 10, 1).
                auto lo = map.lower_bound(k), up = map.upper_bound(b);
                auto mlo = model.lower_bound(k), mup = model.upper_bound(b);
                auto next = map.erase(lo, up);
                auto mnext = model.erase(mlo, mup);
                ASSERT_EQ(next == map.end(), mnext == model.end());
                if (mnext != model.end()) {
                    ASSERT_TRUE(next->first == mnext->first);
                }
            } else if (kind < 84) {
                erase_rows(map, k.coo[0], k.coo[0]);
                // Overwriting n in the smallest and largest key gives the bounds of a single n,
                // which works because n is compared first.
                Lk a = Lk_min(), b = Lk_max();
                a.coo[0] = b.coo[0] = k.coo[0];
                model.erase(model.lower_bound(a), model.upper_bound(b));
            } else {
                auto it = map.upper_bound(k);
                auto m = model.upper_bound(k);
                ASSERT_EQ(it == map.end(), m == model.end());
                if (m != model.end()) {
                    ASSERT_TRUE(it->first == m->first);
                }
                const auto f = map.find(k);
                ASSERT_EQ(f == map.end(), model.count(k) == 0);
                // The count is tested before model[k], since operator[] would insert a missing key
                // and make the tree differ from the map.
                ASSERT_TRUE(map.get_point(k) == (model.count(k) ? model[k] : cotyp_zero));
            }
            // A full comparison walks every point, so it runs only on every 500th operation,
            // starting with the first.
            if (op % 500 == 0)
                expectSame(map, model, "seed " + std::to_string(seed) + " op " + std::to_string(op));
        }
        expectSame(map, model, "seed " + std::to_string(seed) + " end");
        const Lmap copy = map;
        expectSame(copy, model, "copy");
        Lmap other;
        // The other map starts empty, so after the swap it must hold all points and the source
        // none.
        other.swap(map);
        expectSame(other, model, "swap");
        EXPECT_TRUE(map.empty());
    }
}

}  // namespace
}  // namespace zem
