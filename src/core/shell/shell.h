#pragma once
// Messages filtered by the warn level, confirmations, the fatal message and
// the Break flag: the small dialogue layer every command uses.

#include <stdexcept>
#include <string>

#include "core/shell/ui.h"

namespace zem {

// Thrown by computations that must abort with a message.
class w_exception : public std::exception {
public:
    explicit w_exception(std::string text) : m_text(std::move(text)) {}
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

class Shell {
public:
    explicit Shell(Ui& ui) : m_ui(ui) {}

    Ui& ui() const { return m_ui; }

    int wl() const { return m_wl; }
    void setWl(int wl) { m_wl = wl; }

    // Beep, then a modal box with OK. Never suppressed.
    void msg(const std::string& text);
    // msg when wl >= level; otherwise only a beep at wl >= 1, silence at 0.
    void msgl(int level, const std::string& text);
    // Yes/No question; true only for Yes.
    bool confirm(const std::string& text);
    // A box without beep.
    void plain(const std::string& text);
    // msg, then end the process with exit code 0.
    [[noreturn]] void fatal(const std::string& text);

    // The Break flag shared by bkc and the Break button.
    bool breakFlag() const { return m_break; }
    void setBreakFlag(bool on) { m_break = on; }
    // The Break button: set the flag and hide its box.
    void breakClicked();

private:
    Ui& m_ui;
    int m_wl = 2;
    bool m_break = false;
};

}  // namespace zem
