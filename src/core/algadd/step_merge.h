#pragma once
// Inside the step engine: the destination streams of the entries and their
// k-way merge into the new points of one key range.

#include <cstdint>
#include <vector>

#include "core/algadd/step_arrays.h"
#include "core/algadd/step_keys.h"
#include "core/lattice/lattice_map.h"

namespace zem::engine {
namespace {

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

inline bool wraps(const Group& g, const Move& m)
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
    std::uint64_t tie;    // source position, then entry index
    const Item<W>* item;  // the stream's item at pos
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
    // The point of packed key k: made in place from the layout's template.
    template <int W>
    void put(const PKey<W>& k, const Layout& lay, cotyp&& q)
    {
        if (runs.empty() || runs.back().size() == Lmap::ChunkMax) {
            runs.emplace_back();
            runs.back().reserve(Lmap::ChunkMax);
        }
        unpackLive(k, lay, runs.back().emplace_back(lay.base, std::move(q)).first);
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
    void emit() { out.put(cur, lay, std::move(acc)); }
    // Moves on to destination key, emitting the one before.
    void to(const PKey<W>& key)
    {
        if (!have || !(key == cur)) {
            if (have && present)
                emit();
            cur = key;
            have = true;
            present = false;
        }
    }
    void add(const PKey<W>& key, cotyp&& c)
    {
        to(key);
        if (present) {
            acc += c;
            if (acc.is_zero())
                present = false;
        } else if (!c.is_zero()) {
            acc = std::move(c);
            present = true;
        }
    }
    // add(key, p * the value of q) for a q of two floating parts: every
    // step of the product and the sum is a double operation, the same ones
    // on doubles directly.
    void addFloatProduct(const PKey<W>& key, const Move& m, const cotyp::View& q)
    {
        const double c = q.re.fl(), d = q.im.fl();
        const double bd = m.pim * d;
        const double re = m.pre * c + -1.0 * bd;
        const double im = m.pim * c + m.pre * d;
        to(key);
        if (present) {
            if (acc.add_float(re, im))
                present = false;
        } else if (re != 0.0 || im != 0.0) {
            acc.set_float(re, im);
            present = true;
        }
    }
    // add(key, re + im i) for a contribution of two Small parts: the sums
    // of Small parts directly, else the general sum.
    void addSmall(const PKey<W>& key, ratyp::Frac re, ratyp::Frac im)
    {
        to(key);
        if (present) {
            bool zero = false;
            if (!acc.add_small(re, im, zero)) {
                acc += cotyp::from_small(re, im);
                zero = acc.is_zero();
            }
            if (zero)
                present = false;
        } else if (re.nu != 0 || im.nu != 0) {
            acc.set_small(re, im);
            present = true;
        }
    }
    // add(key, p * the value of q); exact parts sum in place without a
    // temporary product (the unbounded mode's steps with big fractions).
    void addProduct(const PKey<W>& key, const cotyp& p, const cotyp::View& q)
    {
        if (have && present && key == cur) {
            if (!acc.add_product_exact(p, q)) {
                add(key, mul_view(p, q));
                return;
            }
            if (acc.is_zero())
                present = false;
            return;
        }
        add(key, mul_view(p, q));
    }
    void finish()
    {
        if (have && present)
            emit();
    }
};

// The destinations in [from, to) of every stream: k-way merge, then the sum
// per destination in the order of the heads.
template <int W, bool Fused = false>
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
        h.item = &streams[s].at(from[s]);
        h.tie = tieOf(h.item->pos, streams[s].move->entry);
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
        const cotyp::View& q = h.item->q;
        if constexpr (Fused)
            fold.addProduct(h.key, st.move->p, q);
        else if (q.re.is_float() && q.im.is_float())
            fold.addFloatProduct(h.key, *st.move, q);
        else if (ratyp::Frac re, im; st.move->small && q.re.is_small() && q.im.is_small() &&
                                     cotyp::mul_small(st.move->fre, st.move->fim, q.re.frac(), q.im.frac(), re, im))
            fold.addSmall(h.key, re, im);
        else
            fold.add(h.key, mul_view(st.move->p, q));
        if (++h.pos == h.end)
            return false;
        // Without an order of its own a stream's items follow each other.
        h.item = st.ownOrder ? &st.at(h.pos) : h.item + 1;
        h.key = laneAdd(h.item->key, st.off);
        h.tie = tieOf(h.item->pos, st.move->entry);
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

}  // namespace
}  // namespace zem::engine
