/*
 * Gathers floating error flags over a computation, leaving out those raised by interface calls
 * bracketed with pauseForUi and resumeAfterUi.
 */
#include "core/sums/float_check.h"

#include <cfenv>

#include "core/base/float_error_text.h"

namespace zem {

namespace {
constexpr int watched = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
}

FloatErrorWatch::FloatErrorWatch()
{
    std::feclearexcept(watched);
}

void FloatErrorWatch::pauseForUi()
{
    // Or-ing keeps errors from earlier stretches, because resumeAfterUi clears the flags.
    m_raised |= std::fetestexcept(watched);
}

void FloatErrorWatch::resumeAfterUi()
{
    std::feclearexcept(watched);
}

std::string FloatErrorWatch::finish()
{
    m_raised |= std::fetestexcept(watched);
    std::feclearexcept(watched);
    m_overflow = (m_raised & FE_OVERFLOW) != 0;
    return float_error_text(m_raised);
}

}  // namespace zem
