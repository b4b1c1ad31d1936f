#pragma once
// The Qt Ui with scripted dialogs: the window is real, the answers come from
// queues, everything asked is recorded.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "gui/qt_ui.h"

namespace zem::test {

struct GuiExit {
    int code;
};

class GuiTestUi : public gui::QtUi {
public:
    std::deque<MsgAnswer> answers;
    std::deque<std::optional<std::string>> inputs;  // nullopt = Cancel

    int beeps = 0;
    std::vector<std::string> messages;
    std::vector<std::string> prompts;
    std::vector<std::string> presets;
    std::vector<std::string> fileDialogTitles;

    void beep() override { ++beeps; }
    MsgAnswer messageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) override;
    bool inputLine(const std::string& caption, const std::string& prompt, std::string& text) override;
    bool fileDialog(const FileDialogRequest& request, std::string&) override
    {
        fileDialogTitles.push_back(request.title);
        return false;
    }
    [[noreturn]] void exitProcess(int code) override { throw GuiExit{code}; }
};

}  // namespace zem::test
