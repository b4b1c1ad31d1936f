#include "batch/terminal_ui.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "core/app/shell.h"

namespace zem::batch {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void onSigint(int) { g_interrupted = 1; }

}  // namespace

void TerminalUi::installInterruptHandler() {
    struct sigaction sa {};
    sa.sa_handler = onSigint;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
}

bool TerminalUi::interrupted() { return g_interrupted != 0; }
void TerminalUi::clearInterrupt() { g_interrupted = 0; }

MsgAnswer TerminalUi::messageBox(const std::string& text, MsgButtons buttons, MsgIcon) {
    if (buttons == MsgButtons::YesNo && ownOutput) return MsgAnswer::Yes;
    if (m_barShown) m_err << "\n";
    messages.push_back(text);
    m_err << text << std::endl;
    ++messagesShown;
    switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::OkAll:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            if (answerYes) return MsgAnswer::Yes;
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

bool TerminalUi::inputLine(const std::string& caption, const std::string&, std::string&) {
    m_err << "zem-batch: no dialog without a window: " << caption << std::endl;
    return false;
}

bool TerminalUi::fileDialog(const FileDialogRequest& request, std::string&) {
    m_err << "zem-batch: no file dialog without a window: " << request.title << std::endl;
    return false;
}

void TerminalUi::progressShow(int lo, int hi, const std::string& caption) {
    m_lo = lo;
    m_hi = hi;
    m_pos = lo;
    m_barCaption = caption;
    m_barShown = showProgress;
    m_started = std::chrono::steady_clock::now();
    drawBar();
}

void TerminalUi::progressSet(int pos) {
    m_pos = pos;
    drawBar();
}

void TerminalUi::progressHide() {
    if (m_barShown) m_err << "\n" << std::flush;
    m_barShown = false;
}

void TerminalUi::drawBar() {
    if (!m_barShown) return;
    const int width = 30;
    const double span = m_hi > m_lo ? double(m_hi - m_lo) : 1.0;
    double f = (m_pos - m_lo) / span;
    f = f < 0 ? 0 : (f > 1 ? 1 : f);
    const int filled = static_cast<int>(f * width);
    const long secs = static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_started).count());
    m_err << "\r" << m_barCaption << " [" << std::string(filled, '#') << std::string(width - filled, ' ') << "] "
          << secs << " s  " << m_caption << "\x1b[K" << std::flush;
}

void TerminalUi::processEvents() {
    if (g_interrupted && shell) {
        g_interrupted = 0;
        shell->breakClicked();
    }
}

void TerminalUi::setCaption(const std::string& caption) {
    m_caption = caption;
    drawBar();
}

void TerminalUi::exitProcess(int code) {
    std::cout.flush();
    m_err.flush();
    std::_Exit(code);
}

}  // namespace zem::batch
