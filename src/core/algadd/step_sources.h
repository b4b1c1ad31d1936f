#pragma once
// Inside the step engine: the entries of a table as moves, the sources of
// the step grouped by lattice with the entries that apply to them, and the
// walk over the sources in pieces, one task each.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/algadd/algadd_tables.h"
#include "core/algadd/entry_groups.h"
#include "core/lattice/lattice_map.h"
#include "core/numbers/cotyp.h"

namespace zem::engine {
// Internal linkage: only step_engine.cpp includes these headers.
namespace {

inline constexpr int Coords = MaxDimCount - 1;  // n, k1..k30: the coordinates that are moved

struct Move {
    std::int32_t entry;  // table index: the order among one source's contributions
    std::int32_t ldest;
    std::array<std::int32_t, Coords> offset;
    cotyp p;
    double pre, pim;  // p's parts as doubles: its products with floating quantities
    bool small;       // both parts of p Small: fre, fim hold them
    ratyp::Frac fre, fim;
};

// The sources of one lattice and the entries that apply to it.
struct Group {
    std::int32_t l = 0;
    std::vector<int> moves;
    std::vector<int> moved;                         // coordinates some entry of the group moves
    std::size_t count = 0;                          // its sources
    Lk first;                                       // the first of them
    std::array<std::uint32_t, MaxDimCount> diff{};  // bits in which some source differs from the first
    std::array<std::int32_t, Coords> lo{}, hi{};    // bounds of the moved coordinates
};

// Consecutive sources inside one chunk of the store; pos is the index of
// the first one among all sources.
struct Segment {
    const Lmap::value_type* points;
    std::size_t size;
    std::uint32_t pos;
};

// What one piece of the sources holds of one group.
struct Scan {
    std::size_t count = 0;
    std::size_t offset = 0;  // where the piece's sources go in the group's array
    Lk first;
    std::array<std::uint32_t, MaxDimCount> diff{};
    std::array<std::int32_t, Coords> lo{}, hi{};
};

// A stretch of segments read by one task.
struct Piece {
    std::size_t seg0 = 0, seg1 = 0;
    Scan* scans = nullptr;  // one per group, in the step's array of all pieces' scans
    bool zero = false;
    bool big = false;  // a source holds a big fraction (looked for in the unbounded mode only)
};

// f(point, group index or -1, position among all sources) for every source of a piece, in key order.
template <class F>
void forEachSource(const std::vector<Group>& groups, const std::vector<Segment>& segs, const Piece& piece, F&& f)
{
    int gi = -1;
    std::int32_t lastL = 0;
    bool looked = false;
    for (std::size_t si = piece.seg0; si < piece.seg1; ++si) {
        const Segment& sg = segs[si];
        for (std::size_t i = 0; i < sg.size; ++i) {
            const Lmap::value_type& v = sg.points[i];
            const std::int32_t l = v.first.coo[LkIndexL];
            if (!looked || l != lastL) {
                gi = entryGroupOf(groups, l);
                lastL = l;
                looked = true;
            }
            f(v, gi, sg.pos + std::uint32_t(i));
        }
    }
}

// Adds the findings s of some sources to those of the sources before them.
template <class Into, class From>
void combine(Into& into, const From& s, const std::vector<int>& moved)
{
    if (s.count == 0)
        return;
    if (into.count == 0) {
        into.first = s.first;
        into.lo = s.lo;
        into.hi = s.hi;
    } else {
        for (int j : moved) {
            into.lo[std::size_t(j)] = std::min(into.lo[std::size_t(j)], s.lo[std::size_t(j)]);
            into.hi[std::size_t(j)] = std::max(into.hi[std::size_t(j)], s.hi[std::size_t(j)]);
        }
    }
    for (int j = 0; j < MaxDimCount; ++j)
        into.diff[std::size_t(j)] |=
            s.diff[std::size_t(j)] | std::uint32_t(s.first.coo[std::size_t(j)] ^ into.first.coo[std::size_t(j)]);
    into.count += s.count;
}

// The applicable entries of table t as moves, and their groups by source
// lattice (entry_groups.h), with the coordinates each group moves.
void groupEntries(const AlgaddTables& aat, int t, int count, std::vector<Move>& moves, std::vector<Group>& groups)
{
    moves.reserve(std::size_t(std::clamp(count, 0, Algadd_EntryCount)));
    groupApplicableEntries(aat, t, count, groups, [&](Group& g, int i, const AlgaddEntry& e) {
        Move m;
        m.entry = i;
        m.ldest = e.ldest;
        for (int j = 0; j < Coords; ++j)
            m.offset[j] = e.coo[j];
        m.p = e.p;
        m.pre = e.p.re().to_double();
        m.pim = e.p.im().to_double();
        m.small = e.p.re().is_small() && e.p.im().is_small();
        m.fre = ratyp::Frac{e.p.re().nu(), e.p.re().de()};
        m.fim = ratyp::Frac{e.p.im().nu(), e.p.im().de()};
        moves.push_back(m);
        g.moves.push_back(int(moves.size() - 1));
    });

    for (Group& g : groups) {
        for (int j = 0; j < Coords; ++j) {
            for (int mi : g.moves) {
                if (moves[std::size_t(mi)].offset[j] != 0) {
                    g.moved.push_back(j);
                    break;
                }
            }
        }
    }
}

// The sources of step n: every point from the first key of step n to the
// end, as stretches of the store's chunks; `sources` is their count.
std::vector<Segment> sourceSegments(const Lmap& store, std::int32_t n, std::size_t& sources)
{
    Lk first = Lk_min();
    first.coo[LkIndexN] = n;
    std::vector<Segment> segs;
    sources = 0;
    auto [c, i] = Lmap::chunk_position(store.lower_bound(first));
    for (; c < store.chunk_count(); ++c, i = 0) {
        const std::size_t size = store.chunk_size(c) - i;
        segs.push_back(Segment{store.chunk_data(c) + i, size, std::uint32_t(sources)});
        sources += size;
    }
    return segs;
}

// At most `parts` pieces of about equal size, each with a scan per group
// in scans (one array for all: a step at 15 threads has up to 120 pieces).
std::vector<Piece> cutPieces(const std::vector<Segment>& segs, std::size_t sources, std::size_t parts,
                             std::size_t groupCount, std::vector<Scan>& scans)
{
    parts = std::min(parts, segs.size());
    std::vector<Piece> pieces(parts);
    scans.assign(parts * groupCount, Scan{});
    for (std::size_t p = 0, si = 0, seen = 0; p < parts; ++p) {
        pieces[p].seg0 = si;
        const std::size_t goal = sources * (p + 1) / parts;
        while (si < segs.size() && (seen < goal || p + 1 == parts)) {
            seen += segs[si].size;
            ++si;
        }
        pieces[p].seg1 = si;
        pieces[p].scans = scans.data() + p * groupCount;
    }
    return pieces;
}

}  // namespace
}  // namespace zem::engine
