#include "core/lattice/conversions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "core/base/probar.h"
#include "core/lattice/row_ops.h"

namespace zem {

namespace {

int clamp_count(std::size_t n)
{
    return n > std::size_t(INT_MAX) ? INT_MAX : int(n);
}

bool isFinite(const cotyp& q)
{
    return std::isfinite(q.qre()) && std::isfinite(q.qim());
}

// Like a failed Algadd step, a command that would store an infinite or NaN
// quantity (which no file can hold) stores nothing and says where.
std::string refusalText(const std::string& command, const std::string& fault, const Lk& key, const std::string& what)
{
    return command + ": " + fault + " at the point\n" + LkPointText(key) + ":\n" + what + "\nNothing changed.";
}

}  // namespace

std::string InvertRefusal(const Lmap& map)
{
    for (const auto& [key, q] : map) {
        const cotyp r = cotyp(1) / q;
        if (!isFinite(r))
            return refusalText("Invert", "floating point overflow", key, "1/quantity is not a finite number.");
        // 1/q of a non-zero q is not zero: the division underflowed, and
        // storing nothing there would lose the point.
        if (r.is_zero())
            return refusalText("Invert", "floating point underflow", key,
                               "1/quantity comes out as 0, the point would be lost.");
    }
    return {};
}

std::string AllToFloatRefusal(const Lmap& map)
{
    for (const auto& [key, q] : map)
        if (!isFinite(q))
            return refusalText("All to Float", "a quantity that is not a finite number", key,
                               "it cannot be converted.");
    return {};
}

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

std::size_t CrossProductMap(Lmap& map, CrossOffset off, int every, ProgressDisplay& display, std::string* refusal)
{
    every = std::max(1, every);
    // The results go into a copy without lattices 6..8, which becomes the
    // map only when every component came out finite.
    Lmap result;
    {
        probar bar(display, 0, clamp_count(map.size()), "deleting lattices 6,7,8");
        auto hint = result.end();
        int i = 0;
        for (const auto& [key, q] : map) {
            const std::int32_t l = key.coo[LkIndexL];
            if (l < 6 || l > 8) {
                hint = result.insert_hint(hint, key, q);
                ++hint;
            }
            if (++i % every == 0)
                bar.set(i);
        }
    }
    const std::size_t p0 = result.size();
    {
        probar bar(display, 0, clamp_count(p0), "calculating cross products");
        // The unchanged map is the walk: it holds the copy's points in the
        // same order, plus those of lattices 6..8, which are passed over.
        int i = 0;
        for (const auto& point : map) {
            // Named references, not a structured binding: the lambdas below
            // capture them, which clang 14 (the fuzz build) refuses.
            const Lk& key = point.first;
            const cotyp& u = point.second;
            const std::int32_t l = key.coo[LkIndexL];
            if (l >= 6 && l <= 8)
                continue;
            if (l >= 0 && l <= 2) {
                Lk vkey = key;
                vkey.coo[1] = wrap_add(vkey.coo[1], off.a);
                vkey.coo[2] = wrap_add(vkey.coo[2], off.b);
                vkey.coo[3] = wrap_add(vkey.coo[3], off.c);
                auto v = [&](std::int32_t j) {
                    vkey.coo[LkIndexL] = j;
                    return result.get_point(vkey);
                };
                // w(i) += sign * u * v(j), stored at once (zero erases).
                auto add = [&](std::int32_t wi, int sign, std::int32_t j) {
                    Lk wkey = key;
                    wkey.coo[LkIndexL] = wi;
                    const cotyp p = u * v(j);
                    cotyp w = result.get_point(wkey);
                    if (sign > 0)
                        w += p;
                    else
                        w -= p;
                    if (!isFinite(w)) {
                        if (refusal)
                            *refusal = refusalText("Cross Product", "floating point overflow", wkey,
                                                   "the component of w is not a finite number.");
                        return false;
                    }
                    result.set_point(wkey, w);
                    return true;
                };
                bool ok = true;
                switch (l) {
                case 0: ok = add(7, -1, 5) && add(8, +1, 4); break;
                case 1: ok = add(6, +1, 5) && add(8, -1, 3); break;
                case 2: ok = add(6, -1, 4) && add(7, +1, 3); break;
                }
                if (!ok)
                    return 0;
            }
            if (++i % every == 0)
                bar.set(i);
        }
    }
    map.swap(result);
    return map.size() - p0;
}

}  // namespace zem
