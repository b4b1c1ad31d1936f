#pragma once
// A Ui that gives one answer to every box, cancels every dialog and shows
// nothing: for benchmarks, where recording every message and progress step
// would be measured too.

#include <cstdlib>
#include <string>

#include "core/app/ui.h"

namespace zem::test {

class NullUi : public Ui {
public:
    explicit NullUi(MsgAnswer a = MsgAnswer::Ok) : answer(a) {}
    MsgAnswer answer;

    void beep() override {}
    MsgAnswer messageBox(const std::string&, MsgButtons, MsgIcon) override { return answer; }
    bool inputLine(const std::string&, const std::string&, std::string&) override { return false; }
    bool fileDialog(const FileDialogRequest&, std::string&) override { return false; }
    void progressShow(int, int, const std::string&) override {}
    void progressSet(int) override {}
    void progressHide() override {}
    void setBreakBoxVisible(bool) override {}
    bool breakBoxVisible() const override { return true; }
    void processEvents() override {}
    void setCaption(const std::string&) override {}
    void setMenuCaption(MenuItem, const std::string&) override {}
    void setMenuEnabled(MenuItem, bool) override {}
    void applyGridLayout(const GridLayout&) override {}
    WindowGeometry windowGeometry() const override { return {}; }
    void setWindowGeometry(const WindowGeometry&) override {}
    int activePage() const override { return 0; }
    void setActivePage(int) override {}
    void refreshViews(bool) override {}
    [[noreturn]] void exitProcess(int code) override { std::_Exit(code); }
};

}  // namespace zem::test
