#include "core/lattice/conversions.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/base/probar.h"
#include "core/lattice/row_ops.h"

namespace zem {

namespace {

int clamp_count(std::size_t n)
{
    return n > std::size_t(INT_MAX) ? INT_MAX : int(n);
}

}  // namespace

void AllToFloatMap(Lmap& map)
{
    for (auto& entry : map)
        entry.second = cotyp(ratyp(entry.second.re().to_double()), ratyp(entry.second.im().to_double()));
}

void InvertMap(Lmap& map)
{
    for (auto it = map.begin(); it != map.end();) {
        // No zero is stored, so the division is defined.
        it->second = cotyp(1) / it->second;
        // A floating part may underflow to zero; the store keeps no zeros.
        if (it->second.is_zero())
            it = map.erase(it);
        else
            ++it;
    }
}

std::size_t CrossProductMap(Lmap& map, CrossOffset off, int every, ProgressDisplay& display)
{
    every = std::max(1, every);
    {
        probar bar(display, 0, clamp_count(map.size()), "deleting lattices 6,7,8");
        Lmap kept;
        auto hint = kept.end();
        int i = 0;
        for (const auto& [key, q] : map) {
            const std::int32_t l = key.coo[LkIndexL];
            if (l < 6 || l > 8) {
                hint = kept.insert_hint(hint, key, q);
                ++hint;
            }
            if (++i % every == 0)
                bar.set(i);
        }
        map.swap(kept);
    }
    const std::size_t p0 = map.size();
    {
        probar bar(display, 0, clamp_count(p0), "calculating cross products");
        const Lmap walk = map;
        int i = 0;
        for (const auto& point : walk) {
            // Named references, not a structured binding: the lambdas below
            // capture them, which clang 14 (the fuzz build) refuses.
            const Lk& key = point.first;
            const cotyp& u = point.second;
            const std::int32_t l = key.coo[LkIndexL];
            if (l >= 0 && l <= 2) {
                Lk vkey = key;
                vkey.coo[1] = wrap_add(vkey.coo[1], off.a);
                vkey.coo[2] = wrap_add(vkey.coo[2], off.b);
                vkey.coo[3] = wrap_add(vkey.coo[3], off.c);
                auto v = [&](std::int32_t j) {
                    vkey.coo[LkIndexL] = j;
                    return map.get_point(vkey);
                };
                // w(i) += sign * u * v(j), stored at once (zero erases).
                auto add = [&](std::int32_t wi, int sign, std::int32_t j) {
                    Lk wkey = key;
                    wkey.coo[LkIndexL] = wi;
                    const cotyp p = u * v(j);
                    cotyp w = map.get_point(wkey);
                    if (sign > 0)
                        w += p;
                    else
                        w -= p;
                    map.set_point(wkey, w);
                };
                switch (l) {
                case 0:
                    add(7, -1, 5);
                    add(8, +1, 4);
                    break;
                case 1:
                    add(6, +1, 5);
                    add(8, -1, 3);
                    break;
                case 2:
                    add(6, -1, 4);
                    add(7, +1, 3);
                    break;
                }
            }
            if (++i % every == 0)
                bar.set(i);
        }
    }
    return map.size() - p0;
}

}  // namespace zem
