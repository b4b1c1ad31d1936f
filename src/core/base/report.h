#pragma once
// How a computation below the application talks back to the user: messages
// filtered by the warn level, questions, the progress box with the caption,
// and the Break button. The application's Shell implements it on the Ui, so
// the computing folders never see the Ui or the Workbench.

#include <exception>
#include <string>

namespace zem {

// Thrown by computations that must abort with a message.
class w_exception : public std::exception {
public:
    explicit w_exception(std::string text) : m_text(std::move(text)) {}
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

// The parts of the window a long loop keeps up to date.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;

    // Progress group box over the pages.
    virtual void progressShow(int lo, int hi, const std::string& caption) = 0;
    virtual void progressSet(int pos) = 0;
    virtual void progressHide() = 0;
    virtual void setCaption(const std::string& caption) = 0;
};

class Report {
public:
    virtual ~Report() = default;

    virtual int wl() const = 0;
    virtual void beep() = 0;
    // Beep, then a modal box with OK. Never suppressed.
    virtual void msg(const std::string& text) = 0;
    // msg when wl >= level; otherwise only a beep at wl >= 1, silence at 0.
    virtual void msgl(int level, const std::string& text) = 0;
    // Yes/No question; true only for Yes.
    virtual bool confirm(const std::string& text) = 0;
    // A box without beep.
    virtual void plain(const std::string& text) = 0;
    // msg, then end the process with exit code 0 (a fault of the program).
    [[noreturn]] virtual void fatal(const std::string& text) = 0;

    virtual ProgressDisplay& display() = 0;

    // Clears the break flag and, with show, makes the Break box visible.
    virtual void breakStart(bool show) = 0;
    // Lets pending window events run, then true when Break was clicked;
    // otherwise shows the Break box again if it is hidden.
    virtual bool breakPoll() = 0;
    // Hides the Break box when the loop is over.
    virtual void breakEnd() = 0;
};

}  // namespace zem
