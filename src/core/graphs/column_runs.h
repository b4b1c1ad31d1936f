#pragma once
// Coordinate steps j map to pixel columns trunc(j * ppi). With fewer pixels
// than steps many consecutive steps share a column; walking the runs instead
// of every step keeps wide coordinate ranges (up to 2^32 steps) fast.

#include <cmath>
#include <cstdint>

namespace zem {

// f(jfirst, jlast, col) for each run of consecutive j in [first, last] with
// the same col = trunc(j * ppi), in ascending order. ppi > 0.
template <class F>
void for_each_column_run(std::int64_t first, std::int64_t last, double ppi, F&& f)
{
    std::int64_t j = first;
    while (j <= last) {
        const auto col = std::int64_t(double(j) * ppi);
        std::int64_t k = j + 1;
        if (k <= last && std::int64_t(double(k) * ppi) == col) {
            // Jump to just below the run's end (monotone in j), then step.
            const auto guess = std::int64_t(std::floor(double(col + 1) / ppi)) - 2;
            if (guess > k)
                k = guess;
            while (k <= last && std::int64_t(double(k) * ppi) == col)
                ++k;
        }
        f(j, k - 1 < last ? k - 1 : last, col);
        j = k;
    }
}

}  // namespace zem
