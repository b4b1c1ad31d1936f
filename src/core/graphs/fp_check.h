#pragma once
// C++ does not trap floating errors: a graph computation clears the status
// flags before it starts and asks them when it ends.

#include <cfenv>
#include <string>

namespace zem {

inline void fp_clear()
{
    std::feclearexcept(FE_ALL_EXCEPT);
}

// The message of the first error raised since fp_clear, empty when none.
inline std::string fp_error_text()
{
    if (std::fetestexcept(FE_OVERFLOW))
        return "Floating point overflow";
    if (std::fetestexcept(FE_DIVBYZERO))
        return "Floating point division by zero";
    if (std::fetestexcept(FE_INVALID))
        return "Invalid floating point operation";
    return {};
}

}  // namespace zem
