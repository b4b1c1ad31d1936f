#pragma once
// Messages filtered by the warn level, confirmations, the fatal message and
// the Break flag: the small dialogue layer every command uses.

#include <string>

#include "core/app/ui.h"
#include "core/base/report.h"

namespace zem {

// The Report of the computing folders, implemented on the Ui.
class Shell : public Report {
public:
    explicit Shell(Ui& ui) : m_ui(ui) {}

    Ui& ui() const { return m_ui; }

    int wl() const override { return m_wl; }
    void setWl(int wl) { m_wl = wl; }

    void beep() override;
    void msg(const std::string& text) override;
    void msgl(int level, const std::string& text) override;
    bool confirm(const std::string& text) override;
    void plain(const std::string& text) override;
    ProgressDisplay& display() override;
    void breakStart(bool show) override;
    bool breakPoll() override;
    void breakEnd() override;
    [[noreturn]] void fatal(const std::string& text) override;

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
