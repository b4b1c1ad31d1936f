#pragma once
// TF1, the main window: the menu, the page control PaCo with its nine
// pages, and below them a strip with the progress display and Break.

#include <QMainWindow>
#include <QStringList>

#include <array>

#include "core/app/build_date.h"
#include "gui/menus.h"
#include "gui/pages/pages.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace zem {
class Workbench;
}

namespace zem::gui {

class QtUi;
class TUF1;
class HelpWindow;

class TF1 : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and runs the start-up steps; `args` are the
    // command-line arguments without the program name.
    TF1(Workbench& wb, QtUi& ui, const QStringList& args = {});
    ~TF1() override;

    Workbench& workbench() const { return m_wb; }
    QtUi& ui() const { return m_ui; }
    MainMenu& menu() { return m_menu; }
    const CompilationDateClass& buildDate() const { return m_buildDate; }

    // The progress display (caption and bar) and the Break box, both in the
    // strip below the pages, which is always there: showing them never
    // covers or resizes a page.
    QWidget* progressBox() const { return m_progressBox; }
    QLabel* progressCaption() const { return m_progressCaption; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QWidget* breakBox() const { return m_breakBox; }
    QPushButton* breakButton() const { return m_breakButton; }
    QTabWidget* pageControl() const { return m_PaCo; }
    Page* page(int index) const { return m_pages.at(static_cast<std::size_t>(index)); }

    int activePage() const;
    void setActivePage(int index);
    void refreshViews(bool fromPageShow);
    void applyGridLayout(const GridLayout& layout);

    // The user-algorithm window, made hidden after the main window.
    void setUserWindow(TUF1* window) { m_userWindow = window; }
    TUF1* userWindow() const { return m_userWindow; }
    // "US": show the user-algorithm window.
    void showUserWindow();

    // "Contents", "Index", "Search".
    enum class HelpAt { Contents, Index, Search };
    void showHelp(HelpAt where);

    // The window was closed while a command polled Break: the command
    // stops as at Break, then the window closes.
    bool closePending() const { return m_closePending; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    void buildStatusStrip();
    void startUp(const QStringList& args);
    void closeWhenIdle();

    Workbench& m_wb;
    QtUi& m_ui;
    MainMenu m_menu;
    CompilationDateClass m_buildDate;
    QWidget* m_progressBox = nullptr;
    QLabel* m_progressCaption = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QWidget* m_breakBox = nullptr;
    QPushButton* m_breakButton = nullptr;
    QTabWidget* m_PaCo = nullptr;
    std::array<Page*, PageCount> m_pages{};
    TUF1* m_userWindow = nullptr;
    HelpWindow* m_help = nullptr;
    bool m_firstShowDone = false;
    bool m_closePending = false;
};

}  // namespace zem::gui
