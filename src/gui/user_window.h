#pragma once
// TUF1, the window reserved for algorithms a user adds to the program: two
// pages for their parameter tables and a menu to start them.

#include <QMainWindow>

class QTabWidget;

namespace zem {
class Workbench;
}

namespace zem::gui {

class TUF1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TUF1(Workbench& wb, QWidget* parent = nullptr);

    QTabWidget* pageControl() const { return m_pages; }
    QAction* startAlgus1() const { return m_start1; }
    QAction* startAlgus2() const { return m_start2; }
    QAction* closeAction() const { return m_close; }
    QAction* exitAction() const { return m_exit; }

private:
    Workbench& m_wb;
    QTabWidget* m_pages = nullptr;
    QAction* m_start1 = nullptr;
    QAction* m_start2 = nullptr;
    QAction* m_close = nullptr;
    QAction* m_exit = nullptr;
};

}  // namespace zem::gui
