#pragma once
// Selection states of the Graph2a curves: 0 off, 1 blue, 2 (or any other
// non-zero value) red.

#include <array>
#include <cstdint>

namespace zem {

inline constexpr int nyabs_max = 99;

struct Graph2aTable {
    Graph2aTable() { reset(nyabs_max); }

    // Curve 0 blue, curve n-1 red, the ones between off (n in 1..99).
    void reset(int n)
    {
        states.fill(0);
        if (n < 1)
            n = 1;
        if (n > nyabs_max)
            n = nyabs_max;
        states[0] = 1;
        states[n - 1] = 2;
    }

    std::array<std::int8_t, nyabs_max> states{};
};

}  // namespace zem
