/*
 * Keeps the points in sorted, non-empty chunks of bounded size and preserves that form through
 * lookup, insertion, erasure and bulk appending. A binary search over the chunks, then one inside
 * the chunk found, gives a position (chunk, offset) that lookups compare and insertions pass to
 * insertAt. m_size is kept by hand beside the chunks, so a change to them has to adjust it too.
 * The free functions rely on the step being the leading key coordinate to select, erase and
 * measure points.
 */
#include "core/lattice/lattice_map.h"

#include <algorithm>
#include <string>

#include "core/base/defaults.h"
#include "core/base/report.h"

namespace zem {

namespace {

inline bool lessKey(const Lk& a, const Lk& b)
{
    return Lk1LessLk2(a, b);
}

}  // namespace

std::pair<std::size_t, std::size_t> Lmap::lowerPos(const Lk& key) const
{
    // The first chunk whose last key is not below key holds the bound.
    std::size_t lo = 0, hi = m_chunks.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        // With last keys 10, 20, 30 and key 20, the search tries chunk 1 (20 is not below 20),
        // then chunk 0, and ends at chunk 1. Reading back() needs every chunk to be non-empty.
        if (lessKey(m_chunks[mid].back().first, key))
            lo = mid + 1;
        else
            hi = mid;
    }
    // Key lies beyond all points: this pair equals the position of end().
    if (lo == m_chunks.size())
        return {lo, 0};
    const Chunk& ch = m_chunks[lo];
    auto it = std::partition_point(ch.begin(), ch.end(), [&](const value_type& v) { return lessKey(v.first, key); });
    return {lo, std::size_t(it - ch.begin())};
}

std::pair<std::size_t, std::size_t> Lmap::upperPos(const Lk& key) const
{
    std::size_t lo = 0, hi = m_chunks.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        // Differs from lowerPos only for an equal key: a chunk whose last key equals key is passed
        // over, so last keys 10, 20, 30 and key 20 give chunk 2.
        if (!lessKey(key, m_chunks[mid].back().first))
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == m_chunks.size())
        return {lo, 0};
    const Chunk& ch = m_chunks[lo];
    auto it = std::partition_point(ch.begin(), ch.end(), [&](const value_type& v) { return !lessKey(key, v.first); });
    return {lo, std::size_t(it - ch.begin())};
}

Lmap::iterator Lmap::lower_bound(const Lk& key)
{
    const auto [c, i] = lowerPos(key);
    return iterator(this, c, i);
}

Lmap::iterator Lmap::upper_bound(const Lk& key)
{
    const auto [c, i] = upperPos(key);
    return iterator(this, c, i);
}

Lmap::const_iterator Lmap::lower_bound(const Lk& key) const
{
    const auto [c, i] = lowerPos(key);
    return const_iterator(this, c, i);
}

Lmap::const_iterator Lmap::upper_bound(const Lk& key) const
{
    const auto [c, i] = upperPos(key);
    return const_iterator(this, c, i);
}

Lmap::iterator Lmap::find(const Lk& key)
{
    const auto [c, i] = lowerPos(key);
    // Once c is a real chunk, i is a valid offset, because that chunk's last key is not below key.
    if (c < m_chunks.size() && m_chunks[c][i].first == key)
        return iterator(this, c, i);
    return end();
}

Lmap::const_iterator Lmap::find(const Lk& key) const
{
    const auto [c, i] = lowerPos(key);
    if (c < m_chunks.size() && m_chunks[c][i].first == key)
        return const_iterator(this, c, i);
    return end();
}

Lmap::iterator Lmap::insertAt(std::size_t c, std::size_t i, const Lk& key, const cotyp& q)
{
    ++m_size;
    // Behind the last point, or at the front of a chunk whose predecessor
    // has room: append to the chunk before.
    if (c > 0 && i == 0 && m_chunks[c - 1].size() < ChunkMax) {
        Chunk& prev = m_chunks[c - 1];
        // Reserving the full size at once means that later insertions into this chunk do not
        // reallocate it.
        if (prev.capacity() < ChunkMax)
            prev.reserve(ChunkMax);
        prev.emplace_back(key, q);
        return iterator(this, c - 1, prev.size() - 1);
    }
    // Reached when the map is empty or its last chunk is full.
    if (c == m_chunks.size()) {
        Chunk fresh;
        fresh.reserve(ChunkMax);
        fresh.emplace_back(key, q);
        m_chunks.push_back(std::move(fresh));
        return iterator(this, c, 0);
    }
    Chunk& ch = m_chunks[c];
    if (ch.size() < ChunkMax) {
        if (ch.capacity() < ChunkMax)
            ch.reserve(ChunkMax);
        ch.emplace(ch.begin() + std::ptrdiff_t(i), key, q);
        return iterator(this, c, i);
    }
    // A full chunk is split where the point goes, so that insertions in
    // ascending order go on appending to the left part.
    Chunk right;
    right.reserve(ChunkMax);
    // A full chunk of 512 split at i = 200 leaves 200 points plus the new one on the left and 312
    // on the right. With i = 0 the left part holds the new point alone, so neither side is empty.
    right.assign(ch.begin() + std::ptrdiff_t(i), ch.end());
    ch.erase(ch.begin() + std::ptrdiff_t(i), ch.end());
    ch.emplace_back(key, q);
    m_chunks.insert(m_chunks.begin() + std::ptrdiff_t(c) + 1, std::move(right));
    return iterator(this, c, i);
}

cotyp Lmap::get_point(const Lk& key) const
{
    auto it = find(key);
    return it == end() ? cotyp_zero : it->second;
}

void Lmap::set_point(const Lk& key, const cotyp& q)
{
    // Keeps zero quantities out of the store; erasing an absent key does nothing.
    if (q.is_zero()) {
        erase(key);
        return;
    }
    const auto [c, i] = lowerPos(key);
    if (c < m_chunks.size() && m_chunks[c][i].first == key)
        m_chunks[c][i].second = q;
    else
        insertAt(c, i, key, q);
}

cotyp& Lmap::access(const Lk& key)
{
    const auto [c, i] = lowerPos(key);
    if (c < m_chunks.size() && m_chunks[c][i].first == key)
        return m_chunks[c][i].second;
    return insertAt(c, i, key, cotyp_zero)->second;
}

Lmap::iterator Lmap::insert_hint(const_iterator hint, const Lk& key, const cotyp& q)
{
    const std::size_t c = hint.m_c, i = hint.m_i;
    // At the end there is no point to compare with, so m_chunks[c] must not be read.
    const bool atEnd = c == m_chunks.size();
    // The hint is right when key lies between the point before it and it.
    const bool afterPrev =
        (c == 0 && i == 0) || lessKey((i > 0 ? m_chunks[c][i - 1] : m_chunks[c - 1].back()).first, key);
    if (afterPrev) {
        // Strictly between its neighbours, so key is new and belongs exactly at the hint.
        if (atEnd || lessKey(key, m_chunks[c][i].first))
            return insertAt(c, i, key, q);
        if (m_chunks[c][i].first == key) {
            m_chunks[c][i].second = q;
            return iterator(this, c, i);
        }
    }
    // The hint was wrong: a full search finds the place, and the result is the same, only slower.
    const auto [lc, li] = lowerPos(key);
    if (lc < m_chunks.size() && m_chunks[lc][li].first == key) {
        m_chunks[lc][li].second = q;
        return iterator(this, lc, li);
    }
    return insertAt(lc, li, key, q);
}

void Lmap::append_run(Run&& run)
{
    if (run.empty())
        return;
    // Counted first, because the run is emptied or moved from below. The keys are not checked, so
    // their order is the caller's duty.
    m_size += run.size();
    // A short run fills up the last chunk rather than starting a small one.
    if (!m_chunks.empty() && m_chunks.back().size() + run.size() <= ChunkMax) {
        Chunk& last = m_chunks.back();
        if (last.capacity() < ChunkMax)
            last.reserve(ChunkMax);
        last.insert(last.end(), run.begin(), run.end());
        run.clear();
        return;
    }
    // The run becomes a chunk as it is, even if not full: 400 points after a last chunk of 200
    // would make 600, over the limit of 512.
    m_chunks.push_back(std::move(run));
}

bool Lmap::splice_after_last(Lmap& other)
{
    if (other.empty())
        return true;
    // Only the two facing keys need comparing, as both maps are sorted. An equal key also refuses
    // the splice, so no key can occur twice.
    if (!empty() && !lessKey(m_chunks.back().back().first, other.m_chunks.front().front().first))
        return false;
    // Geometric growth: a run of steps splices one step after the other, and
    // an exact reserve would copy the whole chunk table each time.
    const std::size_t need = m_chunks.size() + other.m_chunks.size();
    if (need > m_chunks.capacity())
        m_chunks.reserve(std::max(need, 2 * m_chunks.capacity()));
    for (Chunk& ch : other.m_chunks)
        m_chunks.push_back(std::move(ch));
    // Must come before clear(), which sets the other map's count to zero.
    m_size += other.m_size;
    other.clear();
    return true;
}

std::size_t Lmap::erase(const Lk& key)
{
    auto it = find(key);
    if (it == end())
        return 0;
    erase(it);
    return 1;
}

Lmap::iterator Lmap::erase(const_iterator it)
{
    const std::size_t c = it.m_c, i = it.m_i;
    Chunk& ch = m_chunks[c];
    ch.erase(ch.begin() + std::ptrdiff_t(i));
    --m_size;
    // An empty chunk would break the searches and the iterators, so it is removed; the next chunk
    // then moves to index c, or c is now the end.
    if (ch.empty()) {
        m_chunks.erase(m_chunks.begin() + std::ptrdiff_t(c));
        return iterator(this, c, 0);
    }
    // The last point of the chunk went, so the next one is the front of the following chunk. An
    // offset equal to the size would never compare equal to end().
    if (i == ch.size())
        return iterator(this, c + 1, 0);
    return iterator(this, c, i);
}

Lmap::iterator Lmap::erase(const_iterator first, const_iterator last)
{
    // Covers an empty range at end() as well, where no chunk may be touched.
    if (first == last)
        return iterator(this, last.m_c, last.m_i);
    const std::size_t c1 = first.m_c, i1 = first.m_i, c2 = last.m_c, i2 = last.m_i;
    if (c1 == c2) {
        Chunk& ch = m_chunks[c1];
        ch.erase(ch.begin() + std::ptrdiff_t(i1), ch.begin() + std::ptrdiff_t(i2));
        m_size -= i2 - i1;
        if (ch.empty()) {
            m_chunks.erase(m_chunks.begin() + std::ptrdiff_t(c1));
            return iterator(this, c1, 0);
        }
        if (i1 == ch.size())
            return iterator(this, c1 + 1, 0);
        return iterator(this, c1, i1);
    }
    // Tail of the first chunk, whole chunks between, head of the last one.
    Chunk& head = m_chunks[c1];
    // Taken before the erase, which changes head.size().
    m_size -= head.size() - i1;
    head.erase(head.begin() + std::ptrdiff_t(i1), head.end());
    for (std::size_t c = c1 + 1; c < c2; ++c)
        m_size -= m_chunks[c].size();
    // When last is end(), c2 is the chunk count and there is no tail. Otherwise i2 is below the
    // tail's size, so the tail keeps at least one point.
    if (c2 < m_chunks.size()) {
        Chunk& tail = m_chunks[c2];
        tail.erase(tail.begin(), tail.begin() + std::ptrdiff_t(i2));
        m_size -= i2;
    }
    // The first chunk goes too if nothing of it is left. Either way the first point after the
    // range ends up at the front of chunk from.
    const std::size_t from = head.empty() ? c1 : c1 + 1;
    m_chunks.erase(m_chunks.begin() + std::ptrdiff_t(from), m_chunks.begin() + std::ptrdiff_t(c2));
    return iterator(this, from, 0);
}

namespace {

Lk stepKey(const Lk& base, std::int32_t n)
{
    Lk k = base;
    k.coo[0] = n;
    return k;
}

template <class Map>
auto lowUp(Map& map, Report& shell, std::int32_t a, std::int32_t b)
{
    // With all other coordinates at their minimum, this key is not above any point of step a; the
    // upper key below likewise is not below any point of step b.
    auto lo = map.lower_bound(stepKey(Lk_min(), a));
    if (a > b) {
        shell.msg("GetLowUpBound_2: a=" + std::to_string(a) + " > " + std::to_string(b) + "=b\nupbound set to lobound");
        return std::make_pair(lo, lo);
    }
    auto up = map.upper_bound(stepKey(Lk_max(), b));
    return std::make_pair(lo, up);
}

}  // namespace

std::pair<Lmap::iterator, Lmap::iterator> GetLowUpBound_2(Lmap& map, Report& shell, std::int32_t a, std::int32_t b)
{
    return lowUp(map, shell, a, b);
}

std::pair<Lmap::const_iterator, Lmap::const_iterator> GetLowUpBound_2(const Lmap& map, Report& shell, std::int32_t a,
                                                                      std::int32_t b)
{
    return lowUp(map, shell, a, b);
}

void erase_rows(Lmap& map, std::int32_t a, std::int32_t b)
{
    // Needed because the range erase expects lo not to lie behind up.
    if (a > b)
        return;
    auto lo = map.lower_bound(stepKey(Lk_min(), a));
    auto up = map.upper_bound(stepKey(Lk_max(), b));
    map.erase(lo, up);
}

bool nlast(const Lmap& map, std::int32_t& n)
{
    if (map.empty())
        return false;
    // The step decides the key order first, so the last point has the largest step.
    n = map.rbegin()->first.coo[0];
    return true;
}

bool nlast_msg(const Lmap& map, Report& shell, std::int32_t& n)
{
    if (nlast(map, n))
        return true;
    shell.msg(std::string(EmptyStoreText));
    return false;
}

bool nfirst(const Lmap& map, std::int32_t& n)
{
    if (map.empty()) {
        n = 0;
        return false;
    }
    n = map.begin()->first.coo[0];
    return true;
}

double used_bytes(const Lmap& map)
{
    return double(map.size()) * sizeof_entry;
}

double used_kb(const Lmap& map)
{
    return used_bytes(map) * 0.001;
}

double big_value_bytes(const Lmap& map)
{
    double bytes = 0;
    // Walks the chunks directly and sums what each quantity reports as its heap use.
    for (std::size_t c = 0; c < map.chunk_count(); ++c) {
        const Lmap::value_type* p = map.chunk_data(c);
        for (std::size_t i = 0, e = map.chunk_size(c); i < e; ++i)
            bytes += double(p[i].second.heap_bytes());
    }
    return bytes;
}

double estimated_bytes(const Lmap& map)
{
    return unbounded_exact() ? used_bytes(map) + big_value_bytes(map) : used_bytes(map);
}

std::size_t bound_big_values(Lmap& map)
{
    std::size_t changed = 0;
    // No increment in the loop head: erase already returns the next point, and the old iterator is
    // invalid after it.
    for (auto it = map.begin(); it != map.end();) {
        if (!it->second.is_big()) {
            ++it;
            continue;
        }
        ++changed;
        it->second = it->second.to_bounded();
        if (it->second.is_zero())
            it = map.erase(it);
        else
            ++it;
    }
    return changed;
}

}  // namespace zem
