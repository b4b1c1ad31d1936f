#pragma once
// The Ui of the batch tool: messages go to stderr with the texts the window
// would show, questions take the answer given on the command line, and
// Ctrl+C acts as the Break button.

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "core/app/ui.h"

namespace zem {

class Shell;

namespace batch {

class TerminalUi : public Ui {
public:
    explicit TerminalUi(std::ostream& err) : m_err(err) {}

    // --yes: questions are answered Yes (else No, and the refusal is told).
    bool answerYes = false;
    // --skip-bad-lines: "Do you want to proceed?" after a faulty line is Yes.
    bool skipBadLines = false;
    // While a command writes its own result: a question whose No would throw
    // that result away is not asked.
    bool ownOutput = false;
    // Show a progress bar (stderr is a terminal).
    bool showProgress = false;
    // The shell whose Break flag Ctrl+C sets; set once the Workbench exists.
    Shell* shell = nullptr;
    // Number of message boxes shown, so a command can tell it failed.
    int messagesShown = 0;
    int refusals = 0;
    // Every text shown, so a command can tell how a computation ended.
    std::vector<std::string> messages;

    // Installs the SIGINT handler; polled in processEvents.
    static void installInterruptHandler();
    static bool interrupted();
    static void clearInterrupt();

    void beep() override {}
    MsgAnswer messageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) override;
    bool inputLine(const std::string& caption, const std::string& prompt, std::string& text) override;
    bool fileDialog(const FileDialogRequest& request, std::string& path) override;
    void progressShow(int lo, int hi, const std::string& caption) override;
    void progressSet(int pos) override;
    void progressHide() override;
    void setBreakBoxVisible(bool visible) override { m_breakVisible = visible; }
    bool breakBoxVisible() const override { return m_breakVisible; }
    void processEvents() override;
    void setCaption(const std::string& caption) override;
    void setMenuCaption(MenuItem, const std::string&) override {}
    void setMenuEnabled(MenuItem, bool) override {}
    void applyGridLayout(const GridLayout&) override {}
    WindowGeometry windowGeometry() const override { return m_geometry; }
    void setWindowGeometry(const WindowGeometry& g) override { m_geometry = g; }
    int activePage() const override { return m_page; }
    void setActivePage(int index) override { m_page = index; }
    void refreshViews(bool) override {}
    [[noreturn]] void exitProcess(int code) override;

private:
    void drawBar();

    std::ostream& m_err;
    bool m_breakVisible = false;
    WindowGeometry m_geometry;
    int m_page = 0;
    int m_lo = 0, m_hi = 0, m_pos = 0;
    bool m_barShown = false;
    std::string m_barCaption;
    std::chrono::steady_clock::time_point m_started;
    std::string m_caption;
};

}  // namespace batch
}  // namespace zem
