/*
 * Resets a list of closest sums and inserts into it in sorted order, shifting worse rows down so
 * that the last one drops out.
 */
#include "core/combsearch/comb_best.h"

#include <algorithm>

namespace zem {

void CombBest::reset(int nscnt_, bool onlyOnePerDev, int k)
{
    nscnt = std::clamp(nscnt_, 1, CombMaxRows);
    only_one_per_dev = onlyOnePerDev;
    tests = 0;
    std::fill(dev.begin(), dev.begin() + nscnt, CombDevSentinel);
    order = k;
}

void CombBest::insert(double d, const int* idx, const signed char* signs)
{
    // Ends at the last row not worse than d, or at -1, so equal deviations keep their order of
    // arrival.
    int i = nscnt - 2;
    while (i >= 0 && !(dev[i] <= d))
        --i;
    if (only_one_per_dev && i >= 0 && dev[i] == d)
        return;
    for (int r = nscnt - 1; r > i + 1; --r) {
        dev[r] = dev[r - 1];
        std::copy_n(comb[r - 1].begin(), order, comb[r].begin());
        std::copy_n(sign[r - 1].begin(), order, sign[r].begin());
    }
    dev[i + 1] = d;
    std::copy_n(idx, order, comb[i + 1].begin());
    std::copy_n(signs, order, sign[i + 1].begin());
}

}  // namespace zem
