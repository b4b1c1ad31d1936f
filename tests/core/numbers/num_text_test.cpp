/*
 * Runs two number formatters over tables of expected strings. num_text takes a digit count and
 * turns to an exponent when a number is too large or too small for it, while kb_text writes three
 * decimals and groups the whole part with spaces.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "core/numbers/num_text.h"

namespace zem {
namespace {

struct NumCase {
    double x;
    // With p at 0 seven significant digits are kept: 1234567 stays whole, 12345678 becomes
    // 1.234568E+07.
    int p;
    const char* text;
};

TEST(NumText, GeneralFormWithSignificantDigits)
{
    const NumCase cases[] = {
        {0.0, 0, "0"},
        {1000, 0, "1000"},
        {176, 0, "176"},
        {176000, 0, "176000"},
        {12.5, 0, "12.5"},
        {-2.5, 0, "-2.5"},
        {1234567, 0, "1234567"},
        {12345678, 0, "1.234568E+07"},
        {1e-5, 0, "1E-05"},
        {0.0001, 0, "0.0001"},
        {1.0 / 3.0, 0, "0.3333333"},
        {3.14159, 3, "3.14"},
        {1e-20, 0, "+0"},
        {-1e-20, 0, "-0"},
        {1e-20, 3, "1E-20"},  // the tiny-value rule belongs to p <= 0 only
        {-1e-20, -1, "-0"},
        {100.0 * DBL_EPSILON, 0, "2.220446E-14"},
        {1e300, 15, "1E+300"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(num_text(c.x, c.p), c.text) << c.x << " p=" << c.p;
}

TEST(NumText, GroupedThreeDecimals)
{
    // Rounding has to happen before grouping: 999.9996 carries to 1000.000 and so gains a
    // separator.
    const std::pair<double, const char*> cases[] = {
        {17.6, "17.600"},          {1234.5, "1 234.500"},          {0.0, "0.000"},
        {100.0, "100.000"},        {1234567.891, "1 234 567.891"}, {999.9996, "1 000.000"},
        {123456.0, "123 456.000"}, {-1234.5, "-1 234.500"},
    };
    for (const auto& [x, text] : cases)
        EXPECT_EQ(kb_text(x), text) << x;
}

}  // namespace
}  // namespace zem
