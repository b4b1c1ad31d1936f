#include "gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

#include "core/app/app_commands.h"
#include "core/app/init_commands.h"
#include "core/app/workbench.h"
#include "gui/exact_setting.h"
#include "gui/help_window.h"
#include "gui/pages/graph_image_view.h"
#include "gui/qt_ui.h"
#include "gui/user_window.h"

namespace zem::gui {

TF1::TF1(Workbench& wb, QtUi& ui, const QStringList& args) : m_wb(wb), m_ui(ui)
{
    m_buildDate.decode(m_wb.shell, CompilerDateText());
    setObjectName(QStringLiteral("F1"));
    resize(834, 570);
    m_menu.build(menuBar());

    m_PaCo = new QTabWidget(this);
    m_PaCo->setObjectName(QStringLiteral("PaCo"));
    setCentralWidget(m_PaCo);
    buildStatusStrip();

    m_ui.attach(this);
    buildPages();
    connect(m_PaCo, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < PageCount && m_pages[static_cast<std::size_t>(index)])
            m_pages[static_cast<std::size_t>(index)]->shown();
    });
    wireCommands(m_menu, m_wb, *this);
    qApp->installEventFilter(this);
    // Before the data file is read: its long fractions read in the kept mode.
    ApplyUnboundedSetting(m_wb, m_menu.algUnbounded);
    startUp(args);
}

TF1::~TF1()
{
    if (qApp)
        qApp->removeEventFilter(this);
    m_ui.attach(nullptr);
}

void TF1::buildPages()
{
    PageContext ctx{m_wb, m_ui, *this};
    using Factory = Page* (*)(PageContext&);
    static const struct {
        Factory make;
        const char* caption;
    } pages[PageCount] = {
        {makeLatticesPage, "Lattices"}, {makeListPage, "List"},     {makeCommentPage, "Comment"},
        {makeAlgaddPage, "Algadd"},     {makeSums1Page, "Sums1"},   {makeSums2Page, "Sums2"},
        {makeGraph1Page, "Graph1"},     {makeGraph2Page, "Graph2"}, {makeConfigPage, "Config"},
    };
    for (int i = 0; i < PageCount; ++i) {
        Page* page = pages[i].make(ctx);
        m_pages[static_cast<std::size_t>(i)] = page;
        m_PaCo->addTab(page, QString::fromLatin1(pages[i].caption));
    }
}

void TF1::buildStatusStrip()
{
    // One row below the pages, as tall as the Break button, kept even while
    // empty: a progress display that comes and goes never moves the pages,
    // so a graph drawing with its progress is not resized under its feet.
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("StatusStrip"));
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(8);

    m_progressBox = new QWidget(strip);
    m_progressBox->setObjectName(QStringLiteral("Progress"));
    auto* progressLayout = new QHBoxLayout(m_progressBox);
    progressLayout->setContentsMargins(4, 0, 4, 0);
    m_progressCaption = new QLabel(QStringLiteral("  Progress  "), m_progressBox);
    m_progressBar = new QProgressBar(m_progressBox);
    m_progressBar->setRange(0, 100);
    m_progressBar->setMaximumWidth(460);
    progressLayout->addWidget(m_progressCaption);
    progressLayout->addWidget(m_progressBar, 1);
    progressLayout->addStretch(0);
    m_progressBox->setVisible(false);

    m_breakBox = new QWidget(strip);
    m_breakBox->setObjectName(QStringLiteral("BreakBox"));
    auto* breakLayout = new QHBoxLayout(m_breakBox);
    breakLayout->setContentsMargins(0, 0, 0, 0);
    m_breakButton = new QPushButton(QStringLiteral("Break"), m_breakBox);
    m_breakButton->setToolTip(tr("Stops the run after its current step (Esc)"));
    m_breakButton->setAutoDefault(false);
    breakLayout->addWidget(m_breakButton);
    m_breakBox->setVisible(false);
    connect(m_breakButton, &QPushButton::clicked, this, [this] { m_wb.shell.breakClicked(); });

    layout->addWidget(m_progressBox, 1);
    layout->addStretch(0);
    layout->addWidget(m_breakBox);
    strip->setFixedHeight(std::max(m_breakButton->sizeHint().height(), m_progressBar->sizeHint().height()) + 4);
    // Permanent: a status tip of the menus never hides it.
    statusBar()->addPermanentWidget(strip, 1);
    statusBar()->setSizeGripEnabled(false);
}

void TF1::startUp(const QStringList& args)
{
    // The parameters exist already (the Workbench defines them); what follows
    // is the rest of the start-up order: caption, parameters pushed into the
    // window, and the command line.
    InitCaption(m_wb);
    m_wb.cpar.ApplyParameters();
    InitStartupReset(m_wb);
    std::vector<std::string> argv;
    for (const QString& a : args)
        argv.push_back(a.toStdString());
    // A start file too large for the memory is told as the menus tell it.
    try {
        ProcessCommandLine(m_wb, argv, startFileReaders());
    } catch (const std::exception& e) {
        m_wb.shell.msg(e.what());
    }
}

int TF1::activePage() const
{
    return m_PaCo->currentIndex();
}

void TF1::setActivePage(int index)
{
    if (index >= 0 && index < m_PaCo->count())
        m_PaCo->setCurrentIndex(index);
}

void TF1::refreshViews(bool fromPageShow)
{
    if (Page* lattices = m_pages[PageLattices])
        lattices->redrawEditor();
    if (fromPageShow)
        return;
    int active = activePage();
    if (active >= 0 && active < PageCount && m_pages[static_cast<std::size_t>(active)])
        m_pages[static_cast<std::size_t>(active)]->refresh();
}

void TF1::applyGridLayout(const GridLayout& layout)
{
    for (Page* page : m_pages)
        if (page)
            page->applyGridLayout(layout);
}

void TF1::showUserWindow()
{
    if (!m_userWindow)
        return;
    m_userWindow->show();
    m_userWindow->raise();
    m_userWindow->activateWindow();
}

void TF1::showHelp(HelpAt where)
{
    if (!m_help)
        m_help = new HelpWindow(this);
    QString error;
    if (!m_help->open(where == HelpAt::Contents ? HelpWindow::Start
                      : where == HelpAt::Index  ? HelpWindow::Index
                                                : HelpWindow::Search,
                      &error))
        m_wb.shell.msg(error.toStdString());
}

void TF1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    int active = activePage();
    if ((active == PageGraph1 || active == PageGraph2) && m_pages[static_cast<std::size_t>(active)])
        m_pages[static_cast<std::size_t>(active)]->windowResized();
}

void TF1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The page in front at start-up gets its show as every later one does.
    if (!m_firstShowDone) {
        m_firstShowDone = true;
        if (Page* p = page(activePage()))
            p->shown();
    }
}

void TF1::closeEvent(QCloseEvent* event)
{
    if (m_ui.polling()) {
        // A command runs below this event: closing now would leave it
        // computing without a window. Break it, let it end its usual way
        // (with its own messages), then close.
        event->ignore();
        if (!m_closePending) {
            m_closePending = true;
            m_wb.shell.breakClicked();
            QTimer::singleShot(0, this, &TF1::closeWhenIdle);
        }
        return;
    }
    // Closing the main window ends the program normally, even while the
    // user window or the help window is still open.
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) {
        m_closePending = false;
        QCoreApplication::quit();
    }
}

void TF1::closeWhenIdle()
{
    // Still inside the command, or in a dialog it shows on its way out.
    if (m_ui.polling() || QApplication::activeModalWidget()) {
        QTimer::singleShot(50, this, &TF1::closeWhenIdle);
        return;
    }
    close();
}

bool TF1::eventFilter(QObject* watched, QEvent* event)
{
    // Esc is Break while a run polls, wherever the focus is in the window;
    // a dialog opened meanwhile keeps its own Esc.
    if (event->type() == QEvent::KeyPress && m_ui.polling() && !m_breakBox->isHidden() && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this && !QApplication::activeModalWidget()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            m_breakButton->click();
            return true;
        }
    }
    // Ctrl+Shift+S saves the picture of a graph page instead of the data
    // file: the shortcut is taken before the menu's and handled as a key.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        Page* front = page(activePage());
        GraphImageView* picture = front ? front->savablePicture() : nullptr;
        if (picture && QKeySequence(key->keyCombination()) == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                picture->saveImageAs();
            return true;
        }
    }
    // A line editor claims Ctrl+A, Ctrl+X and the like for itself; the menu's
    // short-cuts come first, as they do everywhere else in the window.
    if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit*>(watched)) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            QKeySequence seq(key->keyCombination());
            for (QAction* a : findChildren<QAction*>())
                if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == seq)
                    return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace zem::gui
