#pragma once
// Lmap: the one ordered map Lk -> cotyp of all lattices. Callers reach the
// points only through these operations, so the container can change.
// Invariant for everything user-visible: no zero quantity is stored.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>  // for users that relied on it coming from here
#include <type_traits>
#include <utility>
#include <vector>

#include "core/lattice/block_pool.h"
#include "core/lattice/lk.h"
#include "core/numbers/cotyp.h"

namespace zem {

class Report;

inline constexpr double sizeof_entry = 176.0;  // nominal bytes per point (key 128 + quantity 48)

// The points are kept as a sequence of sorted chunks of at most ChunkMax
// points each, in key order, none empty. A step appended at the end fills
// whole chunks (160 bytes a point); a single insertion or erasure moves at
// most one chunk's tail. Unlike a tree, any insertion or erasure invalidates
// iterators and references; the operations return the ones to go on with.
class Lmap {
public:
    using value_type = std::pair<Lk, cotyp>;
    static constexpr std::size_t ChunkMax = 512;
    // A sorted run of points as the map keeps it (see append_run); full
    // ones live in the shared pool of chunk blocks.
    using Run = std::vector<value_type, ChunkAllocator<value_type, ChunkMax>>;

private:
    using Chunk = Run;

public:
    template <bool Const>
    class basic_iterator {
        using MapPtr = std::conditional_t<Const, const Lmap*, Lmap*>;

    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Lmap::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;

        basic_iterator() = default;
        template <bool C = Const, class = std::enable_if_t<C>>
        basic_iterator(const basic_iterator<false>& o)  // NOLINT: iterator to const_iterator
            : m_map(o.m_map), m_c(o.m_c), m_i(o.m_i)
        {}

        reference operator*() const { return m_map->m_chunks[m_c][m_i]; }
        pointer operator->() const { return &m_map->m_chunks[m_c][m_i]; }
        basic_iterator& operator++()
        {
            if (++m_i == m_map->m_chunks[m_c].size()) {
                ++m_c;
                m_i = 0;
            }
            return *this;
        }
        basic_iterator operator++(int)
        {
            basic_iterator t = *this;
            ++*this;
            return t;
        }
        basic_iterator& operator--()
        {
            if (m_i == 0) {
                --m_c;
                m_i = m_map->m_chunks[m_c].size() - 1;
            } else {
                --m_i;
            }
            return *this;
        }
        basic_iterator operator--(int)
        {
            basic_iterator t = *this;
            --*this;
            return t;
        }
        friend bool operator==(const basic_iterator& a, const basic_iterator& b)
        {
            return a.m_c == b.m_c && a.m_i == b.m_i;
        }

    private:
        friend class Lmap;
        friend class basic_iterator<!Const>;
        basic_iterator(MapPtr map, std::size_t c, std::size_t i) : m_map(map), m_c(c), m_i(i) {}

        MapPtr m_map = nullptr;
        std::size_t m_c = 0;  // chunk; the chunk count at the end
        std::size_t m_i = 0;  // point in the chunk
    };

    using iterator = basic_iterator<false>;
    using const_iterator = basic_iterator<true>;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    friend bool operator==(const iterator& a, const const_iterator& b) { return const_iterator(a) == b; }

    void clear()
    {
        std::vector<Chunk>().swap(m_chunks);
        m_size = 0;
    }
    // Moves every chunk out and leaves the map empty, for a caller that
    // destroys a large store's chunks on several threads.
    std::vector<Run> take_chunks() noexcept
    {
        m_size = 0;
        return std::exchange(m_chunks, {});
    }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // The stored quantity, zero when absent; never inserts.
    cotyp get_point(const Lk& key) const;
    // Stores q; a zero q erases the key.
    void set_point(const Lk& key, const cotyp& q);
    // Reference to the quantity, inserting a zero one when absent. The caller
    // erases the point again if it stays zero. Valid until the next change.
    cotyp& access(const Lk& key);
    // Insert or replace with a position hint (bulk inserts in key order; at
    // end() after the last key costs one comparison).
    iterator insert_hint(const_iterator hint, const Lk& key, const cotyp& q);

    iterator find(const Lk& key);
    const_iterator find(const Lk& key) const;
    std::size_t erase(const Lk& key);
    iterator erase(const_iterator it);
    iterator erase(const_iterator first, const_iterator last);

    iterator begin() { return iterator(this, 0, 0); }
    iterator end() { return iterator(this, m_chunks.size(), 0); }
    const_iterator begin() const { return const_iterator(this, 0, 0); }
    const_iterator end() const { return const_iterator(this, m_chunks.size(), 0); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    iterator lower_bound(const Lk& key);
    iterator upper_bound(const Lk& key);
    const_iterator lower_bound(const Lk& key) const;
    const_iterator upper_bound(const Lk& key) const;

    // The largest key; the map must not be empty.
    const Lk& last_key() const { return m_chunks.back().back().first; }
    // Appends a point whose key lies beyond the last one stored: the last
    // chunk fills up to ChunkMax before the next one starts, so points read
    // in key order end up in whole chunks.
    void append_point(const Lk& key, cotyp&& q)
    {
        if (m_chunks.empty() || m_chunks.back().size() == ChunkMax) {
            // Built aside, so that a failed allocation leaves no empty chunk.
            Chunk fresh;
            fresh.reserve(ChunkMax);
            fresh.emplace_back(key, std::move(q));
            m_chunks.push_back(std::move(fresh));
        } else {
            Chunk& last = m_chunks.back();
            if (last.capacity() < ChunkMax)
                last.reserve(ChunkMax);
            last.emplace_back(key, std::move(q));
        }
        ++m_size;
    }
    // Appends a sorted run of at most ChunkMax points whose keys all lie
    // beyond the last one stored, without copying it when it is large.
    void append_run(Run&& run);
    // Moves all points of other behind the last one here when they all lie
    // beyond it (other is left empty) and returns true; else changes nothing.
    bool splice_after_last(Lmap& other);

    // The chunks as they are, for passes that read parts of the store on
    // several threads: chunk c holds chunk_size(c) points from chunk_data(c).
    std::size_t chunk_count() const { return m_chunks.size(); }
    std::size_t chunk_size(std::size_t c) const { return m_chunks[c].size(); }
    const value_type* chunk_data(std::size_t c) const { return m_chunks[c].data(); }
    // Chunk and offset in it of an iterator; end() is (chunk_count(), 0).
    static std::pair<std::size_t, std::size_t> chunk_position(const_iterator it) { return {it.m_c, it.m_i}; }

    void swap(Lmap& other) noexcept
    {
        m_chunks.swap(other.m_chunks);
        std::swap(m_size, other.m_size);
    }

private:
    // Chunk and position of the lower (upper) bound of key.
    std::pair<std::size_t, std::size_t> lowerPos(const Lk& key) const;
    std::pair<std::size_t, std::size_t> upperPos(const Lk& key) const;
    // Inserts before position (c, i), which must be where key belongs.
    iterator insertAt(std::size_t c, std::size_t i, const Lk& key, const cotyp& q);

    std::vector<Chunk> m_chunks;
    std::size_t m_size = 0;
};

// [lo, up) = all points with a <= n <= b. a > b: message, empty range (up = lo).
std::pair<Lmap::iterator, Lmap::iterator> GetLowUpBound_2(Lmap& map, Report& shell, std::int32_t a, std::int32_t b);
std::pair<Lmap::const_iterator, Lmap::const_iterator> GetLowUpBound_2(const Lmap& map, Report& shell, std::int32_t a,
                                                                      std::int32_t b);

// Erase all points with a <= n <= b (nothing when a > b, no message).
void erase_rows(Lmap& map, std::int32_t a, std::int32_t b);

// Largest step present; false (and n untouched) for an empty map.
bool nlast(const Lmap& map, std::int32_t& n);
// As nlast, but shows " Lattices are empty. " for an empty map.
bool nlast_msg(const Lmap& map, Report& shell, std::int32_t& n);
// Smallest step present; 0 and false for an empty map.
bool nfirst(const Lmap& map, std::int32_t& n);

// Estimated memory of the points: bytes and KB (1000 bytes).
double used_bytes(const Lmap& map);
double used_kb(const Lmap& map);
// The heap bytes of the big fractions of the points (none in the 32-bit mode).
double big_value_bytes(const Lmap& map);
// used_bytes plus, in the unbounded mode, the big fractions' heap bytes: the
// figure of the memory control and the caption. One pass over the store in
// that mode.
double estimated_bytes(const Lmap& map);
// The 32-bit mode's form of every point: each big part becomes the double
// nearest to it. A point whose value is then zero (a fraction below the
// smallest double) is erased, as the store keeps no zero. Returns the points changed.
std::size_t bound_big_values(Lmap& map);

// The editor's view of the store: x/y coordinate indices and the key shown
// in the top-left quantity cell.
struct LatticeView {
    int xdim = 1;
    int ydim = 0;
    Lk offset;
};

// The store: the editor's view and all points, in this order.
struct Store {
    LatticeView view;
    Lmap map;
};

}  // namespace zem
