#pragma once
// Inside the step engine: the first pass over the sources, which finds the
// bounds of every group and, where it can, packs the sources on the way.

#include <array>
#include <cstdint>

#include "core/algadd/step_arrays.h"
#include "core/algadd/step_keys.h"
#include "core/algadd/step_sources.h"

namespace zem::engine {
namespace {

// The first pass over one piece. The findings of the current group are held
// in a local until the group changes, so the loop touches no shared memory.
// With packed, the sources are also packed by a guessed layout into the
// array of all sources, which saves the second pass when the guess holds.
template <int W>
void scanPiece(const std::vector<Group>& groups, const std::vector<Segment>& segs, Piece& piece, const Layout* guess,
               Item<W>* packed)
{
    Scan cur;
    // The differing bits apart from cur: the compiler then knows that they
    // are not the source's coordinates and does the 32 lanes in vectors.
    std::array<std::uint32_t, MaxDimCount> diff{};
    int curGroup = -1;
    const std::vector<int>* moved = nullptr;
    auto flush = [&] {
        cur.diff = diff;
        if (curGroup >= 0)
            combine(piece.scans[std::size_t(curGroup)], cur, *moved);
        cur = Scan{};
        diff = {};
    };
    bool zero = false;
    bool big = false;
    const bool lookForBig = unbounded_exact();
    forEachSource(groups, segs, piece, [&](const Lmap::value_type& v, int gi, std::uint32_t pos) {
        // The store never holds a zero, so a zero here is a floating underflow.
        zero |= v.second.is_zero();
        if (lookForBig)
            big |= v.second.is_big();
        if (gi != curGroup) {
            flush();
            curGroup = gi;
            moved = gi >= 0 ? &groups[std::size_t(gi)].moved : nullptr;
        }
        if (gi < 0)
            return;
        const Lk& k = v.first;
        if (packed) {
            Item<W>& it = packed[pos];
            it.key = packSource<W>(k, *guess);
            it.q = v.second.view();
            it.pos = pos;
        }
        if (cur.count++ == 0) {
            cur.first = k;
            for (int j : *moved)
                cur.lo[std::size_t(j)] = cur.hi[std::size_t(j)] = k.coo[std::size_t(j)];
            return;
        }
        for (int j : *moved) {
            cur.lo[std::size_t(j)] = std::min(cur.lo[std::size_t(j)], k.coo[std::size_t(j)]);
            cur.hi[std::size_t(j)] = std::max(cur.hi[std::size_t(j)], k.coo[std::size_t(j)]);
        }
        for (int j = 0; j < MaxDimCount; ++j)
            diff[std::size_t(j)] |= std::uint32_t(k.coo[std::size_t(j)] ^ cur.first.coo[std::size_t(j)]);
    });
    flush();
    piece.zero = zero;
    piece.big = big;
}

}  // namespace
}  // namespace zem::engine
