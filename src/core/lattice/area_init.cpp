/*
 * Fills a store with a block of unit quantities on a regular grid, and words the question that is
 * asked about the same parameters. FillArea walks k3, k2 and k1 from the negative border in steps,
 * narrows the inner ranges with isqrt and axis_range when the area is round, and takes each value
 * from quantity_at. It adds to whatever the map already holds.
 */
#include "core/lattice/area_init.h"

#include <cmath>

#include "core/lattice/lattice_map.h"

namespace zem {

namespace {

int sign_of(std::int64_t v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// The floating root may be off after rounding, so the two loops move it to the exact floor of the
// root.
std::uint64_t isqrt(std::uint64_t x)
{
    auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(x)));
    while (r > 0 && r * r > x)
        --r;
    while ((r + 1) * (r + 1) <= x)
        ++r;
    return r;
}

// The values -m + j*s (j = 0, 1, ...) that lie in -r..r, r <= m.
struct AxisRange {
    std::int64_t first = 0;
    std::int64_t last = -1;
};

// The grid starts at -m, not at 0. For m = 12, s = 5, r = 3 it is -12, -7, -2, 3, 8 and the result
// is -2..3; with r = 0 first is 3 and last is -2, an empty range. As r <= m, both dividends stay
// non-negative and the divisions round as intended.
AxisRange axis_range(std::int64_t m, std::int64_t s, std::int64_t r)
{
    AxisRange a;
    a.first = -m + ((m - r + s - 1) / s) * s;
    a.last = -m + ((m + r) / s) * s;
    return a;
}

int quantity_at(const AreaParams& p, std::int64_t k1, std::int64_t k2, std::int64_t k3)
{
    switch (p.sign_mode) {
    case 1: return sign_of(k1);
    case 2: return sign_of(k1) * sign_of(k2);
    case 3: return sign_of(k1) * sign_of(k2) * sign_of(k3);
    // With M = 12 and S = 2 the corner sum -36 gives 1 and the next sum, -34, leaves -2 and gives
    // -1.
    case 4: return (k1 + k2 + k3) % (2 * p.stepdist) != 0 ? -1 : 1;
    default: return 1;
    }
}

}  // namespace

std::string AreaConfirmText(const AreaParams& p)
{
    static const char* const dims[] = {"along coordinate k1 (resp x)", "along coordinates k1,k2 (resp x,y)",
                                       "along coordinates k1,k2,k3 (resp x,y,z)"};
    static const char* const signs[] = {
        "1", "+-1 (sign alternation when crossing k1 = x = 0)", "+-1 (sign alternation when crossing k1,k2 = x,y = 0)",
        "+-1 (sign alternation when crossing k1,k2,k3 = x,y,z = 0)", "-1 when k1+k2+k3 = x+y+z is odd, else with +1"};
    // Out-of-range options are worded the way FillArea and quantity_at treat them.
    const int d = p.dimcount < 1 ? 0 : (p.dimcount > 3 ? 2 : p.dimcount - 1);
    const int s = p.sign_mode < 0 || p.sign_mode > 4 ? 0 : p.sign_mode;
    return "According to the options N0iniarea_... a " + std::string(p.round ? "round" : "square") +
           " area with max. border distance " + std::to_string(p.maxcoo) + " from zero will be initializated " +
           dims[d] + " with " + signs[s] + ". The stepping distance is " + std::to_string(p.stepdist) +
           ".\n\nDo you want this?";
}

bool FillArea(Lmap& map, const AreaParams& p, double maxBytes)
{
    const std::int64_t m = p.maxcoo < 0 ? 0 : p.maxcoo;
    const std::int64_t s = p.stepdist < 1 ? 1 : p.stepdist;
    const std::uint64_t m2 = std::uint64_t(m) * std::uint64_t(m);
    // An unused coordinate gets the bound 0, so its loop runs once, at 0.
    const std::int64_t m2bound = p.dimcount >= 2 ? m : 0;
    const std::int64_t m3bound = p.dimcount >= 3 ? m : 0;

    // A round area skips whole stretches outside the circle instead of
    // visiting them: only the points that would be stored are walked.
    for (std::int64_t k3 = -m3bound; k3 <= m3bound; k3 += s) {
        const std::uint64_t q3 = std::uint64_t(k3 * k3);
        std::int64_t k2lo = -m2bound, k2hi = m2bound;
        if (p.round && m2bound > 0) {
            const AxisRange r = axis_range(m, s, std::int64_t(isqrt(m2 - q3)));
            k2lo = r.first;
            k2hi = r.last;
        }
        for (std::int64_t k2 = k2lo; k2 <= k2hi; k2 += s) {
            const std::uint64_t q23 = q3 + std::uint64_t(k2 * k2);
            std::int64_t k1lo = -m, k1hi = m;
            if (p.round) {
                // The unsigned subtraction below needs q23 <= m2.
                if (q23 > m2)
                    continue;
                const AxisRange r = axis_range(m, s, std::int64_t(isqrt(m2 - q23)));
                k1lo = r.first;
                k1hi = r.last;
            }
            for (std::int64_t k1 = k1lo; k1 <= k1hi; k1 += s) {
                Lk key = Lk_zero();
                key.coo[1] = std::int32_t(k1);
                key.coo[2] = std::int32_t(k2);
                key.coo[3] = std::int32_t(k3);
                map.set_point(key, cotyp(quantity_at(p, k1, k2, k3)));
                // Checked after storing, so the point that crosses the limit stays in the map.
                if (used_bytes(map) > maxBytes)
                    return false;
            }
        }
    }
    return true;
}

}  // namespace zem
