#include "core/lattice/conversions.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/lattice/row_ops.h"
#include "core/app/dialogs.h"
#include "core/base/probar.h"
#include "core/app/refresh.h"
#include "core/app/workbench.h"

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

void AllToFloat(Workbench& wb)
{
    if (!wb.shell.confirm("Do you want irreversible conversion\nof all quantities to floating point?"))
        return;
    AllToFloatMap(wb.store.map);
    RefreshViews(wb);
}

void Invert(Workbench& wb)
{
    if (!wb.inverted) {
        if (!wb.shell.confirm("Actually all quantities of lattice are\nrepresented regularly (non-inverted).\nDo you "
                              "want inverted representation\nof nonzero quantities in the form 1/quantity?"))
            return;
    } else {
        if (!wb.shell.confirm("Actually nonzero quantities of lattice are\nrepresented in inverted form "
                              "(1/quantity).\nDo you again want regular representation\nof all quantities?"))
            return;
    }
    wb.inverted = !wb.inverted;
    InvertMap(wb.store.map);
    RefreshViews(wb);
}

std::size_t CrossProductRun(Workbench& wb, CrossOffset off)
{
    Lmap& map = wb.store.map;
    const int every = std::max(1, int(wb.cpar.kmi("Sums_EntryCountPerDisplay")));
    {
        probar bar(wb.ui(), 0, clamp_count(map.size()), "deleting lattices 6,7,8");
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
        probar bar(wb.ui(), 0, clamp_count(p0), "calculating cross products");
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

void CrossProduct(Workbench& wb)
{
    int a = 0, b = 0, c = 0;
    if (!inputInt3(wb.shell, "Cross product",
                   "Cross product calculation:\n w[coo] := u[coo]    X    v[coo+offset]\ncoo are the location "
                   "coordinates\nlattices 0,1,2 contain the components of vector u\nlattices 3,4,5 contain the "
                   "components of vector v\nlattices 6,7,8 contain the components of vector w\n For calculation of "
                   "the crossproducts of all \ncoordinates using offset (a,b,c,0,0,0,...)",
                   a, b, c))
        return;
    const std::size_t n = CrossProductRun(wb, CrossOffset{a, b, c});
    RefreshViews(wb);
    wb.shell.plain(std::to_string(n) + " non-zero\ncross products calculated");
}

}  // namespace zem
