/*
 * Turns doubles into display text with std::to_chars and then reshapes the characters it wrote.
 */
#include "core/numbers/num_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/base/defaults.h"

namespace zem {

std::string num_text(double x, int p)
{
    if (p <= 0) {
        p = 7;
        if (x != 0.0 && std::fabs(x) < RoundingTolerance)
            return x < 0 ? "-0" : "+0";
    }
    char buf[512];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, p);
    if (ec != std::errc())
        return "?";
    std::string s(buf, end);
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return s;
}

std::string kb_text(double x)
{
    char buf[512];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 3);
    if (ec != std::errc())
        return "?";
    std::string s(buf, end);
    // Infinity and NaN have no dot to group around.
    if (!std::isfinite(x))
        return s;
    std::size_t begin = (s[0] == '-') ? 1 : 0;
    std::size_t dot = s.find('.');
    std::string out = s.substr(0, begin);
    for (std::size_t i = begin; i < dot; ++i) {
        // dot - i counts the integer digits still to be written: for 1234.567 it is 3 at i = 1, so
        // the blank goes before the "2".
        if (i > begin && (dot - i) % 3 == 0)
            out += ' ';
        out += s[i];
    }
    out += s.substr(dot);
    // A small negative value such as -0.0004 rounds to "-0.000", so its sign is dropped.
    if (out == "-0.000")
        out = "0.000";
    return out;
}

}  // namespace zem
