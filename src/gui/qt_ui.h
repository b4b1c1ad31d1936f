#pragma once
// The Ui port on Qt widgets: message boxes, the input and file dialogs and
// the beep here; window state (caption, progress and Break boxes, menus,
// pages) through the main window once it is attached.

#include "core/app/ui.h"

#include <QString>

class QWidget;

namespace zem::gui {

class TF1;

// "desc|pattern|desc|pattern", the form the commands pass, as the filter
// text of a Qt file dialog: "desc (pattern);;desc (pattern)".
QString qtFileFilter(const std::string& filter);

class QtUi : public Ui {
public:
    QtUi() = default;
    void attach(TF1* window) { m_window = window; }
    TF1* window() const { return m_window; }

    void beep() override;
    MsgAnswer messageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) override;
    bool inputLine(const std::string& caption, const std::string& prompt, std::string& text) override;
    bool fileDialog(const FileDialogRequest& request, std::string& path) override;

    void progressShow(int lo, int hi, const std::string& caption) override;
    void progressSet(int pos) override;
    void progressHide() override;
    bool progressGrey() const override { return m_progressGrey; }
    void setProgressGrey(bool grey) override;
    void setBreakBoxVisible(bool visible) override;
    bool breakBoxVisible() const override;
    void processEvents() override;
    // True while a Break poll lets window events through: a command is
    // running below us on the stack.
    bool polling() const { return m_pollDepth > 0; }

    void setCaption(const std::string& caption) override;
    void setMenuCaption(MenuItem item, const std::string& caption) override;
    void setMenuEnabled(MenuItem item, bool enabled) override;
    void applyGridLayout(const GridLayout& layout) override;

    WindowGeometry windowGeometry() const override;
    void setWindowGeometry(const WindowGeometry& geometry) override;

    int activePage() const override;
    void setActivePage(int index) override;
    void refreshViews(bool fromPageShow) override;

    [[noreturn]] void exitProcess(int code) override;

protected:
    QWidget* dialogParent() const;

private:
    TF1* m_window = nullptr;
    bool m_progressGrey = false;
    int m_pollDepth = 0;
};

}  // namespace zem::gui
