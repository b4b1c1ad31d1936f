#pragma once
// A Ui for tests: answers come from queues, everything shown is recorded.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/app/ui.h"

namespace zem::test {

// Thrown by exitProcess so a test can see that the program would end.
struct ProcessExit {
    int code;
};

struct ShownMessage {
    std::string text;
    MsgButtons buttons;
    MsgIcon icon;
};

struct ShownInput {
    std::string caption;
    std::string prompt;
    std::string preset;
};

struct ProgressEvent {
    enum Kind { Show, Set, Hide } kind;
    int a = 0;
    int b = 0;
    std::string caption;
};

class ScriptedUi : public Ui {
public:
    // Scripted answers. An empty queue answers a message box with its safe
    // button (OK, No, Abort, OK) and an input or file dialog with Cancel.
    std::deque<MsgAnswer> answers;
    std::deque<std::optional<std::string>> inputs;  // nullopt = Cancel
    std::deque<std::optional<std::string>> files;   // nullopt = Cancel
    std::function<void()> onProcessEvents;          // e.g. click Break

    // Records.
    int beeps = 0;
    std::vector<ShownMessage> messages;
    std::vector<ShownInput> shownInputs;
    std::vector<FileDialogRequest> shownFileDialogs;
    std::vector<ProgressEvent> progress;
    std::vector<std::string> captions;
    std::map<MenuItem, std::string> menuCaptions;
    std::map<MenuItem, bool> menuEnabled;
    std::optional<GridLayout> gridLayout;
    WindowGeometry geometry;
    bool breakVisible = false;
    int processEventsCalls = 0;
    int refreshes = 0;
    int page = 0;

    // Convenience: texts of all messages shown, in order.
    std::vector<std::string> messageTexts() const;
    std::string lastMessage() const;
    std::string caption() const { return captions.empty() ? std::string() : captions.back(); }

    void beep() override { ++beeps; }
    MsgAnswer messageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) override;
    bool inputLine(const std::string& caption, const std::string& prompt, std::string& text) override;
    bool fileDialog(const FileDialogRequest& request, std::string& path) override;
    void progressShow(int lo, int hi, const std::string& caption) override;
    void progressSet(int pos) override;
    void progressHide() override;
    void setBreakBoxVisible(bool visible) override { breakVisible = visible; }
    bool breakBoxVisible() const override { return breakVisible; }
    void processEvents() override;
    void setCaption(const std::string& caption) override { captions.push_back(caption); }
    void setMenuCaption(MenuItem item, const std::string& caption) override { menuCaptions[item] = caption; }
    void setMenuEnabled(MenuItem item, bool enabled) override { menuEnabled[item] = enabled; }
    void applyGridLayout(const GridLayout& layout) override { gridLayout = layout; }
    WindowGeometry windowGeometry() const override { return geometry; }
    void setWindowGeometry(const WindowGeometry& g) override { geometry = g; }
    int activePage() const override { return page; }
    void setActivePage(int index) override { page = index; }
    void refreshViews(bool) override { ++refreshes; }
    [[noreturn]] void exitProcess(int code) override { throw ProcessExit{code}; }
};

}  // namespace zem::test
