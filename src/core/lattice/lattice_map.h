#pragma once
// Lmap: the one ordered map Lk -> cotyp of all lattices. Callers reach the
// points only through these operations, so the container can change.
// Invariant for everything user-visible: no zero quantity is stored.

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include "core/lattice/lk.h"
#include "core/numbers/cotyp.h"

namespace zem {

class Shell;

inline constexpr double sizeof_entry = 176.0;  // nominal bytes per point (key 128 + quantity 48)

class Lmap {
    using Container = std::map<Lk, cotyp, LkLess>;

public:
    using iterator = Container::iterator;
    using const_iterator = Container::const_iterator;
    using reverse_iterator = Container::reverse_iterator;
    using const_reverse_iterator = Container::const_reverse_iterator;
    using value_type = Container::value_type;

    void clear() { m_map.clear(); }
    std::size_t size() const { return m_map.size(); }
    bool empty() const { return m_map.empty(); }

    // The stored quantity, zero when absent; never inserts.
    cotyp get_point(const Lk& key) const;
    // Stores q; a zero q erases the key.
    void set_point(const Lk& key, const cotyp& q);
    // Reference to the quantity, inserting a zero one when absent. The caller
    // erases the point again if it stays zero.
    cotyp& access(const Lk& key);
    // Insert or replace with a position hint (bulk inserts in key order).
    iterator insert_hint(const_iterator hint, const Lk& key, const cotyp& q);

    iterator find(const Lk& key) { return m_map.find(key); }
    const_iterator find(const Lk& key) const { return m_map.find(key); }
    std::size_t erase(const Lk& key) { return m_map.erase(key); }
    iterator erase(const_iterator it) { return m_map.erase(it); }
    iterator erase(const_iterator first, const_iterator last) { return m_map.erase(first, last); }

    iterator begin() { return m_map.begin(); }
    iterator end() { return m_map.end(); }
    const_iterator begin() const { return m_map.begin(); }
    const_iterator end() const { return m_map.end(); }
    reverse_iterator rbegin() { return m_map.rbegin(); }
    reverse_iterator rend() { return m_map.rend(); }
    const_reverse_iterator rbegin() const { return m_map.rbegin(); }
    const_reverse_iterator rend() const { return m_map.rend(); }

    iterator lower_bound(const Lk& key) { return m_map.lower_bound(key); }
    iterator upper_bound(const Lk& key) { return m_map.upper_bound(key); }
    const_iterator lower_bound(const Lk& key) const { return m_map.lower_bound(key); }
    const_iterator upper_bound(const Lk& key) const { return m_map.upper_bound(key); }

    void swap(Lmap& other) noexcept { m_map.swap(other.m_map); }

private:
    Container m_map;
};

// [lo, up) = all points with a <= n <= b. a > b: message, empty range (up = lo).
std::pair<Lmap::iterator, Lmap::iterator> GetLowUpBound_2(Lmap& map, Shell& shell, std::int32_t a, std::int32_t b);
std::pair<Lmap::const_iterator, Lmap::const_iterator> GetLowUpBound_2(const Lmap& map, Shell& shell, std::int32_t a, std::int32_t b);

// Erase all points with a <= n <= b (nothing when a > b, no message).
void erase_rows(Lmap& map, std::int32_t a, std::int32_t b);

// Largest step present; false (and n untouched) for an empty map.
bool nlast(const Lmap& map, std::int32_t& n);
// As nlast, but shows " Lattices are empty. " for an empty map.
bool nlast_msg(const Lmap& map, Shell& shell, std::int32_t& n);
// Smallest step present; 0 and false for an empty map.
bool nfirst(const Lmap& map, std::int32_t& n);

// Estimated memory of the points: bytes and KB (1000 bytes).
double used_bytes(const Lmap& map);
double used_kb(const Lmap& map);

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
