#pragma once
// The Ui of the batch tool: messages go to stderr with the texts the window
// would show, questions take the answer given on the command line, and
// Ctrl+C acts as the Break button.

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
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
    // Show a progress line (stderr is a terminal).
    bool showProgress = false;
    // The number of points in the store, for the progress line.
    std::function<std::size_t()> pointCount;

    // Between these two the progress is the run's: step i of N, points,
    // memory, rate and the time left.
    void beginRun(int steps);
    void endRun();
    // The shell whose Break flag Ctrl+C sets; set once the Workbench exists.
    Shell* shell = nullptr;
    // Number of message boxes shown, so a command can tell it failed.
    int messagesShown = 0;
    int refusals = 0;
    // Every text shown, so a command can tell how a computation ended.
    std::vector<std::string> messages;

    // SIGINT, SIGTERM and SIGHUP act as Break from now on (signals.h);
    // polled in processEvents.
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
    void drawBar(bool force = false);
    void clearBar();
    int terminalWidth() const;

    std::ostream& m_err;
    bool m_breakVisible = false;
    WindowGeometry m_geometry;
    int m_page = 0;
    int m_lo = 0, m_hi = 0, m_pos = 0;
    bool m_barShown = false;
    std::string m_barCaption;
    std::chrono::steady_clock::time_point m_started;
    std::string m_caption;
    std::chrono::steady_clock::time_point m_lastDraw;
    bool m_drawn = false;
    // The run's progress range, taken from its first progress box.
    bool m_inRun = false, m_runBar = false, m_runRangeKnown = false;
    int m_runSteps = 0, m_runDone = 0, m_runLo = 0, m_runHi = 0;
    std::chrono::steady_clock::time_point m_runStarted;
    std::deque<std::pair<std::chrono::steady_clock::time_point, int>> m_rateSamples;
};

}  // namespace batch
}  // namespace zem
