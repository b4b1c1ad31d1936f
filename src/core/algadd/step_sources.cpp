/*
 * Turns the usable entries of one table into moves grouped by source lattice, lists the points to
 * read as stretches of the store's chunks, and cuts that list into pieces of similar size. Groups
 * name their moves by index, while segments point straight into the chunks, so the store must stay
 * unchanged as long as the segments are in use.
 */
#include "core/algadd/step_sources.h"

#include "core/algadd/algadd_tables.h"

namespace zem::engine {

void groupEntries(const AlgaddTables& aat, int t, int count, std::vector<Move>& moves, std::vector<Group>& groups)
{
    const auto& tab = aat.tables[t];
    count = std::clamp(count, 0, Algadd_EntryCount);
    moves.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const AlgaddEntry& e = tab[i];
        if (e.p.is_zero())
            continue;
        Move m;
        m.entry = i;
        m.ldest = e.ldest;
        for (int j = 0; j < Coords; ++j)
            m.offset[j] = e.coo[j];
        m.p = e.p;
        moves.push_back(m);
        const std::int32_t l = e.coo[LkIndexL];
        // The groups stay sorted by l, so this search gives either the entry's group or the place
        // where a new one keeps the order.
        auto g = std::lower_bound(groups.begin(), groups.end(), l, [](const Group& a, std::int32_t v) { return a.l < v; });
        if (g == groups.end() || g->l != l) {
            g = groups.insert(g, Group{});
            g->l = l;
        }
        g->moves.push_back(int(moves.size() - 1));
    }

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

std::vector<Segment> sourceSegments(const Lmap& store, std::int32_t n, std::size_t& sources)
{
    Lk first = Lk_min();
    first.coo[LkIndexN] = n;
    std::vector<Segment> segs;
    sources = 0;
    // Only the first chunk may be entered in its middle; the loop resets i to 0 for the later
    // ones.
    auto [c, i] = Lmap::chunk_position(store.lower_bound(first));
    for (; c < store.chunk_count(); ++c, i = 0) {
        const std::size_t size = store.chunk_size(c) - i;
        segs.push_back(Segment{store.chunk_data(c) + i, size, std::uint32_t(sources)});
        sources += size;
    }
    return segs;
}

std::vector<Piece> cutPieces(const std::vector<Segment>& segs, std::size_t sources, std::size_t parts,
                             std::size_t groupCount)
{
    parts = std::min(parts, segs.size());
    std::vector<Piece> pieces(parts);
    for (std::size_t p = 0, si = 0, seen = 0; p < parts; ++p) {
        pieces[p].seg0 = si;
        // Segments are not split. With sizes 5, 5, 2 and two parts the goals are 6 and 12: the
        // first piece takes 5 + 5, the last one whatever remains.
        const std::size_t goal = sources * (p + 1) / parts;
        while (si < segs.size() && (seen < goal || p + 1 == parts)) {
            seen += segs[si].size;
            ++si;
        }
        pieces[p].seg1 = si;
        pieces[p].scans.resize(groupCount);
    }
    return pieces;
}

}  // namespace zem::engine
