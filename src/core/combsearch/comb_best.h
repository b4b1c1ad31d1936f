#pragma once
// One best-matches list of the combination search: the nscnt candidates
// whose sums are nearest to 1.0, ascending by deviation.

#include <array>
#include <cstdint>
#include <vector>

namespace zem {

inline constexpr int CombMaxRows = 127;
inline constexpr int CombMaxOrder = 100;
inline constexpr int CombMaxElements = 70000;
inline constexpr double CombDevSentinel = 0.001 * 1.7976931348623157e308;

class CombBest {
public:
    using Row = std::array<int, CombMaxOrder + 1>;
    using SignRow = std::array<signed char, CombMaxOrder + 1>;

    CombBest() : comb(CombMaxRows), sign(CombMaxRows) { dev.fill(CombDevSentinel); }

    void reset(int nscnt_, bool onlyOnePerDev, int k);

    // Counts the candidate and keeps it when it is among the nscnt best.
    void offer(double s, const int* idx, const signed char* signs)
    {
        tests += 1;
        const double d = s > 1.0 ? s - 1.0 : 1.0 - s;
        if (d < dev[nscnt - 1])
            insert(d, idx, signs);
    }

    bool rowUsed(int r) const { return dev[r] != CombDevSentinel; }

    std::vector<Row> comb;
    std::vector<SignRow> sign;
    std::array<double, CombMaxRows> dev{};
    int order = 0;
    bool only_one_per_dev = true;
    double tests = 0;
    int nscnt = 4;

private:
    void insert(double d, const int* idx, const signed char* signs);
};

}  // namespace zem
