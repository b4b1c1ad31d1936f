#pragma once
// Inside the step engine: destination keys packed into a few 64-bit words
// by a layout of the coordinates that vary in a step.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/algadd/step_sources.h"

namespace zem::engine {
namespace {

// Most destinations of a step differ in a few coordinates only (k1, k2 of a
// walk). Those coordinates are packed, two to a 64-bit word in key order and
// biased so that unsigned order is signed order; the others are the same for
// every destination and are filled in from a template when a point is made.
inline constexpr std::uint32_t Bias = 0x80000000u;

struct Layout {
    std::vector<int> live;  // the coordinates that vary, in key order
    Lk base;                // the value of every other coordinate
};

// No initialiser: arrays of millions of them are filled right after allocation.
template <int W>
struct PKey {
    std::array<std::uint64_t, W> w;
};

template <int W>
inline bool operator<(const PKey<W>& a, const PKey<W>& b)
{
    for (int i = 0; i < W; ++i)
        if (a.w[i] != b.w[i])
            return a.w[i] < b.w[i];
    return false;
}

template <int W>
inline bool operator==(const PKey<W>& a, const PKey<W>& b)
{
    for (int i = 0; i < W; ++i)
        if (a.w[i] != b.w[i])
            return false;
    return true;
}

// Each 32-bit lane adds on its own and wraps around, as the coordinates do;
// adding an offset to a biased value is the same as biasing the sum.
template <int W>
inline PKey<W> laneAdd(const PKey<W>& a, const PKey<W>& b)
{
    PKey<W> r;
    for (int i = 0; i < W; ++i)
        r.w[i] = (((a.w[i] >> 32) + (b.w[i] >> 32)) << 32) | std::uint32_t(a.w[i] + b.w[i]);
    return r;
}

template <int W>
inline void setLane(PKey<W>& k, std::size_t lane, std::uint32_t v)
{
    k.w[lane / 2] |= std::uint64_t(v) << (lane % 2 ? 0 : 32);
}

template <int W>
inline std::uint32_t lane(const PKey<W>& k, std::size_t lane)
{
    return std::uint32_t(k.w[lane / 2] >> (lane % 2 ? 0 : 32));
}

// A source's lanes; the lattice lane is zero because the destination's l is
// the entry's ldest whatever the source's.
template <int W>
PKey<W> packSource(const Lk& k, const Layout& lay)
{
    PKey<W> p{};
    for (std::size_t i = 0; i < lay.live.size(); ++i) {
        const int j = lay.live[i];
        setLane(p, i, j == LkIndexL ? 0u : std::uint32_t(k.coo[std::size_t(j)]) ^ Bias);
    }
    return p;
}

template <int W>
PKey<W> packMove(const Move& m, const Layout& lay)
{
    PKey<W> p{};
    for (std::size_t i = 0; i < lay.live.size(); ++i) {
        const int j = lay.live[i];
        setLane(p, i, j == LkIndexL ? std::uint32_t(m.ldest) ^ Bias : std::uint32_t(m.offset[std::size_t(j)]));
    }
    return p;
}

// The coordinates of p into d, which holds the layout's base already.
template <int W>
inline void unpackLive(const PKey<W>& p, const Layout& lay, Lk& d)
{
    for (std::size_t i = 0; i < lay.live.size(); ++i)
        d.coo[std::size_t(lay.live[i])] = std::int32_t(lane(p, i) ^ Bias);
}

template <int W>
struct Item {
    PKey<W> key;
    cotyp::View q;      // a copy: the merge then reads items in order only; big parts stay the store's
    std::uint32_t pos;  // position in key order among all sources
};

// 64-bit words of a packed key.
inline std::size_t wordsOf(const Layout& lay)
{
    return (lay.live.size() + 1) / 2;
}

// f(std::integral_constant<int, W>) for the key width W that holds words.
template <class F>
void withWords(std::size_t words, F&& f)
{
    if (words <= 1)
        f(std::integral_constant<int, 1>{});
    else if (words <= 2)
        f(std::integral_constant<int, 2>{});
    else if (words <= 4)
        f(std::integral_constant<int, 4>{});
    else if (words <= 8)
        f(std::integral_constant<int, 8>{});
    else
        f(std::integral_constant<int, 16>{});
}

// The coordinates in which the destinations differ, from the groups' points
// and entries; every other one takes the single value all destinations share.
Layout makeLayout(const std::vector<Group>& groups, const std::vector<Move>& moves)
{
    Layout lay;
    for (int j = 0; j < MaxDimCount; ++j) {
        bool constant = true;
        bool have = false;
        std::int32_t value = 0;
        for (const Group& g : groups) {
            if (g.count == 0)
                continue;
            if (j != LkIndexL && g.diff[std::size_t(j)] != 0) {
                constant = false;
                break;
            }
            for (int mi : g.moves) {
                const Move& m = moves[std::size_t(mi)];
                const std::int32_t v = j == LkIndexL ? m.ldest
                                                     : std::int32_t(std::uint32_t(g.first.coo[std::size_t(j)]) +
                                                                    std::uint32_t(m.offset[std::size_t(j)]));
                if (have && v != value) {
                    constant = false;
                    break;
                }
                value = v;
                have = true;
            }
            if (!constant)
                break;
        }
        if (constant)
            lay.base.coo[std::size_t(j)] = value;
        else
            lay.live.push_back(j);
    }
    return lay;
}

// Segments guessLayout looks at, at most: each is two cache misses on the
// calling thread while the others wait.
inline constexpr std::size_t GuessSegments = 64;

// The layout that the first and last source of evenly spaced segments (the
// last one among them) show; it misses coordinates that vary only between them.
Layout guessLayout(const Group& g, const std::vector<Move>& moves, const std::vector<Segment>& segs)
{
    std::vector<Group> sample{g};
    Group& s = sample[0];
    s.count = 0;
    s.diff = {};
    const std::size_t picks = std::min(segs.size(), GuessSegments);
    for (std::size_t pick = 0; pick < picks; ++pick) {
        const Segment& sg = segs[picks == 1 ? 0 : pick * (segs.size() - 1) / (picks - 1)];
        if (sg.size == 0)
            continue;
        for (const Lk* k : {&sg.points[0].first, &sg.points[sg.size - 1].first}) {
            if (s.count++ == 0)
                s.first = *k;
            for (int j = 0; j < MaxDimCount; ++j)
                s.diff[std::size_t(j)] |= std::uint32_t(k->coo[std::size_t(j)] ^ s.first.coo[std::size_t(j)]);
        }
    }
    return makeLayout(sample, moves);
}

}  // namespace
}  // namespace zem::engine
