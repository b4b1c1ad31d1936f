/*
 * Answers dialogs from scripted queues and records each text, prompt and preset, so a test runs
 * without a user.
 */
#include "gui_test_ui.h"

namespace zem::test {

MsgAnswer GuiTestUi::messageBox(const std::string& text, MsgButtons buttons, MsgIcon)
{
    messages.push_back(text);
    if (!answers.empty()) {
        MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    switch (buttons) {
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::YesAbort: return MsgAnswer::Abort;
    default: return MsgAnswer::Ok;
    }
}

bool GuiTestUi::inputLine(const std::string&, const std::string& prompt, std::string& text)
{
    // Recorded before the queue is looked at, so a cancelled prompt leaves its trace too; text
    // then keeps its preset.
    prompts.push_back(prompt);
    presets.push_back(text);
    if (inputs.empty())
        return false;
    std::optional<std::string> next = inputs.front();
    inputs.pop_front();
    if (!next)
        return false;
    text = *next;
    return true;
}

}  // namespace zem::test
