#pragma once
// What one Sums1 summation produces: per column (Range 1, Range 2, total)
// the plain count and sums (d = s) and their ratios to each column (d =
// s/s1, s/s2, s/st). A default-constructed value is the zero template.

#include <array>

#include "core/numbers/cotyp.h"

namespace zem {

inline constexpr int Sums1Columns = 3;  // Range 1, Range 2, total
inline constexpr int Sums1Kinds = 4;    // s, s/s1, s/s2, s/st
inline constexpr int Sums1Values = 4;   // Sum q, Sum q / cnt, Sum |q|^2, Sum |q|^2/cnt

enum Sums1Column { ColRange1 = 0, ColRange2 = 1, ColTotal = 2 };
enum Sums1Kind { KindS = 0, KindPerS1 = 1, KindPerS2 = 2, KindPerSt = 3 };
enum Sums1Value { SumQ = 0, SumQPerCnt = 1, SumQQ = 2, SumQQPerCnt = 3 };

struct Sums1Results {
    std::array<std::array<cotyp, Sums1Kinds>, Sums1Columns> cnt{};
    std::array<std::array<std::array<cotyp, Sums1Values>, Sums1Kinds>, Sums1Columns> sum{};
    // valid[c][d][j]: the ratio sum[c][d][j] (d != s) was computed last time.
    std::array<std::array<std::array<bool, Sums1Values>, Sums1Kinds>, Sums1Columns> valid{};
};

}  // namespace zem
