/*
 * Builds a window with two placeholder tabs and a Cmd menu whose actions start the two algorithms,
 * hide the window or end the program. The actions use the Workbench only when triggered, through
 * the stored reference, so it must outlive the window.
 */
#include "gui/user_window.h"

#include <QLabel>
#include <QMenuBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/app/app_commands.h"
#include "core/app/workbench.h"

namespace zem::gui {

namespace {

// Returned without a parent; addTab hands it to the tab widget, which then owns it.
QWidget* algusPage(const char* text)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QString::fromLatin1(text), page));
    // The stretch takes the spare height and keeps the text at the top.
    layout->addStretch(1);
    return page;
}

}  // namespace

TUF1::TUF1(Workbench& wb, QWidget* parent) : QMainWindow(parent), m_wb(wb)
{
    setObjectName(QStringLiteral("UF1"));
    setWindowTitle(QStringLiteral("UF1"));
    resize(500, 300);

    // The page control fills the client area, so it follows every resize.
    m_pages = new QTabWidget(this);
    m_pages->addTab(algusPage("Here you can place Parameter tables for your algorithm. 1"), QStringLiteral("Algus1"));
    m_pages->addTab(algusPage("Here you can place Parameter tables for your algorithm. 2"), QStringLiteral("Algus2"));
    setCentralWidget(m_pages);

    QMenu* cmd = menuBar()->addMenu(QStringLiteral("Cmd"));
    m_start1 = cmd->addAction(QStringLiteral("Start Algus1"));
    m_start2 = cmd->addAction(QStringLiteral("Start Algus2"));
    m_close = cmd->addAction(QStringLiteral("Close"));
    m_exit = cmd->addAction(QStringLiteral("Exit"));
    connect(m_start1, &QAction::triggered, this, [this] { StartAlgus1(m_wb.shell); });
    connect(m_start2, &QAction::triggered, this, [this] { StartAlgus2(m_wb.shell); });
    // Hides the window without destroying it, so its pages keep their state until it is shown
    // again.
    connect(m_close, &QAction::triggered, this, &QWidget::hide);
    // Ends the whole program, not just this window.
    connect(m_exit, &QAction::triggered, this, [this] { ExitProgram(m_wb.ui()); });
}

}  // namespace zem::gui
