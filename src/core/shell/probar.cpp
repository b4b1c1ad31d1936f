/*
 * Ties a progress display to an object's lifetime and lets long work be interrupted. Call start
 * once to clear an old Break, then poll regularly until it returns true.
 */
#include "core/shell/probar.h"

namespace zem {

probar::probar(Ui& ui, int lo, int hi, const std::string& caption) : m_ui(ui)
{
    m_ui.progressShow(lo, hi, caption);
}

probar::~probar()
{
    m_ui.progressHide();
}

void probar::set(int pos)
{
    m_ui.progressSet(pos);
}

void bkc::start(Shell& shell, bool show)
{
    shell.setBreakFlag(false);
    if (show && !shell.ui().breakBoxVisible())
        shell.ui().setBreakBoxVisible(true);
}

bool bkc::poll(Shell& shell)
{
    Ui& ui = shell.ui();
    ui.processEvents();
    // Read after processEvents, since a click handled there may set the flag.
    if (shell.breakFlag())
        return true;
    if (!ui.breakBoxVisible())
        ui.setBreakBoxVisible(true);
    return false;
}

}  // namespace zem
