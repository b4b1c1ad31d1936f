#pragma once
// The key of a lattice point: 32 signed coordinates, coo[0] = n (step),
// coo[1..30] = k1..k30, coo[31] = l (lattice index).

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace zem {

inline constexpr int MaxDimCount = 32;
inline constexpr int LkIndexN = 0;
inline constexpr int LkIndexL = 31;

struct Lk {
    std::array<std::int32_t, MaxDimCount> coo{};

    friend bool operator==(const Lk&, const Lk&) = default;
};

// Strict order: coo[0] most significant, the first differing index decides.
inline bool Lk1LessLk2(const Lk& a, const Lk& b)
{
    for (int i = 0; i < MaxDimCount; ++i) {
        if (a.coo[i] != b.coo[i])
            return a.coo[i] < b.coo[i];
    }
    return false;
}

struct LkLess {
    bool operator()(const Lk& a, const Lk& b) const { return Lk1LessLk2(a, b); }
};

inline Lk LkFilled(std::int32_t v)
{
    Lk k;
    k.coo.fill(v);
    return k;
}

// The three search keys.
inline Lk Lk_max()
{
    return LkFilled(std::numeric_limits<std::int32_t>::max());
}
inline Lk Lk_min()
{
    return LkFilled(std::numeric_limits<std::int32_t>::min());
}
inline Lk Lk_zero()
{
    return Lk{};
}

// Table order of the key coordinates used by every grid and file line:
// l first, then n, k1..k30. sl_icoo(t) is the coordinate at table position t,
// sl_irow(i) the table position of coordinate i.
// An index outside 0..31 is a program fault; it is reported (w_exception with
// "sl_icoo:icoo=" / "sl_irow:icoo=" + index) instead of addressing beyond the key.
[[noreturn]] void sl_index_fault(const char* prefix, int index);

inline constexpr int sl_icoo(int t)
{
    if (t < 0 || t >= MaxDimCount)
        sl_index_fault("sl_icoo:icoo=", t);
    return t == 0 ? LkIndexL : t - 1;
}
inline constexpr int sl_irow(int i)
{
    if (i < 0 || i >= MaxDimCount)
        sl_index_fault("sl_irow:icoo=", i);
    return i == LkIndexL ? 0 : i + 1;
}

// Display name of a coordinate: "n", "k1".."k30", "l".
inline std::string LkCooName(int index)
{
    if (index == LkIndexN)
        return "n";
    if (index == LkIndexL)
        return "l";
    return "k" + std::to_string(index);
}

// The point named in messages: "l=0 n=3 k1=-2", the coordinates in table
// order up to the last non-zero one, at least l, n and k1.
std::string LkPointText(const Lk& k);

}  // namespace zem
