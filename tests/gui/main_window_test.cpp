// The main window's wiring: pages, menus, caption, dialogs reaching their
// commands, progress and Break, the user window.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/algadd/algadd_tables.h"
#include "core/app/init_commands.h"
#include "core/app/workbench.h"
#include "core/base/probar.h"
#include "core/combsearch/comb_search.h"
#include "core/datafile/data_file_writer.h"
#include "gui/main_window.h"
#include "gui/pages/config_page.h"
#include "gui/user_window.h"
#include "gui_test_ui.h"

namespace zem {
namespace {

// The window is built but not shown; a test that needs focus or a laid-out window shows it itself.
// window is declared last and so destroyed first, while the wb and ui it was built on still exist.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { window = std::make_unique<gui::TF1>(wb, ui); }

    test::GuiTestUi ui;
    Workbench wb{ui};
    std::unique_ptr<gui::TF1> window;
};

// "text" or "text\tshortcut" per item, "-" per separator, in menu order.
std::vector<std::string> describe(const QMenu* menu)
{
    std::vector<std::string> out;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            out.push_back("-");
            continue;
        }
        std::string s = a->text().toStdString();
        if (!a->shortcut().isEmpty())
            s += "\t" + a->shortcut().toString(QKeySequence::PortableText).toStdString();
        out.push_back(s);
    }
    return out;
}

// Builds the expected text of an item with a shortcut. The shortcut passes through QKeySequence to
// get the same spelling as in describe(): "Shift+Ctrl+S" comes out as "Ctrl+Shift+S".
std::string key(const char* text, const char* shortcut)
{
    return std::string(text) + "\t" + QKeySequence(QString::fromLatin1(shortcut)).toString().toStdString();
}

// A walk of one step per poll: half left, half right along k1.
void makeWalk(Workbench& wb)
{
    // Both moves lie in table 0, and the store starts with 1 at the default key. One step gives
    // 1/2 at k1 = 1 and at k1 = -1.
    wb.aat.tables[0][0].p = cotyp(ratyp(1, 2));
    wb.aat.tables[0][0].coo[1] = 1;
    wb.aat.tables[0][1].p = cotyp(ratyp(1, 2));
    wb.aat.tables[0][1].coo[1] = -1;
    wb.store.map.set_point(Lk{}, cotyp(1));
}

// The last step in the store; -1 remains if nlast() does not set n.
std::int32_t lastStep(const Workbench& wb)
{
    std::int32_t n = -1;
    nlast(wb.store.map, n);
    return n;
}

TEST_F(MainWindowTest, NinePagesInOrder)
{
    // The position is also the page index: 7 is Graph2, which the ActPage test relies on.
    const std::vector<std::string> expected = {"Lattices", "List",   "Comment", "Algadd", "Sums1",
                                               "Sums2",    "Graph1", "Graph2",  "Config"};
    std::vector<std::string> titles;
    for (int i = 0; i < window->pageControl()->count(); ++i)
        titles.push_back(window->pageControl()->tabText(i).toStdString());
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(window->size(), QSize(834, 570));
    // isHidden() instead of !isVisible(): in a window that was never shown no child is visible, so
    // isVisible() could not tell a hidden box from a shown one.
    EXPECT_TRUE(window->progressBox()->isHidden());
    EXPECT_TRUE(window->breakBox()->isHidden());
}

TEST_F(MainWindowTest, EveryMenuWithCaptionsShortCutsAndSeparators)
{
    gui::MainMenu& m = window->menu();
    // This caption contains a parameter, so the expected text takes the current value instead of a
    // fixed number.
    const std::string readTill = "Read till n=" + std::to_string(wb.cpar.kmi("File_in_nelast"));
    struct Case {
        const QMenu* menu;
        std::vector<std::string> items;
    } cases[] = {
        {m.file,
         {key("&Open", "Ctrl+O"), key("Read again", "Ctrl+R"), key("Read indiv.", "Ctrl+I"), readTill, "Read new Cfg",
          "Reset Cfg", "-", key("Save", "Ctrl+S"), key("Save as", "Shift+Ctrl+S"), "Save Cfg",
          key("Save Cfg quickly", "Shift+Ctrl+C"), "Del Cfg File", "-", "C. Warnlevel", key("Search Comb", "Ctrl+X"),
          "Exit"}},
        {m.util, {key("ActPage", "Ctrl+Y")}},
        {m.cmd,
         {"Move All", "Move Part", "Copy Part", "-", "Delete All", "Delete Part", key("Delete all n>0", "Ctrl+D"),
          "Delete all but last", "dto outside Sums1", "Del nlast", "Del nlast outside S1", "Del smallest of nlast",
          "dto. for xx percent", "-", "Ch. last b. 0", "Ch. last a. 0", "Choose Last", "Choose Part", "Choose First"}},
        {m.mod,
         {"Init n=0 with 1", "Init n=0 with 1_1", key("Init n=0 area", "Ctrl+Q"), "Init For Test", "Set Default Offset",
          "-", "All to Float", "Invert", "Cross Product"}},
        {m.alg,
         {"Start Algadd 0", "Start Algadd 1", "Start Algadd 2", "-", "Change Algadd Nr=", "Start Algadd ",
          key("DelAndDo Algadd Steps", "Ctrl+A"), "Del after nfirst and do Algadd", "Algadd with del",
          "AA del outside S1", "AA Tracking Mode", "-", "Unbounded exact quantities"}},
        {m.help, {"Info", key("Contents", "F1"), "Index", "Search", "State"}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.menu, nullptr);
        EXPECT_EQ(describe(c.menu), c.items) << c.menu->title().toStdString();
    }

    // The bar: six menus, then the status items as ApplyParameters left them
    // (no uniform configuration file in the test's folder).
    std::vector<std::string> bar;
    for (const QAction* a : window->menuBar()->actions())
        bar.push_back(a->text().toStdString());
    EXPECT_EQ(bar, (std::vector<std::string>{"File", "Util", "Cmd", "Mod", "Alg", "Help", "A:0", "S:0", "(C)", "US"}));
}

// Disabled items may be without a command; an enabled one must be wired. findChildren() also
// reaches nested menus, and the second loop takes the bar items that have no menu of their own.
TEST_F(MainWindowTest, NoEnabledItemWithoutACommand)
{
    for (QMenu* menu : window->menuBar()->findChildren<QMenu*>()) {
        for (const QAction* a : menu->actions()) {
            if (!a->isSeparator() && a->isEnabled()) {
                EXPECT_TRUE(gui::MainMenu::wired(a)) << a->text().toStdString();
            }
        }
    }
    for (const QAction* a : window->menuBar()->actions()) {
        if (!a->menu() && a->isEnabled()) {
            EXPECT_TRUE(gui::MainMenu::wired(a)) << a->text().toStdString();
        }
    }
    // With everything disabled the loops would pass without checking an item, so two are required
    // to be enabled.
    EXPECT_TRUE(window->menu().fileExit->isEnabled());
    EXPECT_TRUE(window->menu().utilActPage->isEnabled());
}

TEST_F(MainWindowTest, CaptionAfterStartUp)
{
    EXPECT_EQ(window->windowTitle().toStdString(), "zem (no file specified),  Lattices are empty. ");
}

TEST(MainWindowStart, TwoArgumentsAreRefused)
{
    test::GuiTestUi ui;
    Workbench wb(ui);
    gui::TF1 window(wb, ui, {QStringLiteral("a.aa1"), QStringLiteral("b.aa1")});
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.front(), "Too many start parameters");
    EXPECT_TRUE(wb.store.map.empty());
}

TEST(MainWindowStart, OneArgumentIsReadFromItsFolder)
{
    // Reading the argument changes the folder of the whole process, so the old one is kept and set
    // again at the end for the tests that follow.
    const QString home = QDir::currentPath();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("data")));
    {
        // A file with one point, written where the program will look.
        test::GuiTestUi ui;
        Workbench wb(ui);
        InitOne(wb);
        ASSERT_TRUE(QDir::setCurrent(dir.path() + QStringLiteral("/data")));
        // Written from inside data, as the name has no folder; the test then steps back so that
        // "data/Start.aa1" is found relative to dir.
        ASSERT_TRUE(SaveDataFile(wb, "Start.aa1", true));
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
    }
    test::GuiTestUi ui;
    Workbench wb(ui);
    gui::TF1 window(wb, ui, {QStringLiteral("data/Start.aa1")});
    // The system may report the temporary folder with symbolic links resolved, so the expected
    // path is made canonical too.
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path() + QStringLiteral("/data")).canonicalPath());
    EXPECT_EQ(wb.fileName, "Start.aa1");
    EXPECT_EQ(wb.store.map.size(), 1u);
    EXPECT_NE(window.windowTitle().toStdString().find("Start.aa1"), std::string::npos)
        << window.windowTitle().toStdString();
    QDir::setCurrent(home);
}

TEST_F(MainWindowTest, ActPageAnswerReachesThePageControl)
{
    ui.inputs = {"7"};
    window->menu().utilActPage->trigger();
    EXPECT_EQ(window->activePage(), 7);
    EXPECT_EQ(window->pageControl()->tabText(window->activePage()), QStringLiteral("Graph2"));
    // The prompt is preset with the page in front, which is 0 at the start.
    EXPECT_EQ(ui.presets.back(), "0");

    // 9 is out of bounds: a beep, the clamped value offered again, Cancel.
    ui.inputs = {"9", std::nullopt};
    const int beeps = ui.beeps;
    window->menu().utilActPage->trigger();
    EXPECT_EQ(ui.beeps, beeps + 1);
    // Nine pages give indices 0 to 8, so 9 becomes 8 as the preset of the second prompt; the
    // nullopt then cancels it and page 7 stays.
    EXPECT_EQ(ui.presets.back(), "8");
    EXPECT_EQ(window->activePage(), 7);
}

TEST_F(MainWindowTest, WarnLevelShowsWhenTheFileMenuOpens)
{
    ui.inputs = {"3"};
    window->menu().fileWarnLevel->trigger();
    EXPECT_EQ(wb.shell.wl(), 3);
    // trigger() does not open the menu, and the item's text is renewed as the menu opens, so the
    // signal is sent by hand.
    emit window->menu().file->aboutToShow();
    EXPECT_EQ(window->menu().fileWarnLevel->text(), QStringLiteral("Change warnl.  3"));
}

TEST_F(MainWindowTest, InfoIsAPlainBoxWithTheBuildDate)
{
    window->menu().helpInfo->trigger();
    ASSERT_EQ(ui.messages.size(), 1u);
    // rfind() with position 0 tries just the start of the text, so a result of 0 means the message
    // begins with this.
    EXPECT_EQ(ui.messages[0].rfind("Date of this version:  " + window->buildDate().text + "\n\nDescription:\n", 0), 0u)
        << ui.messages[0];
    EXPECT_EQ(ui.beeps, 0);
}

// The input is caption and patterns in turn, split by |; patterns are joined by spaces and filters
// by ;;. A caption that already ends in its pattern, as "aa1 files (*.aa1)", must not get it
// twice.
TEST(QtFileFilter, CommandFiltersBecomeQtFilters)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"aa1 files (*.aa1)|*.aa1", "aa1 files (*.aa1)"},
        {"Text|*.txt;*.log|All|*", "Text (*.txt *.log);;All (*)"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gui::qtFileFilter(c.in).toStdString(), c.out) << c.in;
}

TEST_F(MainWindowTest, StateWithAllShowsTheMemoryReport)
{
    ui.answers = {MsgAnswer::All};
    window->menu().helpState->trigger();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].rfind("Lattice: 0 non-zero points\n", 0), 0u) << ui.messages[0];
    EXPECT_NE(ui.messages[1].find(" MB are allocatable\nusing RAM and virtual memory on HD"), std::string::npos);
}

TEST_F(MainWindowTest, ProgressAndBreakBoxes)
{
    {
        probar bar(ui, 0, 10, "deleting lattices 6,7,8");
        EXPECT_FALSE(window->progressBox()->isHidden());
        EXPECT_EQ(window->progressCaption()->text(), QStringLiteral("deleting lattices 6,7,8"));
        bar.set(3);
        EXPECT_EQ(window->progressBar()->value(), 3);
        EXPECT_EQ(window->progressBar()->maximum(), 10);
    }
    EXPECT_TRUE(window->progressBox()->isHidden());

    bkc::start(wb.shell);
    EXPECT_FALSE(window->breakBox()->isHidden());
    // The click hides the box at once, while the run learns of the break at its next poll.
    window->breakButton()->click();
    EXPECT_TRUE(window->breakBox()->isHidden());
    EXPECT_TRUE(bkc::poll(wb.shell));
}

// The rectangle of a widget in the window's coordinates.
QRect inWindow(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

TEST_F(MainWindowTest, ProgressAndBreakLieBelowThePagesAndCoverNothing)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTabWidget* paco = window->pageControl();
    const QRect pages = inWindow(paco);
    {
        probar bar(ui, 0, 100, "deleting lattices 6,7,8");
        bar.set(40);
        bkc::start(wb.shell);
        // Lets a pending layout take place; otherwise a resize of the pages could go unseen.
        QApplication::processEvents();
        EXPECT_EQ(inWindow(paco), pages) << "the pages were resized";
        const QWidget* shown[] = {window->progressCaption(), window->progressBar(), window->breakButton()};
        for (const QWidget* w : shown) {
            ASSERT_TRUE(w->isVisible());
            const QRect r = inWindow(w);
            EXPECT_FALSE(r.intersects(pages)) << w->metaObject()->className();
            // QRect::bottom() is top + height - 1, the last row inside, so a widget right below
            // the pages passes.
            EXPECT_GE(r.top(), pages.bottom()) << w->metaObject()->className();
            EXPECT_TRUE(window->rect().contains(r)) << w->metaObject()->className();
        }
        // Every tab can be clicked: nothing lies over its middle.
        QTabBar* tabs = paco->tabBar();
        for (int i = 0; i < paco->count(); ++i) {
            const QRect tab = tabs->tabRect(i);
            EXPECT_TRUE(tabs->rect().contains(tab)) << "tab " << i << " is scrolled away";
            const QPoint middle = tabs->mapTo(window.get(), tab.center());
            // childAt() gives the topmost visible child there, which may be the tab bar or a child
            // of it, but not a box lying over it.
            QWidget* top = window->childAt(middle);
            EXPECT_TRUE(top == tabs || tabs->isAncestorOf(top)) << "tab " << i << " is covered";
        }
        ui.setBreakBoxVisible(false);
    }
    EXPECT_TRUE(window->progressBox()->isHidden());
    EXPECT_EQ(inWindow(paco), pages);
}

TEST_F(MainWindowTest, EscIsBreakWhileARunPolls)
{
    makeWalk(wb);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->setActivePage(zem::PageLattices);
    const QRect pages = inWindow(window->pageControl());
    QRect pagesDuringRun;
    bool breakShown = false;
    // Typed into whatever has the focus, at the run's first poll.
    QTimer::singleShot(0, window.get(), [&] {
        // Queued before the command, this runs inside trigger(), when the poll handles events.
        pagesDuringRun = inWindow(window->pageControl());
        breakShown = window->breakButton()->isVisible();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Escape);
    });
    ui.inputs = {"1000"};
    window->menu().algStart->trigger();
    // 1000 steps were asked for; the Esc at the first poll lets one be done.
    EXPECT_EQ(wb.aat.aa_last_steps, 1);
    EXPECT_TRUE(breakShown);
    EXPECT_EQ(pagesDuringRun, pages);
    EXPECT_TRUE(window->breakBox()->isHidden());

    // Without a run Esc is an ordinary key again.
    wb.shell.setBreakFlag(false);
    // The flag was cleared just before, so this key alone could set it again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(wb.shell.breakFlag());
}

TEST_F(MainWindowTest, UserWindowShownClosedAndShownAgain)
{
    gui::TUF1 uf1(wb);
    window->setUserWindow(&uf1);
    EXPECT_FALSE(uf1.isVisible());
    window->menu().barUser->trigger();
    EXPECT_TRUE(uf1.isVisible());
    EXPECT_EQ(uf1.windowTitle(), QStringLiteral("UF1"));
    EXPECT_EQ(uf1.pageControl()->tabText(uf1.pageControl()->currentIndex()), QStringLiteral("Algus1"));
    uf1.startAlgus2()->trigger();
    EXPECT_EQ(ui.messages.back(), "*** Here you can place code for your algorithm 2 ***");
    // Closing must merely hide uf1: it lives on the stack here and is shown again below.
    uf1.closeAction()->trigger();
    EXPECT_FALSE(uf1.isVisible());
    window->menu().barUser->trigger();
    EXPECT_TRUE(uf1.isVisible());
}

TEST_F(MainWindowTest, ConfigEditReachesTheRegistry)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->setActivePage(zem::PageConfig);
    auto* page = qobject_cast<gui::ConfigPage*>(window->page(zem::PageConfig));
    ASSERT_NE(page, nullptr);
    gui::GridWidget* grid = page->grid();
    EXPECT_EQ(grid->cell(2, 0), "          keyword");
    // The row is looked up by keyword, as its place in the grid is not fixed here. Row 0 is the
    // header, so the search starts at 1, and -1 means not found.
    int row = -1;
    for (int r = 1; r < grid->rowCount(); ++r)
        if (grid->cell(2, r) == "Graph_num_precision")
            row = r;
    ASSERT_GT(row, 0);
    const MMI* mmi = wb.cpar.find("Graph_num_precision");
    ASSERT_NE(mmi, nullptr);
    // 12 must be a new value inside the bounds; otherwise the check after Return would pass
    // without a change or fail because of clamping.
    ASSERT_NE(mmi->i, 12);
    ASSERT_LE(mmi->min, 12);
    ASSERT_GE(mmi->max, 12);

    grid->setFocus();
    grid->setCurrent(4, row);
    ASSERT_NE(grid->editor(), nullptr);
    grid->editor()->setFocus();
    grid->editor()->selectAll();
    QTest::keyClicks(grid->editor(), "12");
    EXPECT_NE(wb.cpar.kmi("Graph_num_precision"), 12) << "typing alone takes nothing over";
    QTest::keyClick(grid->editor(), Qt::Key_Return);
    EXPECT_EQ(wb.cpar.kmi("Graph_num_precision"), 12);
    EXPECT_EQ(grid->cell(4, row), "12");

    // Beyond the upper bound: clamped, with a beep.
    const int beeps = ui.beeps;
    grid->editor()->selectAll();
    QTest::keyClicks(grid->editor(), "9999");
    QTest::keyClick(grid->editor(), Qt::Key_Return);
    EXPECT_EQ(wb.cpar.kmi("Graph_num_precision"), mmi->max);
    EXPECT_GT(ui.beeps, beeps);
}

TEST_F(MainWindowTest, ConfigEntryIsTakenOverWhenThePageIsLeft)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->setActivePage(zem::PageConfig);
    auto* page = qobject_cast<gui::ConfigPage*>(window->page(zem::PageConfig));
    ASSERT_NE(page, nullptr);
    gui::GridWidget* grid = page->grid();
    int row = -1;
    for (int r = 1; r < grid->rowCount(); ++r)
        if (grid->cell(2, r) == "Graph_num_precision")
            row = r;
    ASSERT_GT(row, 0);
    grid->setFocus();
    grid->setCurrent(4, row);
    ASSERT_NE(grid->editor(), nullptr);
    grid->editor()->setFocus();
    grid->editor()->selectAll();
    QTest::keyClicks(grid->editor(), "11");
    ASSERT_NE(wb.cpar.kmi("Graph_num_precision"), 11);
    // No Return was typed: leaving the page is what must take the entry over.
    window->setActivePage(zem::PageLattices);
    EXPECT_EQ(wb.cpar.kmi("Graph_num_precision"), 11);
}

TEST_F(MainWindowTest, ConfigGridFollowsAResetWhileInFront)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->setActivePage(zem::PageConfig);
    auto* page = qobject_cast<gui::ConfigPage*>(window->page(zem::PageConfig));
    ASSERT_NE(page, nullptr);
    gui::GridWidget* grid = page->grid();
    int row = -1;
    for (int r = 1; r < grid->rowCount(); ++r)
        if (grid->cell(2, r) == "Graph_num_precision")
            row = r;
    // Row 1 will not do here: Key_Up below needs a row above that is not the header.
    ASSERT_GT(row, 1);
    const int standard = wb.cpar.kmi("Graph_num_precision");
    ASSERT_NE(standard, 11);
    grid->setFocus();
    grid->setCurrent(4, row);
    ASSERT_NE(grid->editor(), nullptr);
    grid->editor()->setFocus();
    grid->editor()->selectAll();
    QTest::keyClicks(grid->editor(), "11");
    QTest::keyClick(grid->editor(), Qt::Key_Return);
    ASSERT_EQ(wb.cpar.kmi("Graph_num_precision"), 11);

    // "Reset Cfg" with the page in front: the grid shows the defaults, so
    // leaving the cell does not write the old value back.
    ui.answers = {MsgAnswer::Yes};
    window->menu().fileResetCfg->trigger();
    EXPECT_EQ(wb.cpar.kmi("Graph_num_precision"), standard);
    EXPECT_EQ(grid->cell(4, row), std::to_string(standard));
    // Up leaves the cell and so takes over what the editor holds; a leftover 11 would return to
    // the registry here.
    QTest::keyClick(grid->editor(), Qt::Key_Up);
    EXPECT_EQ(wb.cpar.kmi("Graph_num_precision"), standard);
}

TEST_F(MainWindowTest, MenuShortCutsWinOverTheCellEditor)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->setActivePage(zem::PageConfig);
    auto* page = qobject_cast<gui::ConfigPage*>(window->page(zem::PageConfig));
    ASSERT_NE(page, nullptr);
    page->grid()->setFocus();
    page->grid()->setCurrent(4, 1);
    ASSERT_NE(page->grid()->editor(), nullptr);
    page->grid()->editor()->setFocus();

    // Ctrl+X would cut in a line editor; here it is "Search Comb".
    QSignalSpy spy(window->menu().fileSearchComb, &QAction::triggered);
    // ui.inputs is empty, so the prompt of the command this starts is cancelled and no search
    // runs.
    QTest::keyClick(page->grid()->editor(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(spy.count(), 1);
}

TEST(MainWindowExit, ExitEndsTheProcessWithCodeZero)
{
    // In this style the child process runs the test program anew up to this point instead of going
    // on from a fork, which matters once a GUI library may have started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gui::QtUi realUi;
            Workbench wb(realUi);
            gui::TF1 window(wb, realUi);
            window.menu().fileExit->trigger();
        },
        ::testing::ExitedWithCode(0), "");
    // The same from the user window's own Exit. QtUi is the real one in both, since GuiTestUi
    // would throw instead of ending the process.
    EXPECT_EXIT(
        {
            gui::QtUi realUi;
            Workbench wb(realUi);
            gui::TF1 window(wb, realUi);
            gui::TUF1 uf1(wb);
            uf1.show();
            uf1.exitAction()->trigger();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MainWindowTest, ClosingTheWindowEndsTheLoopWhileTheUserWindowIsOpen)
{
    gui::TUF1 uf1(wb);
    window->setUserWindow(&uf1);
    window->show();
    window->menu().barUser->trigger();
    ASSERT_TRUE(uf1.isVisible());
    // Queued now and run once exec() has started; a close before that would not end a loop begun
    // later.
    QTimer::singleShot(0, window.get(), &QWidget::close);
    // A loop that does not end fails here instead of hanging.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
    // Qt by itself ends the loop when the last window closes, but uf1 is still open, so closing
    // the main window must do it. The timer's 7 would show a loop that went on.
    EXPECT_EQ(QApplication::exec(), 0);
}

// The count on the result file's last line: "<count> pm-combinations tested".
double testedCombinations(const std::string& text)
{
    const std::string tail = " pm-combinations tested\n";
    // -1 stands for a text without that last line, as after a file that could not be read.
    if (text.size() < tail.size() || text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
        return -1;
    const std::string body = text.substr(0, text.size() - tail.size());
    // For a last line "250 pm-combinations tested" body ends in 250, which is the result. Without
    // a line break rfind() gives npos, and npos + 1 = 0 takes body from its start.
    return std::stod(body.substr(body.rfind('\n') + 1));
}

// A file that cannot be opened gives an empty text, which fails the checks made on it.
std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(MainWindowTest, ClosingDuringARunBreaksItAndThenEndsTheLoop)
{
    // Each command is started from the event loop as a menu click would be;
    // the window is closed at the command's first Break poll.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QAction* gui::MainMenu::*command;
        std::function<void()> check;
    };
    // Filled by the inner timer as the window is closed and read by check() after the loop has
    // ended.
    std::int32_t nlastAtClose = -1;
    std::string titleAtClose;
    const Case cases[] = {
        {"Start Algadd",
         [&] {
             makeWalk(wb);
             ui.inputs = {"100000"};
         },
         &gui::MainMenu::algStart,
         [&] {
             // The step that was running when the window closed is the last.
             EXPECT_EQ(lastStep(wb), nlastAtClose);
             EXPECT_EQ(wb.aat.aa_last_steps, nlastAtClose);
             // Without this the two checks above could also pass for a run that never made a step.
             EXPECT_GE(nlastAtClose, 1);
         }},
        {"Search Comb",
         [&] {
             // 30 real parts, order 6: 38 million patterns, a poll per million.
             for (int k = 1; k <= 30; ++k) {
                 Lk key;
                 key.coo[1] = k;
                 wb.store.map.set_point(key, cotyp(ratyp(1, k + 1)));
             }
             ui.inputs = {"30,6"};
         },
         &gui::MainMenu::fileSearchComb,
         [&] {
             const std::string text = fileText(CombResultFileName);
             EXPECT_NE(text.find(" user break ! \n"), std::string::npos);
             // The caption at the close gave the count of that poll; not one
             // pattern more was tested.
             const double tested = testedCombinations(text);
             // stod() reads the number the caption begins with and stops at the first other
             // character.
             EXPECT_EQ(tested, std::stod(titleAtClose)) << titleAtClose;
             EXPECT_LT(tested, 1e6);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wb.store.map.clear();
        c.prepare();
        window->show();
        // command is a pointer to a member of MainMenu, so the table can name an action without
        // naming a window.
        QAction* command = window->menu().*c.command;
        // The outer timer starts the command from the loop. The inner one is queued just before
        // it, and as trigger() returns after the command has ended, it fires when the command's
        // first poll handles events.
        QTimer::singleShot(0, window.get(), [&, command] {
            QTimer::singleShot(0, window.get(), [&] {
                nlastAtClose = lastStep(wb);
                titleAtClose = window->windowTitle().toStdString();
                window->close();
                // The close has to wait, since trigger() is still on the call stack below this
                // lambda.
                EXPECT_TRUE(window->isVisible()) << "the window stays while the command ends";
            });
            command->trigger();
        });
        // A timer of its own for each case, gone at the end of the pass; a static singleShot()
        // would live on and could end the next case's loop.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        guard.start(20000);
        EXPECT_EQ(QApplication::exec(), 0) << "the loop did not end after the command";
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(window->breakBox()->isHidden());
        c.check();
    }
}

TEST(MainWindowExit, ExitDuringARunEndsTheProcessAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The step count is set as a parameter because the real Ui would wait for a user at a prompt.
    // The timer is queued before the command, so Exit arrives while it runs; a run that comes back
    // ends with code 3 and fails the test.
    EXPECT_EXIT(
        {
            gui::QtUi realUi;
            Workbench wb(realUi);
            gui::TF1 window(wb, realUi);
            makeWalk(wb);
            wb.cpar.setkmi_1("Algadd_DefaultStepCount", 100000);
            window.show();
            QTimer::singleShot(0, &window, [&] { window.menu().fileExit->trigger(); });
            window.menu().algDelAndDo->trigger();
            std::exit(3);  // the run came back: Exit did not end the process
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zem
