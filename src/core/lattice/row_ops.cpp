#include "core/lattice/row_ops.h"

#include <limits>
#include <vector>

namespace zem {

namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

// The target rows c .. c + (b - a), which may wrap past the largest step.
void erase_target_rows(Lmap& map, std::int32_t a, std::int32_t b, std::int32_t c)
{
    const std::int64_t end = std::int64_t(c) + (std::int64_t(b) - a);
    if (end <= kMax) {
        erase_rows(map, c, std::int32_t(end));
    } else {
        erase_rows(map, c, std::int32_t(kMax));
        erase_rows(map, std::int32_t(kMin), wrap_add(c, std::int64_t(b) - a));
    }
}

using Points = std::vector<Lmap::value_type>;

Points rows_of(const Lmap& map, std::int32_t a, std::int32_t b)
{
    Points out;
    Lk from = Lk_min();
    from.coo[LkIndexN] = a;
    for (auto it = map.lower_bound(from); it != map.end() && it->first.coo[LkIndexN] <= b; ++it)
        out.push_back(*it);
    return out;
}

// Insert the points (of a vector or a whole map) shifted by d. The target
// rows are empty, so nothing is combined.
template <class Points_>
void insert_shifted(Lmap& to, const Points_& points, std::int64_t d)
{
    auto hint = to.end();
    for (const auto& [key, q] : points) {
        Lk k = key;
        k.coo[LkIndexN] = wrap_add(k.coo[LkIndexN], d);
        hint = to.insert_hint(hint, k, q);
        ++hint;
    }
}

}  // namespace

void erase_rows_clipped(Lmap& map, std::int64_t lo, std::int64_t hi)
{
    if (lo < kMin)
        lo = kMin;
    if (hi > kMax)
        hi = kMax;
    if (lo <= hi)
        erase_rows(map, std::int32_t(lo), std::int32_t(hi));
}

void ShiftAllRows(Lmap& map, std::int32_t d)
{
    Lmap copy;
    copy.swap(map);
    insert_shifted(map, copy, d);
}

// Moves and copies take only the source rows aside: they are all that the
// emptied target rows could destroy.
void MoveRows(Lmap& map, std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (a > b)
        return;
    const Points source = rows_of(map, a, b);
    erase_rows(map, a, b);
    erase_target_rows(map, a, b, c);
    insert_shifted(map, source, std::int64_t(c) - a);
}

void CopyRows(Lmap& map, std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (a > b)
        return;
    const Points source = rows_of(map, a, b);
    erase_target_rows(map, a, b, c);
    insert_shifted(map, source, std::int64_t(c) - a);
}

void ChooseRows(Lmap& map, std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (a > b)
        return;
    erase_rows_clipped(map, kMin, std::int64_t(a) - 1);
    erase_rows_clipped(map, std::int64_t(b) + 1, kMax);
    Lmap copy;
    copy.swap(map);
    insert_shifted(map, copy, std::int64_t(c) - a);
}

void ChooseLastRows(Lmap& map, std::int32_t last, std::int32_t a, std::int32_t b)
{
    if (a <= 0)
        return;
    // Computed in 64 bits: asking for more rows than lie below last keeps all.
    const std::int64_t first = std::int64_t(last) - a + 1;
    erase_rows_clipped(map, kMin, first - 1);
    Lmap copy;
    copy.swap(map);
    insert_shifted(map, copy, std::int64_t(b) - first);
}

void KeepRowsWithinRanges(Lmap& map, std::int32_t lo, std::int32_t hi, const RangeTable& table)
{
    if (lo > hi)
        return;
    Lk from = Lk_min();
    from.coo[LkIndexN] = lo;
    Points kept;
    for (auto it = map.lower_bound(from); it != map.end() && it->first.coo[LkIndexN] <= hi; ++it) {
        if (WithinRanges(it->first, table))
            kept.push_back(*it);
    }
    erase_rows(map, lo, hi);
    insert_shifted(map, kept, 0);
}

}  // namespace zem
