#pragma once
// What the fuzz targets share: a failed property aborts with the input shown,
// so libFuzzer keeps the input as a crash artifact.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/numbers/ratyp.h"

namespace zem::fuzz {

[[noreturn]] inline void fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "property failed: %s\n  %s\n", what, detail.c_str());
    std::abort();
}

inline void check(bool ok, const char* what, const std::string& detail = {})
{
    if (!ok)
        fail(what, detail);
}

inline std::uint64_t bits(double x)
{
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

// The reading of to_text must give the same number: the same fraction
// for an exact value, the same double bit for bit for a floating one (which
// may come back exact when its text looks like an integer).
inline bool sameNumber(const ratyp& x, const ratyp& y)
{
    if (x.isrational())
        return y.isrational() && x.nu() == y.nu() && x.de() == y.de();
    return bits(x.fl()) == bits(y.to_double());
}

inline std::string describe(const ratyp& x)
{
    if (x.isrational())
        return std::to_string(x.nu()) + "/" + std::to_string(x.de());
    char buf[64];
    std::snprintf(buf, sizeof buf, "fl %a", x.fl());
    return buf;
}

// The representation every exact ratyp keeps.
inline bool canonical(const ratyp& x)
{
    if (!x.isrational())
        return true;
    if (x.de() <= 0 || x.nu() < nu_min_int || x.nu() > nu_max_int || x.de() > nu_max_int)
        return false;
    if (x.nu() == 0)
        return x.de() == 1;
    std::int64_t a = x.nu() < 0 ? -std::int64_t(x.nu()) : x.nu(), b = x.de();
    while (b != 0) {
        std::int64_t t = a % b;
        a = b;
        b = t;
    }
    return a == 1;
}

}  // namespace zem::fuzz
