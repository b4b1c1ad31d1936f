/*
 * Fills the default range table, tests keys against one of its two boxes and changes graph axes
 * while keeping a range's axes different.
 */
#include "core/lattice/range_table.h"

namespace zem {

RangeTable DefaultRangeTable()
{
    RangeTable t;
    t.r1min[1] = RangeUnboundedMin;
    t.r1max[1] = RangeUnboundedMax;
    // Minimum and maximum are both the largest value, so Range 2 admits practically no point.
    t.r2min[1] = RangeUnboundedMax;
    t.r2max[1] = RangeUnboundedMax;
    t.ix1g = t.ix2g = 1;
    t.iy1g2 = t.iy2g2 = 0;
    return t;
}

bool WithinRange(const Lk& key, const RangeTable& table, int r)
{
    const auto& lo = table.min(r);
    const auto& hi = table.max(r);
    for (int i = 0; i < MaxDimCount; ++i) {
        if (key.coo[i] < lo[i] || key.coo[i] > hi[i])
            return false;
    }
    return true;
}

void SetGraphAxis(RangeTable& t, bool x, int r, int coordinate)
{
    int& ax = r == 0 ? t.ix1g : t.ix2g;
    int& ay = r == 0 ? t.iy1g2 : t.iy2g2;
    int& target = x ? ax : ay;
    int& other = x ? ay : ax;
    if (target == coordinate)
        return;
    // With x = 1 and y = 0, setting x to 0 gives y = 1.
    if (other == coordinate)
        other = target;  // the axes of a range must differ: swap them
    target = coordinate;
}

}  // namespace zem
