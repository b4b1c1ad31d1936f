#pragma once
// C++ does not trap floating errors: a graph computation clears the status
// flags before it starts and asks them when it ends.

#include <cfenv>
#include <string>

#include "core/base/float_error_text.h"

namespace zem {

inline void fp_clear()
{
    std::feclearexcept(FE_ALL_EXCEPT);
}

// The message of the first error raised since fp_clear, empty when none.
inline std::string fp_error_text()
{
    return float_error_text(std::fetestexcept(FE_ALL_EXCEPT));
}

}  // namespace zem
