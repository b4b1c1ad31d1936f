/*
 * Turns reports into message boxes and beeps, and carries the Break request from the button to the
 * running computation through one flag.
 */
#include "core/app/shell.h"

#include <cstdlib>

namespace zem {

void Shell::beep()
{
    m_ui.beep();
}

void Shell::msg(const std::string& text)
{
    m_ui.beep();
    m_ui.messageBox(text, MsgButtons::Ok, MsgIcon::None);
}

// At warn level 2, a level 2 message opens its box and a level 3 message only beeps; at 0 the
// latter is silent.
void Shell::msgl(int level, const std::string& text)
{
    if (m_wl >= level)
        msg(text);
    else if (m_wl >= 1)
        m_ui.beep();
}

bool Shell::confirm(const std::string& text)
{
    return m_ui.messageBox(text, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes;
}

void Shell::plain(const std::string& text)
{
    m_ui.messageBox(text, MsgButtons::Ok, MsgIcon::None);
}

void Shell::fatal(const std::string& text)
{
    msg(text);
    m_ui.exitProcess(0);
    // A virtual call does not carry [[noreturn]]; never fall back into the caller.
    std::abort();
}

ProgressDisplay& Shell::display()
{
    return m_ui;
}

void Shell::breakStart(bool show)
{
    // Drops a click left over from an earlier run.
    m_break = false;
    if (show && !m_ui.breakBoxVisible())
        m_ui.setBreakBoxVisible(true);
}

bool Shell::breakPoll()
{
    // Must precede the test: a pending click reaches breakClicked only while events are processed.
    m_ui.processEvents();
    if (m_break)
        return true;
    if (!m_ui.breakBoxVisible())
        m_ui.setBreakBoxVisible(true);
    return false;
}

void Shell::breakEnd()
{
    m_ui.setBreakBoxVisible(false);
}

void Shell::breakClicked()
{
    m_break = true;
    m_ui.setBreakBoxVisible(false);
}

}  // namespace zem
