#pragma once
// Number texts shown to the user, independent of the locale.

#include <string>

namespace zem {

// printf "%.{p}G" with "." as separator. p <= 0 means 7 digits, and then a
// non-zero value closer to 0 than the rounding tolerance is "-0" or "+0".
std::string num_text(double x, int p);

// The "# ##0.000" form: three decimals, integer digits grouped by threes
// with a blank ("17.600", "1 234.567").
std::string kb_text(double x);

}  // namespace zem
