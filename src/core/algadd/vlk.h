#pragma once
// Points ranked by |q|^2: thinning deletes from the small end, the
// combination search walks them in order.

#include <map>

#include "core/lattice/lk.h"
#include "core/numbers/ratyp.h"

namespace zem {

struct Vlk {
    ratyp v;  // |q|^2 of the point
    Lk key;
};

// By v, then by key, so points with equal |q|^2 still rank apart.
inline bool Vlk1LessVlk2(const Vlk& a, const Vlk& b)
{
    if (a.v < b.v)
        return true;
    if (b.v < a.v)
        return false;
    return Lk1LessLk2(a.key, b.key);
}

struct VlkLess {
    bool operator()(const Vlk& a, const Vlk& b) const { return Vlk1LessVlk2(a, b); }
};

// A sorted collection; the flag is never read.
using Vlkmap = std::map<Vlk, bool, VlkLess>;

}  // namespace zem
