/*
 * Plays back a test's queued answers and records what was shown. Each dialog call is recorded
 * first and then takes the front entry of its own queue, so a cancelled dialog still leaves a
 * record. Answers must be queued in the order the dialogs will come.
 */
#include "support/scripted_ui.h"

namespace zem::test {

std::vector<std::string> ScriptedUi::messageTexts() const
{
    std::vector<std::string> out;
    for (const auto& m : messages)
        out.push_back(m.text);
    return out;
}

std::string ScriptedUi::lastMessage() const
{
    return messages.empty() ? std::string() : messages.back().text;
}

MsgAnswer ScriptedUi::messageBox(const std::string& text, MsgButtons buttons, MsgIcon icon)
{
    messages.push_back({text, buttons, icon});
    if (!answers.empty()) {
        MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::YesAbort: return MsgAnswer::Abort;
    case MsgButtons::OkAll: return MsgAnswer::Ok;
    }
    return MsgAnswer::Ok;
}

bool ScriptedUi::inputLine(const std::string& caption, const std::string& prompt, std::string& text)
{
    // Recorded before text is overwritten below, so the entry keeps the preset the caller passed
    // in.
    shownInputs.push_back({caption, prompt, text});
    if (inputs.empty() || !inputs.front()) {
        // A queued nullopt is used up by its Cancel, so the next call meets the entry after it;
        // text stays unchanged.
        if (!inputs.empty())
            inputs.pop_front();
        return false;
    }
    text = *inputs.front();
    inputs.pop_front();
    return true;
}

bool ScriptedUi::fileDialog(const FileDialogRequest& request, std::string& path)
{
    shownFileDialogs.push_back(request);
    if (files.empty() || !files.front()) {
        if (!files.empty())
            files.pop_front();
        return false;
    }
    path = *files.front();
    files.pop_front();
    return true;
}

void ScriptedUi::progressShow(int lo, int hi, const std::string& caption)
{
    progress.push_back({ProgressEvent::Show, lo, hi, caption});
}

void ScriptedUi::progressSet(int pos)
{
    progress.push_back({ProgressEvent::Set, pos, 0, {}});
}

void ScriptedUi::progressHide()
{
    progress.push_back({ProgressEvent::Hide, 0, 0, {}});
}

void ScriptedUi::processEvents()
{
    ++processEventsCalls;
    // The count already includes this call, so a hook can act on the third one by testing for 3.
    if (onProcessEvents)
        onProcessEvents();
}

}  // namespace zem::test
