#include "core/algadd/step_engine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "core/algadd/algadd_tables.h"
#include "core/lattice/lattice_map.h"
#include "core/shell/shell.h"

namespace zem {

namespace {

std::atomic<int> g_threads{0};

constexpr int Coords = MaxDimCount - 1;  // n, k1..k30: the coordinates that are moved

struct Move {
    std::int32_t entry;  // table index: the order among one source's contributions
    std::int32_t ldest;
    std::array<std::int32_t, Coords> offset;
    cotyp p;
};

struct Source {
    const Lk* key;
    const cotyp* q;
    std::uint32_t pos;  // position in key order among all sources
};

// The sources of one lattice and the entries that apply to it.
struct Group {
    std::int32_t l = 0;
    std::vector<int> moves;
    std::vector<Source> items;  // in key order
    std::vector<int> moved;     // coordinates some entry of the group moves
    std::array<std::int32_t, Coords> lo{}, hi{};  // their bounds over the items
};

inline void shifted(const Lk& s, const Move& m, Lk& d)
{
    // Offsets wrap around in 32 bits.
    for (int j = 0; j < Coords; ++j)
        d.coo[j] = static_cast<std::int32_t>(static_cast<std::uint32_t>(s.coo[j])
                                             + static_cast<std::uint32_t>(m.offset[j]));
    d.coo[LkIndexL] = m.ldest;
}

inline int compareLk(const Lk& a, const Lk& b)
{
    // Two coordinates at a time; the first differing word names the pair.
    const std::int32_t* pa = a.coo.data();
    const std::int32_t* pb = b.coo.data();
    for (int i = 0; i < MaxDimCount; i += 2) {
        std::uint64_t x, y;
        std::memcpy(&x, pa + i, sizeof x);
        std::memcpy(&y, pb + i, sizeof y);
        if (x != y) {
            if (pa[i] != pb[i])
                return pa[i] < pb[i] ? -1 : 1;
            return pa[i + 1] < pb[i + 1] ? -1 : 1;
        }
    }
    return 0;
}

inline bool sameLk(const Lk& a, const Lk& b) { return std::memcmp(a.coo.data(), b.coo.data(), sizeof a.coo) == 0; }

// The destinations of one entry over the sources of its group, in key order.
// Without wrap-around the shift keeps the sources' order; otherwise the
// stream carries its own sorted order.
struct Stream {
    const Group* group = nullptr;
    const Move* move = nullptr;
    bool ownOrder = false;
    std::vector<std::uint32_t> order;  // indices into group->items when ownOrder

    std::size_t size() const { return group->items.size(); }
    const Source& at(std::size_t i) const { return group->items[ownOrder ? order[i] : i]; }
    void key(std::size_t i, Lk& d) const { shifted(*at(i).key, *move, d); }

    // First index whose destination is not below k.
    std::size_t lowerBound(const Lk& k) const
    {
        std::size_t lo = 0, hi = size();
        Lk d;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            key(mid, d);
            if (compareLk(d, k) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
};

bool wraps(const Group& g, const Move& m)
{
    for (int j : g.moved) {
        const std::int64_t o = m.offset[std::size_t(j)];
        if (o == 0)
            continue;
        if (std::int64_t(g.lo[std::size_t(j)]) + o < INT32_MIN || std::int64_t(g.hi[std::size_t(j)]) + o > INT32_MAX)
            return true;
    }
    return false;
}

struct Head {
    Lk key;
    std::uint32_t src;
    std::int32_t entry;
    std::uint32_t stream;
    std::size_t pos;
    std::size_t end;
};

// Destination order, then source order, then entry order.
inline bool before(const Head& a, const Head& b)
{
    const int c = compareLk(a.key, b.key);
    if (c != 0)
        return c < 0;
    if (a.src != b.src)
        return a.src < b.src;
    return a.entry < b.entry;
}

// The new points of one key range, in chunks of the map's size.
struct Out {
    std::vector<std::vector<Lmap::value_type>> runs;
    void emplace_back(const Lk& k, const cotyp& q)
    {
        if (runs.empty() || runs.back().size() == Lmap::ChunkMax) {
            runs.emplace_back();
            runs.back().reserve(Lmap::ChunkMax);
        }
        runs.back().emplace_back(k, q);
    }
    // The last run keeps only the memory it needs: it may end up in the store as it is.
    void finish()
    {
        if (!runs.empty())
            runs.back().shrink_to_fit();
    }
};

// Folds the contributions to one destination in the order they come: the
// erase-on-zero rule of adding into the new step.
struct Fold {
    Lk cur;
    bool have = false;
    bool present = false;
    cotyp acc;
    Out& out;

    explicit Fold(Out& o) : out(o) {}
    void add(const Lk& key, const cotyp& c)
    {
        if (!have || !sameLk(key, cur)) {
            if (have && present)
                out.emplace_back(cur, acc);
            cur = key;
            have = true;
            present = false;
        }
        if (present) {
            acc += c;
            if (acc.is_zero())
                present = false;
        } else if (!c.is_zero()) {
            acc = c;
            present = true;
        }
    }
    void finish()
    {
        if (have && present)
            out.emplace_back(cur, acc);
    }
};

// The destinations in [from, to) of every stream: k-way merge, then the sum
// per destination in the order of the heads.
void mergeRange(const std::vector<Stream>& streams, const std::vector<std::size_t>& from,
                const std::vector<std::size_t>& to, Out& out)
{
    std::vector<Head> heads;
    heads.reserve(streams.size());
    std::size_t total = 0;
    for (std::size_t s = 0; s < streams.size(); ++s) {
        if (from[s] >= to[s])
            continue;
        total += to[s] - from[s];
        Head h;
        streams[s].key(from[s], h.key);
        h.src = streams[s].at(from[s]).pos;
        h.entry = streams[s].move->entry;
        h.stream = std::uint32_t(s);
        h.pos = from[s];
        h.end = to[s];
        heads.push_back(h);
    }
    out.runs.reserve(total / Lmap::ChunkMax + 1);
    Fold fold(out);

    // Advances head h; false when its stream slice is done.
    auto advance = [&](Head& h) {
        const Stream& st = streams[h.stream];
        fold.add(h.key, st.move->p * *st.at(h.pos).q);
        if (++h.pos == h.end)
            return false;
        st.key(h.pos, h.key);
        h.src = st.at(h.pos).pos;
        return true;
    };

    if (heads.size() <= 8) {
        // Few streams: the smallest head by a scan.
        while (!heads.empty()) {
            std::size_t m = 0;
            for (std::size_t i = 1; i < heads.size(); ++i)
                if (before(heads[i], heads[m]))
                    m = i;
            if (!advance(heads[m])) {
                // Keep the heads in their order; only the scan reads it.
                heads.erase(heads.begin() + std::ptrdiff_t(m));
            }
        }
    } else {
        // A heap of head indices, so that only small values move.
        std::vector<std::uint32_t> heap(heads.size());
        for (std::uint32_t i = 0; i < heap.size(); ++i)
            heap[i] = i;
        auto cmp = [&](std::uint32_t a, std::uint32_t b) { return before(heads[b], heads[a]); };  // min-heap
        std::make_heap(heap.begin(), heap.end(), cmp);
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), cmp);
            if (advance(heads[heap.back()]))
                std::push_heap(heap.begin(), heap.end(), cmp);
            else
                heap.pop_back();
        }
    }
    fold.finish();
    out.finish();
}

}  // namespace

int algadd_threads()
{
    const int set = g_threads.load();
    if (set > 0)
        return set;
    if (const char* env = std::getenv("ZEM_THREADS")) {
        const int v = std::atoi(env);
        if (v > 0)
            return v;
    }
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

void set_algadd_threads(int n) { g_threads.store(n > 0 ? n : 0); }

void algadd_step(const Lmap& store, const AlgaddTables& aat, int t, int count, std::int32_t n, Lmap& new_row_map,
                 int threads)
{
    // The new points are appended run by run.
    if (!new_row_map.empty())
        throw std::invalid_argument("algadd_step: the new step map must start empty");
    const bool automatic = threads <= 0;
    if (automatic)
        threads = algadd_threads();

    // The applicable entries, grouped by the source lattice.
    std::vector<Move> moves;
    std::vector<Group> groups;  // sorted by l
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

    // The sources: every point from the first key of step n to the end.
    Lk first = Lk_min();
    first.coo[LkIndexN] = n;
    const auto from = store.lower_bound(first);
    if (groups.size() == 1)
        groups[0].items.reserve(std::size_t(std::distance(from, store.end())));
    std::uint32_t pos = 0;
    Group* last = nullptr;
    std::int32_t lastL = 0;
    bool looked = false;
    for (auto it = from; it != store.end(); ++it, ++pos) {
        // The store never holds a zero, so a zero here is a floating underflow.
        if (it->second.is_zero())
            throw w_exception("AddLpairToLmap_1: add of zero quantity,\nprobably underflow");
        const std::int32_t l = it->first.coo[LkIndexL];
        if (!looked || l != lastL) {
            auto g = std::lower_bound(groups.begin(), groups.end(), l,
                                      [](const Group& a, std::int32_t v) { return a.l < v; });
            last = g != groups.end() && g->l == l ? &*g : nullptr;
            lastL = l;
            looked = true;
        }
        if (!last)
            continue;
        const Lk& k = it->first;
        if (last->items.empty()) {
            for (int j : last->moved)
                last->lo[std::size_t(j)] = last->hi[std::size_t(j)] = k.coo[std::size_t(j)];
        } else {
            for (int j : last->moved) {
                last->lo[std::size_t(j)] = std::min(last->lo[std::size_t(j)], k.coo[std::size_t(j)]);
                last->hi[std::size_t(j)] = std::max(last->hi[std::size_t(j)], k.coo[std::size_t(j)]);
            }
        }
        last->items.push_back(Source{&k, &it->second, pos});
    }

    std::vector<Stream> streams;
    std::size_t contributions = 0;
    for (const Group& g : groups) {
        if (g.items.empty())
            continue;
        for (int mi : g.moves) {
            Stream s;
            s.group = &g;
            s.move = &moves[std::size_t(mi)];
            if (wraps(g, *s.move)) {
                // Destinations distinct within one entry; sort them once.
                s.order.resize(g.items.size());
                for (std::uint32_t i = 0; i < s.order.size(); ++i)
                    s.order[i] = i;
                const Move& m = *s.move;
                std::sort(s.order.begin(), s.order.end(), [&](std::uint32_t a, std::uint32_t b) {
                    Lk da, db;
                    shifted(*g.items[a].key, m, da);
                    shifted(*g.items[b].key, m, db);
                    return compareLk(da, db) < 0;
                });
                s.ownOrder = true;
            }
            contributions += g.items.size();
            streams.push_back(std::move(s));
        }
    }
    if (streams.empty())
        return;

    // Few contributions are not worth a thread.
    constexpr std::size_t PerThread = 1 << 14;
    if (automatic)
        threads = int(std::min<std::size_t>(std::size_t(threads), std::max<std::size_t>(1, contributions / PerThread)));

    // Split keys from evenly spaced samples of every stream.
    std::vector<Lk> splits;
    if (threads > 1) {
        std::vector<Lk> samples;
        const std::size_t per = std::size_t(threads) * 8;
        for (const Stream& s : streams) {
            for (std::size_t k = 1; k < per; ++k) {
                Lk d;
                s.key(k * s.size() / per, d);
                samples.push_back(d);
            }
        }
        std::sort(samples.begin(), samples.end(), LkLess());
        for (int r = 1; r < threads; ++r) {
            const Lk& k = samples[std::size_t(r) * samples.size() / std::size_t(threads)];
            if (splits.empty() || compareLk(splits.back(), k) < 0)
                splits.push_back(k);
        }
    }
    const std::size_t ranges = splits.size() + 1;

    // Stream positions of each range's bounds.
    std::vector<std::vector<std::size_t>> bounds(ranges + 1, std::vector<std::size_t>(streams.size()));
    for (std::size_t s = 0; s < streams.size(); ++s) {
        bounds[0][s] = 0;
        bounds[ranges][s] = streams[s].size();
        for (std::size_t r = 1; r < ranges; ++r)
            bounds[r][s] = streams[s].lowerBound(splits[r - 1]);
    }

    std::vector<Out> outs(ranges);
    if (ranges == 1) {
        mergeRange(streams, bounds[0], bounds[1], outs[0]);
    } else {
        std::vector<std::exception_ptr> errors(ranges);
        std::vector<int> flags(ranges, 0);
        auto work = [&](std::size_t r) {
            std::feclearexcept(FE_ALL_EXCEPT);
            try {
                mergeRange(streams, bounds[r], bounds[r + 1], outs[r]);
            } catch (...) {
                errors[r] = std::current_exception();
            }
            flags[r] = std::fetestexcept(FE_ALL_EXCEPT);
        };
        // The caller's own ranges keep their flags where they are.
        auto inCaller = [&](std::size_t r) {
            try {
                mergeRange(streams, bounds[r], bounds[r + 1], outs[r]);
            } catch (...) {
                errors[r] = std::current_exception();
            }
        };
        std::vector<std::thread> pool;
        pool.reserve(ranges - 1);
        std::size_t started = 1;
        try {
            for (; started < ranges; ++started)
                pool.emplace_back(work, started);
        } catch (const std::system_error&) {
            // No more threads (memory is short): the caller merges the rest,
            // with the same result.
        }
        inCaller(0);
        for (std::size_t r = started; r < ranges; ++r)
            inCaller(r);
        for (auto& th : pool)
            th.join();
        int raised = 0;
        for (std::size_t r = 1; r < started; ++r)
            raised |= flags[r];
        if (raised)
            std::feraiseexcept(raised);
        for (auto& e : errors)
            if (e)
                std::rethrow_exception(e);
    }

    for (Out& o : outs) {
        for (auto& run : o.runs)
            new_row_map.append_run(std::move(run));
        o.runs.clear();
    }
}

}  // namespace zem
