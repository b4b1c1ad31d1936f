#pragma once
// Keys of lattice points as the tests write them.

#include "core/lattice/lk.h"

namespace zem::test {

// The point of lattice l at step n with coordinates k1 and k2.
inline Lk at(int n, int k1, int k2 = 0, int l = 0)
{
    Lk k;
    k.coo[LkIndexN] = n;
    k.coo[1] = k1;
    k.coo[2] = k2;
    k.coo[LkIndexL] = l;
    return k;
}

}  // namespace zem::test
