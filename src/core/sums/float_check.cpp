#include "core/sums/float_check.h"

#include <cfenv>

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
    if (m_raised & FE_OVERFLOW)
        return "floating point overflow";
    if (m_raised & FE_DIVBYZERO)
        return "floating point division by zero";
    if (m_raised & FE_INVALID)
        return "invalid floating point operation";
    return {};
}

}  // namespace zem
