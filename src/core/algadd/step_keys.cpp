#include "core/algadd/step_keys.h"

#include <algorithm>

namespace zem::engine {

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
                const std::int32_t v =
                    j == LkIndexL ? m.ldest
                                  : std::int32_t(std::uint32_t(g.first.coo[std::size_t(j)])
                                                 + std::uint32_t(m.offset[std::size_t(j)]));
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

// The layout that the first and last source of every segment show; it
// misses coordinates that vary only between them.
Layout guessLayout(const Group& g, const std::vector<Move>& moves, const std::vector<Segment>& segs)
{
    std::vector<Group> sample{g};
    Group& s = sample[0];
    s.count = 0;
    s.diff = {};
    for (const Segment& sg : segs) {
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

}  // namespace zem::engine
