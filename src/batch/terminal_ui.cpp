#include "batch/terminal_ui.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "batch/signals.h"
#include "core/app/shell.h"

namespace zem::batch {

void TerminalUi::installInterruptHandler()
{
    InstallBreakSignals();
}

bool TerminalUi::interrupted()
{
    return BreakRequested();
}
void TerminalUi::clearInterrupt()
{
    ClearBreakRequest();
}

MsgAnswer TerminalUi::messageBox(const std::string& text, MsgButtons buttons, MsgIcon)
{
    if (buttons == MsgButtons::YesNo && ownOutput)
        return MsgAnswer::Yes;
    clearBar();
    messages.push_back(text);
    m_err << text << std::endl;
    ++messagesShown;
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::OkAll: return MsgAnswer::Ok;
    case MsgButtons::YesNo:
        if (answerYes)
            return MsgAnswer::Yes;
        ++refusals;
        m_err << "(answered No; give --yes to answer Yes)" << std::endl;
        return MsgAnswer::No;
    case MsgButtons::YesAbort:
        // Only the reader asks this, after a faulty line.
        if (skipBadLines) {
            m_err << "(answered Yes: --skip-bad-lines)" << std::endl;
            return MsgAnswer::Yes;
        }
        ++refusals;
        m_err << "(answered Abort; give --skip-bad-lines to read on past faulty lines)" << std::endl;
        return MsgAnswer::Abort;
    }
    return MsgAnswer::Ok;
}

bool TerminalUi::inputLine(const std::string& caption, const std::string&, std::string&)
{
    m_err << "zem-batch: no dialog without a window: " << caption << std::endl;
    return false;
}

bool TerminalUi::fileDialog(const FileDialogRequest& request, std::string&)
{
    m_err << "zem-batch: no file dialog without a window: " << request.title << std::endl;
    return false;
}

void TerminalUi::beginRun(int steps)
{
    m_inRun = true;
    m_runRangeKnown = false;
    m_runSteps = steps;
    m_runDone = 0;
    m_runStarted = std::chrono::steady_clock::now();
    m_rateSamples.assign(1, {m_runStarted, 0});
}

void TerminalUi::endRun()
{
    clearBar();
    m_inRun = false;
    m_runBar = false;
}

void TerminalUi::progressShow(int lo, int hi, const std::string& caption)
{
    if (m_inRun && !m_runRangeKnown) {
        m_runRangeKnown = true;
        m_runLo = lo;
        m_runHi = hi;
    }
    // The run sets its box up again after thinning the newest step; other
    // boxes inside a run (the thinning's own) are shown as they are.
    m_runBar = m_inRun && lo == m_runLo && hi == m_runHi;
    m_lo = lo;
    m_hi = hi;
    m_pos = lo;
    m_barCaption = caption;
    m_barShown = showProgress;
    m_started = std::chrono::steady_clock::now();
    drawBar(true);
}

void TerminalUi::progressSet(int pos)
{
    m_pos = pos;
    // The run sets the step just completed.
    if (m_runBar)
        m_runDone = pos - m_runLo + 1;
    drawBar();
}

void TerminalUi::progressHide()
{
    // A run keeps its line until the run ends; the next box takes it over.
    if (!m_runBar)
        clearBar();
    m_barShown = false;
}

void TerminalUi::clearBar()
{
    if (m_drawn)
        m_err << "\r\x1b[K" << std::flush;
    m_drawn = false;
}

int TerminalUi::terminalWidth() const
{
    winsize ws{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
        return ws.ws_col;
    return 80;
}

namespace {

std::string duration(double s)
{
    if (!(s >= 0) || s > 1e8)
        return "?";
    const long t = long(s + 0.5);
    char buf[32];
    if (t >= 3600)
        std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", t / 3600, t / 60 % 60, t % 60);
    else
        std::snprintf(buf, sizeof buf, "%ld:%02ld", t / 60, t % 60);
    return buf;
}

std::string grouped(std::size_t n)
{
    std::string s = std::to_string(n);
    for (int i = int(s.size()) - 3; i > 0; i -= 3)
        s.insert(std::size_t(i), ",");
    return s;
}

std::string bytes(double b)
{
    char buf[32];
    if (b >= 1e9)
        std::snprintf(buf, sizeof buf, "%.2f GB", b / 1e9);
    else if (b >= 1e6)
        std::snprintf(buf, sizeof buf, "%.1f MB", b / 1e6);
    else
        std::snprintf(buf, sizeof buf, "%.1f KB", b / 1e3);
    return buf;
}

}  // namespace

void TerminalUi::drawBar(bool force)
{
    if (!m_barShown)
        return;
    const auto now = std::chrono::steady_clock::now();
    // At most ten lines a second: a terminal that scrolls slowly must not slow the run.
    if (!force && m_drawn && now - m_lastDraw < std::chrono::milliseconds(100))
        return;
    m_lastDraw = now;

    // Fields in the order of the line, each with its rank: when the line is
    // too narrow the fields of the highest ranks are left out.
    std::vector<std::pair<std::string, int>> fields;
    if (m_runBar) {
        const int total = m_runSteps;
        const int done = std::clamp(m_runDone, 0, total);
        const double elapsed = std::chrono::duration<double>(now - m_runStarted).count();
        fields.push_back({"step " + std::to_string(done) + "/" + std::to_string(total), 0});
        if (pointCount) {
            const std::size_t points = pointCount();
            fields.push_back({grouped(points) + (points == 1 ? " point" : " points"), 2});
            fields.push_back({bytes(double(points) * 176.0), 3});
        }
        // The rate of the last few seconds: steps grow slower as the lattices grow.
        if (m_rateSamples.empty() || m_rateSamples.back().second != done)
            m_rateSamples.push_back({now, done});
        while (m_rateSamples.size() > 2 && now - m_rateSamples[1].first > std::chrono::seconds(5))
            m_rateSamples.pop_front();
        const auto& [t0, d0] = m_rateSamples.front();
        const double span = std::chrono::duration<double>(now - t0).count();
        if (done > d0 && span > 0) {
            const double rate = (done - d0) / span;
            char buf[48];
            if (rate >= 1)
                std::snprintf(buf, sizeof buf, "%.1f steps/s", rate);
            else
                std::snprintf(buf, sizeof buf, "%.1f s/step", 1 / rate);
            fields.push_back({buf, 4});
            fields.push_back({"left " + duration((total - done) / rate), 1});
        }
        fields.push_back({"elapsed " + duration(elapsed), 5});
    } else {
        const double elapsed = std::chrono::duration<double>(now - m_started).count();
        std::string head = m_barCaption;
        head.erase(0, head.find_first_not_of(' '));
        if (m_hi > m_lo)
            head += " " + std::to_string(m_pos - m_lo) + "/" + std::to_string(m_hi - m_lo);
        fields.push_back({head, 0});
        fields.push_back({duration(elapsed), 1});
        if (!m_caption.empty())
            fields.push_back({m_caption, 2});
    }
    // One column short of the width: a line that fills the last column wraps on some terminals.
    const std::size_t width = std::size_t(std::max(2, terminalWidth() - 1));
    auto join = [&](int maxRank) {
        std::string line;
        for (const auto& [text, rank] : fields)
            if (rank <= maxRank)
                line += (line.empty() ? "" : "  ") + text;
        return line;
    };
    std::string line;
    for (int rank = 5; rank >= 0; --rank) {
        line = join(rank);
        if (line.size() <= width)
            break;
    }
    if (line.size() > width)
        line.resize(width);
    m_err << "\r" << line << "\x1b[K" << std::flush;
    m_drawn = true;
}

void TerminalUi::processEvents()
{
    // The request stays counted (a later signal is the second or third),
    // and stays a Break also when a loop starts after it came.
    if (BreakRequested() && shell && !shell->breakFlag())
        shell->breakClicked();
}

void TerminalUi::setCaption(const std::string& caption)
{
    m_caption = caption;
    drawBar();
}

void TerminalUi::exitProcess(int code)
{
    std::cout.flush();
    m_err.flush();
    std::_Exit(code);
}

}  // namespace zem::batch
