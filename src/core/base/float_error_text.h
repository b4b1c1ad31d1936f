#pragma once
// The message of a floating error, in the same words wherever a computation
// reports one (sums, graphs, the Algadd run).

#include <cfenv>
#include <string>

namespace zem {

// The first of overflow, division by zero and invalid operation among the
// FE_ flags in `raised`; empty when none of them is raised.
inline std::string float_error_text(int raised)
{
    if (raised & FE_OVERFLOW)
        return "Floating point overflow";
    if (raised & FE_DIVBYZERO)
        return "Floating point division by zero";
    if (raised & FE_INVALID)
        return "Invalid floating point operation";
    return {};
}

}  // namespace zem
