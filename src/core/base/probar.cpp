/*
 * Forwards to a display held by reference, which must outlive the object because the destructor
 * still calls it.
 */
#include "core/base/probar.h"

namespace zem {

probar::probar(ProgressDisplay& display, int lo, int hi, const std::string& caption) : m_display(display)
{
    m_display.progressShow(lo, hi, caption);
}

probar::~probar()
{
    m_display.progressHide();
}

void probar::set(int pos)
{
    m_display.progressSet(pos);
}

}  // namespace zem
