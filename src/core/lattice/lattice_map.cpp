#include "core/lattice/lattice_map.h"

#include <string>

#include "core/shell/shell.h"

namespace zem {

cotyp Lmap::get_point(const Lk& key) const {
    auto it = m_map.find(key);
    return it == m_map.end() ? cotyp_zero : it->second;
}

void Lmap::set_point(const Lk& key, const cotyp& q) {
    if (q.is_zero()) {
        m_map.erase(key);
        return;
    }
    auto it = m_map.lower_bound(key);
    if (it != m_map.end() && !LkLess()(key, it->first))
        it->second = q;
    else
        m_map.emplace_hint(it, key, q);
}

cotyp& Lmap::access(const Lk& key) {
    auto it = m_map.lower_bound(key);
    if (it != m_map.end() && !LkLess()(key, it->first)) return it->second;
    return m_map.emplace_hint(it, key, cotyp_zero)->second;
}

Lmap::iterator Lmap::insert_hint(const_iterator hint, const Lk& key, const cotyp& q) {
    auto it = m_map.emplace_hint(hint, key, q);
    it->second = q;  // emplace_hint keeps an existing value; replace it
    return it;
}

namespace {

Lk stepKey(const Lk& base, std::int32_t n) {
    Lk k = base;
    k.coo[0] = n;
    return k;
}

template <class Map>
auto lowUp(Map& map, Shell& shell, std::int32_t a, std::int32_t b) {
    auto lo = map.lower_bound(stepKey(Lk_min(), a));
    if (a > b) {
        shell.msg("GetLowUpBound_2: a=" + std::to_string(a) + " > " + std::to_string(b) +
                  "=b\nupbound set to lobound");
        return std::make_pair(lo, lo);
    }
    auto up = map.upper_bound(stepKey(Lk_max(), b));
    return std::make_pair(lo, up);
}

}  // namespace

std::pair<Lmap::iterator, Lmap::iterator> GetLowUpBound_2(Lmap& map, Shell& shell, std::int32_t a, std::int32_t b) {
    return lowUp(map, shell, a, b);
}

std::pair<Lmap::const_iterator, Lmap::const_iterator> GetLowUpBound_2(const Lmap& map, Shell& shell, std::int32_t a,
                                                                      std::int32_t b) {
    return lowUp(map, shell, a, b);
}

void erase_rows(Lmap& map, std::int32_t a, std::int32_t b) {
    if (a > b) return;
    auto lo = map.lower_bound(stepKey(Lk_min(), a));
    auto up = map.upper_bound(stepKey(Lk_max(), b));
    map.erase(lo, up);
}

bool nlast(const Lmap& map, std::int32_t& n) {
    if (map.empty()) return false;
    n = map.rbegin()->first.coo[0];
    return true;
}

bool nlast_msg(const Lmap& map, Shell& shell, std::int32_t& n) {
    if (nlast(map, n)) return true;
    shell.msg(" Lattices are empty. ");
    return false;
}

bool nfirst(const Lmap& map, std::int32_t& n) {
    if (map.empty()) {
        n = 0;
        return false;
    }
    n = map.begin()->first.coo[0];
    return true;
}

double used_bytes(const Lmap& map) { return double(map.size()) * sizeof_entry; }

double used_kb(const Lmap& map) { return used_bytes(map) * 0.001; }

}  // namespace zem
