#include "core/algadd/step_engine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/base/cpu_count.h"
#include "core/algadd/algadd_tables.h"
#include "core/algadd/scratch_cache.h"
#include "core/algadd/worker_pool.h"
#include "core/lattice/lattice_map.h"
#include "core/base/report.h"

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
    std::vector<Scan> scans;  // one per group
    bool zero = false;
};

// The group of lattice l, -1 when no entry applies to it.
inline int groupOf(const std::vector<Group>& groups, std::int32_t l)
{
    auto g = std::lower_bound(groups.begin(), groups.end(), l, [](const Group& a, std::int32_t v) { return a.l < v; });
    return g != groups.end() && g->l == l ? int(g - groups.begin()) : -1;
}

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
                gi = groupOf(groups, l);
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
        into.diff[std::size_t(j)] |= s.diff[std::size_t(j)] | std::uint32_t(s.first.coo[std::size_t(j)] ^ into.first.coo[std::size_t(j)]);
    into.count += s.count;
}

// Most destinations of a step differ in a few coordinates only (k1, k2 of a
// walk). Those coordinates are packed, two to a 64-bit word in key order and
// biased so that unsigned order is signed order; the others are the same for
// every destination and are filled in from a template when a point is made.
constexpr std::uint32_t Bias = 0x80000000u;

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

template <int W>
inline void unpack(const PKey<W>& p, const Layout& lay, Lk& d)
{
    d = lay.base;
    for (std::size_t i = 0; i < lay.live.size(); ++i)
        d.coo[std::size_t(lay.live[i])] = std::int32_t(lane(p, i) ^ Bias);
}

template <int W>
struct Item {
    PKey<W> key;
    cotyp::View q;      // a copy: the merge then reads items in order only; big parts stay the store's
    std::uint32_t pos;  // position in key order among all sources
};

// The engine's large temporary arrays.
ScratchCache& scratch()
{
    static auto* cache = new ScratchCache(shared_pool_keep_bytes(), 8);  // lives to the end of the program
    return *cache;
}

// Arrays from 4 MB on come from the scratch cache, smaller ones from the heap.
constexpr std::size_t LargeArray = 2 * ScratchCache::Granule;

struct ScratchDeleter {
    std::size_t bytes = 0;  // zero: from the heap
    void operator()(void* p) const
    {
        if (bytes)
            scratch().give(ScratchCache::Block{p, bytes});
        else
            std::free(p);
    }
};

// An array of trivial objects that is filled right away.
template <class T>
std::unique_ptr<T[], ScratchDeleter> allocateArray(std::size_t n)
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    const std::size_t bytes = std::max<std::size_t>(1, n * sizeof(T));
    if (bytes >= LargeArray) {
        const ScratchCache::Block b = scratch().take(bytes);
        return std::unique_ptr<T[], ScratchDeleter>(static_cast<T*>(b.p), ScratchDeleter{b.bytes});
    }
    void* p = std::malloc(bytes);
    if (!p)
        throw std::bad_alloc();
    return std::unique_ptr<T[], ScratchDeleter>(static_cast<T*>(p), ScratchDeleter{0});
}

template <int W>
struct Items {
    std::unique_ptr<Item<W>[], ScratchDeleter> data;
    std::size_t size = 0;
    const Item<W>& operator[](std::size_t i) const { return data[i]; }
};

// The first pass over one piece. The findings of the current group are held
// in a local until the group changes, so the loop touches no shared memory.
// With packed, the sources are also packed by a guessed layout into the
// array of all sources, which saves the second pass when the guess holds.
template <int W>
void scanPiece(const std::vector<Group>& groups, const std::vector<Segment>& segs, Piece& piece,
               const Layout* guess, Item<W>* packed)
{
    Scan cur;
    int curGroup = -1;
    const std::vector<int>* moved = nullptr;
    auto flush = [&] {
        if (curGroup >= 0)
            combine(piece.scans[std::size_t(curGroup)], cur, *moved);
        cur = Scan{};
    };
    bool zero = false;
    forEachSource(groups, segs, piece, [&](const Lmap::value_type& v, int gi, std::uint32_t pos) {
        // The store never holds a zero, so a zero here is a floating underflow.
        zero |= v.second.is_zero();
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
            cur.diff[std::size_t(j)] |= std::uint32_t(k.coo[std::size_t(j)] ^ cur.first.coo[std::size_t(j)]);
    });
    flush();
    piece.zero = zero;
}

// The destinations of one entry over the sources of its group, in key order.
// Without wrap-around the shift keeps the sources' order; otherwise the
// stream carries its own sorted order.
template <int W>
struct Stream {
    const Items<W>* items = nullptr;
    const Move* move = nullptr;
    PKey<W> off;
    bool ownOrder = false;
    std::vector<std::uint32_t> order;  // indices into items when ownOrder

    std::size_t size() const { return items->size; }
    const Item<W>& at(std::size_t i) const { return (*items)[ownOrder ? order[i] : i]; }
    PKey<W> key(std::size_t i) const { return laneAdd(at(i).key, off); }

    // First index whose destination is not below k.
    std::size_t lowerBound(const PKey<W>& k) const
    {
        std::size_t lo = 0, hi = size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (key(mid) < k)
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

template <int W>
struct Head {
    PKey<W> key;
    std::uint64_t tie;  // source position, then entry index
    std::uint32_t stream;
    std::uint32_t pos;
    std::uint32_t end;
};

inline std::uint64_t tieOf(std::uint32_t src, std::int32_t entry)
{
    return (std::uint64_t(src) << 32) | std::uint32_t(entry);
}

// Destination order, then source order, then entry order; with one key
// word a single 128-bit comparison, which compiles without branches.
template <int W>
inline bool before(const Head<W>& a, const Head<W>& b)
{
    if constexpr (W == 1) {
        using U = unsigned __int128;
        return ((U(a.key.w[0]) << 64) | a.tie) < ((U(b.key.w[0]) << 64) | b.tie);
    } else {
        if (!(a.key == b.key))
            return a.key < b.key;
        return a.tie < b.tie;
    }
}

// The new points of one key range, in chunks of the map's size.
struct Out {
    std::vector<Lmap::Run> runs;
    void put(const Lk& key, cotyp&& q)
    {
        if (runs.empty() || runs.back().size() == Lmap::ChunkMax) {
            runs.emplace_back();
            runs.back().reserve(Lmap::ChunkMax);
        }
        runs.back().emplace_back(key, std::move(q));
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
template <int W>
struct Fold {
    PKey<W> cur;
    bool have = false;
    bool present = false;
    cotyp acc;
    Out& out;
    const Layout& lay;

    Fold(Out& o, const Layout& l) : out(o), lay(l) {}
    void emit()
    {
        // Built aside and written once: the run's memory is fresh.
        Lk key;
        unpack(cur, lay, key);
        out.put(key, std::move(acc));
    }
    void add(const PKey<W>& key, cotyp&& c)
    {
        if (!have || !(key == cur)) {
            if (have && present)
                emit();
            cur = key;
            have = true;
            present = false;
        }
        if (present) {
            acc += c;
            if (acc.is_zero())
                present = false;
        } else if (!c.is_zero()) {
            acc = std::move(c);
            present = true;
        }
    }
    void finish()
    {
        if (have && present)
            emit();
    }
};

// The destinations in [from, to) of every stream: k-way merge, then the sum
// per destination in the order of the heads.
template <int W>
void mergeRange(const std::vector<Stream<W>>& streams, const Layout& lay, const std::vector<std::size_t>& from,
                const std::vector<std::size_t>& to, Out& out)
{
    std::vector<Head<W>> heads;
    heads.reserve(streams.size());
    std::size_t total = 0;
    for (std::size_t s = 0; s < streams.size(); ++s) {
        if (from[s] >= to[s])
            continue;
        total += to[s] - from[s];
        Head<W> h;
        h.key = streams[s].key(from[s]);
        h.tie = tieOf(streams[s].at(from[s]).pos, streams[s].move->entry);
        h.stream = std::uint32_t(s);
        h.pos = std::uint32_t(from[s]);
        h.end = std::uint32_t(to[s]);
        heads.push_back(h);
    }
    out.runs.reserve(total / Lmap::ChunkMax + 1);
    Fold<W> fold(out, lay);

    // Advances head h; false when its stream slice is done.
    auto advance = [&](Head<W>& h) {
        const Stream<W>& st = streams[h.stream];
        fold.add(h.key, mul_view(st.move->p, st.at(h.pos).q));
        if (++h.pos == h.end)
            return false;
        const Item<W>& it = st.at(h.pos);
        h.key = laneAdd(it.key, st.off);
        h.tie = tieOf(it.pos, st.move->entry);
        return true;
    };

    if (heads.size() <= 8) {
        // Few streams: the smallest head by a scan.
        while (!heads.empty()) {
            std::size_t m = 0;
            for (std::size_t i = 1; i < heads.size(); ++i)
                m = before(heads[i], heads[m]) ? i : m;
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

// 64-bit words of a packed key.
std::size_t wordsOf(const Layout& lay) { return (lay.live.size() + 1) / 2; }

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

// Fewer contributions than this are not worth a thread.
constexpr std::size_t PerThread = 1 << 14;

// The threads worth starting for work items, at most threads.
int threadsFor(std::size_t work, int threads)
{
    return int(std::min<std::size_t>(std::size_t(threads), std::max<std::size_t>(1, work / PerThread)));
}
// A step is cut into more key ranges than threads, handed out as threads
// become free, so one slow thread does not hold up the whole step.
constexpr int RangesPerThread = 16;
constexpr std::size_t PiecesPerThread = 8;

template <int W>
void runStep(std::vector<Group>& groups, const std::vector<Move>& moves, const Layout& lay,
             const std::vector<Segment>& segs, const std::vector<Piece>& pieces, bool automatic, int threads,
             int scanThreads, Items<W>* packed, Lmap& new_row_map)
{
    // The sources with their packed keys, each piece writing its own part,
    // unless the first pass has packed the only group's already.
    std::vector<Items<W>> items(groups.size());
    if (packed) {
        items[0] = std::move(*packed);
    } else {
        for (std::size_t gi = 0; gi < groups.size(); ++gi) {
            items[gi].data = allocateArray<Item<W>>(groups[gi].count);
            items[gi].size = groups[gi].count;
        }
        run_parallel(pieces.size(), scanThreads, [&](std::size_t pi) {
            const Piece& piece = pieces[pi];
            std::vector<Item<W>*> cursor(groups.size());
            for (std::size_t gi = 0; gi < groups.size(); ++gi)
                cursor[gi] = items[gi].data.get() + piece.scans[gi].offset;
            forEachSource(groups, segs, piece, [&](const Lmap::value_type& v, int gi, std::uint32_t pos) {
                if (gi < 0)
                    return;
                Item<W>& it = *cursor[std::size_t(gi)]++;
                it.key = packSource<W>(v.first, lay);
                it.q = v.second.view();
                it.pos = pos;
            });
        });
    }

    std::vector<Stream<W>> streams;
    std::size_t contributions = 0;
    for (std::size_t gi = 0; gi < groups.size(); ++gi) {
        const Group& g = groups[gi];
        if (g.count == 0)
            continue;
        const Items<W>& its = items[gi];
        for (int mi : g.moves) {
            Stream<W> s;
            s.items = &its;
            s.move = &moves[std::size_t(mi)];
            s.off = packMove<W>(*s.move, lay);
            if (wraps(g, *s.move)) {
                // Destinations distinct within one entry; sort them once.
                s.order.resize(its.size);
                for (std::uint32_t i = 0; i < s.order.size(); ++i)
                    s.order[i] = i;
                const PKey<W> off = s.off;
                std::sort(s.order.begin(), s.order.end(), [&](std::uint32_t a, std::uint32_t b) {
                    return laneAdd(its[a].key, off) < laneAdd(its[b].key, off);
                });
                s.ownOrder = true;
            }
            contributions += its.size;
            streams.push_back(std::move(s));
        }
    }
    if (streams.empty())
        return;

    if (automatic)
        threads = threadsFor(contributions, threads);

    // Split keys from evenly spaced samples of every stream.
    std::vector<PKey<W>> splits;
    if (threads > 1) {
        std::vector<PKey<W>> samples;
        const int cuts = threads * RangesPerThread;
        const std::size_t per = std::size_t(cuts) * 8;
        for (const Stream<W>& s : streams)
            for (std::size_t k = 1; k < per; ++k)
                samples.push_back(s.key(k * s.size() / per));
        std::sort(samples.begin(), samples.end());
        for (int r = 1; r < cuts; ++r) {
            const PKey<W>& k = samples[std::size_t(r) * samples.size() / std::size_t(cuts)];
            if (splits.empty() || splits.back() < k)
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
    run_parallel(ranges, threads,
                 [&](std::size_t r) { mergeRange(streams, lay, bounds[r], bounds[r + 1], outs[r]); });

    for (Out& o : outs) {
        for (auto& run : o.runs)
            new_row_map.append_run(std::move(run));
        o.runs.clear();
    }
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
    return usable_cpu_count();
}

void set_algadd_threads(int n) { g_threads.store(n > 0 ? n : 0); }

void trim_algadd_scratch() noexcept { scratch().trim(); }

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

    // The sources: every point from the first key of step n to the end, as
    // stretches of the store's chunks.
    Lk first = Lk_min();
    first.coo[LkIndexN] = n;
    std::vector<Segment> segs;
    std::size_t sources = 0;
    {
        auto [c, i] = Lmap::chunk_position(store.lower_bound(first));
        for (; c < store.chunk_count(); ++c, i = 0) {
            const std::size_t size = store.chunk_size(c) - i;
            segs.push_back(Segment{store.chunk_data(c) + i, size, std::uint32_t(sources)});
            sources += size;
        }
    }
    if (sources == 0)
        return;

    // Pieces of about equal size for the two passes over the sources.
    // Several pieces per thread, handed out as threads become free.
    int scanThreads = threads;
    if (automatic)
        scanThreads = threadsFor(sources, threads);
    std::size_t parts = scanThreads > 1 ? std::size_t(scanThreads) * PiecesPerThread : 1;
    parts = std::min(parts, segs.size());
    std::vector<Piece> pieces(parts);
    for (std::size_t p = 0, si = 0, seen = 0; p < parts; ++p) {
        pieces[p].seg0 = si;
        const std::size_t goal = sources * (p + 1) / parts;
        while (si < segs.size() && (seen < goal || p + 1 == parts)) {
            seen += segs[si].size;
            ++si;
        }
        pieces[p].seg1 = si;
        pieces[p].scans.resize(groups.size());
    }

    // With a single lattice the first pass also packs the sources, by a
    // layout guessed from a sample; the guess is checked against the layout
    // the whole pass finds.
    std::optional<Layout> guess;
    if (groups.size() == 1)
        guess = guessLayout(groups[0], moves, segs);
    withWords(guess ? wordsOf(*guess) : 1, [&](auto words) {
        constexpr int W = decltype(words)::value;
        Items<W> packed;
        if (guess) {
            packed.data = allocateArray<Item<W>>(sources);
            packed.size = sources;
        }

        // First pass: how many sources each group has, in which coordinates
        // they differ and the bounds of the moved ones.
        run_parallel(parts, scanThreads, [&](std::size_t pi) {
            scanPiece<W>(groups, segs, pieces[pi], guess ? &*guess : nullptr, packed.data.get());
        });
        for (const Piece& piece : pieces)
            if (piece.zero)
                throw w_exception("AddLpairToLmap_1: add of zero quantity,\nprobably underflow");

        // The pieces' findings, in source order.
        for (std::size_t gi = 0; gi < groups.size(); ++gi) {
            Group& g = groups[gi];
            for (Piece& piece : pieces) {
                Scan& sc = piece.scans[gi];
                sc.offset = g.count;
                combine(g, sc, g.moved);
            }
        }

        const Layout lay = makeLayout(groups, moves);
        if (guess && groups[0].count == sources && lay.live == guess->live) {
            runStep<W>(groups, moves, lay, segs, pieces, automatic, threads, scanThreads, &packed, new_row_map);
            return;
        }
        packed = Items<W>{};
        withWords(wordsOf(lay), [&](auto w) {
            runStep<decltype(w)::value>(groups, moves, lay, segs, pieces, automatic, threads, scanThreads, nullptr,
                                        new_row_map);
        });
    });
}

}  // namespace zem
