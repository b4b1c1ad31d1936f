#pragma once
// The big fractions of the unbounded mode, seen from ratyp's own sources.
// Only this file's users see that they are FLINT's.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/numbers/ratyp.h"

namespace zem {

struct BigAccess {
    // x <=> y for two exact values: -1, 0 or 1.
    static int compare(const ratyp& x, const ratyp& y);
    static int compareInt(const ratyp& x, std::int64_t i);
    static bool equalsInt(const ratyp& x, std::int64_t i);
    static std::string numText(const ratyp& x);
    static std::string denText(const ratyp& x);
    // [+-]?[0-9]+ of any length.
    static bool isLongInteger(std::string_view s);
    // The value nu/de of two integer words of any length: exact when it fits
    // the bounds or in the unbounded mode, else the nearest double. False for
    // words that are not integers and for a zero denominator.
    static bool fromLongText(ratyp& r, std::string_view nu, std::string_view de);
};

}  // namespace zem
