#pragma once
// Floating errors do not trap in C++: a computation clears the status flags
// when it starts and asks them when it ends. Calls into the user interface
// in between are fenced off, so a flag raised by drawing code never counts.

#include <string>

namespace zem {

class FloatErrorWatch {
public:
    FloatErrorWatch();     // clears the flags
    void pauseForUi();     // remember what our arithmetic raised so far
    void resumeAfterUi();  // forget what the interface raised
    // Empty when nothing went wrong, else the error's message.
    std::string finish();
    bool overflow() const { return m_overflow; }

private:
    int m_raised = 0;
    bool m_overflow = false;
};

}  // namespace zem
