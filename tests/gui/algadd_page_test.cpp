// The Algadd page in the window: keys typed into SlAlgadd reach the table,
// the right-click menu's buttons act, and a run started from the Alg menu
// stops at the Break button.
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "core/algadd/algadd_tables.h"
#include "core/app/workbench.h"
#include "gui/main_window.h"
#include "gui/menus.h"
#include "gui/pages/algadd_page.h"
#include "gui_test_ui.h"

namespace zem {
namespace {

class AlgaddPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<gui::TF1>(wb, ui);
        window->show();
        page = dynamic_cast<gui::AlgaddPageWidget*>(window->page(zem::PageAlgadd));
        ASSERT_NE(page, nullptr);
        window->setActivePage(zem::PageAlgadd);
    }

    test::GuiTestUi ui;
    Workbench wb{ui};
    std::unique_ptr<gui::TF1> window;
    gui::AlgaddPageWidget* page = nullptr;
};

TEST_F(AlgaddPageTest, TypedWeightIsStoredWhenTheCellIsLeft)
{
    gui::GridWidget* g = page->slAlgadd();
    EXPECT_EQ(g->colCount(), 257);
    EXPECT_EQ(g->rowCount(), 35);
    EXPECT_EQ(g->cell(0, 4), "dn");
    g->setFocus();
    g->setCurrent(5, 1);
    ASSERT_NE(g->editor(), nullptr);
    g->editor()->selectAll();
    QTest::keyClicks(g->editor(), "1/2");
    QTest::keyClick(g->editor(), Qt::Key_Tab);
    EXPECT_EQ(wb.aat.tables[0][4].p.to_text(), "1/2");
    EXPECT_EQ(wb.aat.aa_used_entries(0), 5);

    // A letter outside the allowed keys only beeps; W switches the table.
    const int beeps = ui.beeps;
    ASSERT_NE(g->editor(), nullptr);
    QTest::keyClick(g->editor(), Qt::Key_X);
    EXPECT_EQ(ui.beeps, beeps + 1);
    QTest::keyClick(g->editor(), Qt::Key_W);
    EXPECT_EQ(wb.aat.aanr, 1);
    EXPECT_EQ(g->cell(0, 0), "1=aanr");
    EXPECT_EQ(window->menu().barAlgadd->text().toStdString(), "A:1");
}

TEST_F(AlgaddPageTest, KeyRulesMouseAndRightClickInTheWidget)
{
    gui::GridWidget* g = page->slAlgadd();
    QApplication::setActiveWindow(window.get());
    g->setFocus();

    // The step offset row only beeps.
    g->setCurrent(2, 4);
    ASSERT_NE(g->editor(), nullptr);
    int beeps = ui.beeps;
    QTest::keyClicks(g->editor(), "5");
    EXPECT_EQ(ui.beeps, beeps + 1);
    EXPECT_EQ(g->editor()->text().toStdString(), "1");
    EXPECT_EQ(wb.aat.tables[0][1].coo[0], 1);

    // P and M step the typed quantity and store it.
    g->setCurrent(2, 1);
    g->editor()->selectAll();
    QTest::keyClicks(g->editor(), "3/4");
    QTest::keyClick(g->editor(), Qt::Key_P);
    EXPECT_EQ(wb.aat.tables[0][1].p.to_text(), "7/4");
    EXPECT_EQ(g->editor()->text().toStdString(), "7/4");
    QTest::keyClick(g->editor(), Qt::Key_M, Qt::ShiftModifier);
    EXPECT_EQ(wb.aat.tables[0][1].p.to_text(), "3/4");

    // Typed text is stored by the first mouse move over the grid.
    g->editor()->selectAll();
    QTest::keyClicks(g->editor(), "2i");
    EXPECT_EQ(wb.aat.tables[0][1].p.to_text(), "3/4");
    QTest::mouseMove(g->viewport(), QPoint(200, 150));
    QTest::mouseMove(g->viewport(), QPoint(210, 160));
    EXPECT_EQ(wb.aat.tables[0][1].p.to_text(), "2i");

    // The right button opens the table menu, Esc in the grid closes it.
    QTest::mousePress(g->viewport(), Qt::RightButton, {}, QPoint(200, 100));
    EXPECT_TRUE(page->menuBox()->isVisible());
    EXPECT_EQ(page->menuBox()->title().toStdString(), " Table 0   ( 0 empty in 0..0 ,    15 empty in 0..15 ) ");
    QTest::keyClick(g->editor(), Qt::Key_Escape);
    EXPECT_FALSE(page->menuBox()->isVisible());

    // Q from table 0 wraps to 15 and writes the parameter back.
    QTest::keyClick(g->editor(), Qt::Key_Q);
    EXPECT_EQ(wb.aat.aanr, 15);
    EXPECT_EQ(wb.cpar.kmi("Algadd_DefaultTableIndex"), 15);
    EXPECT_EQ(g->cell(0, 0), "15=aanr");
}

TEST_F(AlgaddPageTest, TableMenuButtonsAct)
{
    wb.aat.tables[0][0].p = cotyp(1);
    wb.aat.tables[3][0].p = cotyp(1);
    page->presenter().onRightMouseDown();
    EXPECT_TRUE(page->menuBox()->isVisible());
    EXPECT_EQ(page->menuBox()->title().toStdString(), " Table 0   ( 2 empty in 0..3 ,    14 empty in 0..15 ) ");
    EXPECT_EQ(page->button("Button_aat_SelectP")->text().toStdString(), "Select p (curr.: 0...255)");
    page->button("Button_aat_RenumberTables")->click();
    EXPECT_EQ(wb.aat.aa_used_entries(1), 1);
    EXPECT_EQ(wb.aat.aa_used_entries(3), 0);
    EXPECT_FALSE(page->menuBox()->isVisible());  // the refill closed it

    page->presenter().onRightMouseDown();
    page->button("Button_aat_Close")->click();
    EXPECT_FALSE(page->menuBox()->isVisible());
}

// A table-menu button hides the menu and itself: the keys typed next go to
// the grid, not to the tab bar.
TEST_F(AlgaddPageTest, KeysAfterATableMenuButtonReachTheGrid)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    gui::GridWidget* g = page->slAlgadd();
    int entry = 1;
    for (const char* name : {"Button_aat_EraseEntry", "Button_aat_Close"}) {
        g->setCurrent(entry + 1, 1);
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, g->visualRect(g->model()->index(0, 1)).center());
        ASSERT_TRUE(page->menuBox()->isVisible()) << name;
        QTest::mouseClick(page->button(QString::fromLatin1(name)), Qt::LeftButton);
        ASSERT_FALSE(page->menuBox()->isVisible()) << name;
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus == g || g->isAncestorOf(focus)) << name;
        QTest::keyClicks(focus, "3");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(wb.aat.tables[0][entry].p.to_text(), "3") << name;
        ++entry;
    }
}

TEST_F(AlgaddPageTest, BreakButtonStopsARunBetweenSteps)
{
    wb.aat.tables[0][0].p = cotyp(ratyp(1, 2));
    wb.aat.tables[0][0].coo[1] = 1;
    wb.aat.tables[0][1].p = cotyp(ratyp(1, 2));
    wb.aat.tables[0][1].coo[1] = -1;
    wb.store.map.set_point(Lk{}, cotyp(1));
    // Clicked as soon as the run lets window events through (its first poll).
    QTimer::singleShot(0, window.get(), [this] { window->breakButton()->click(); });
    ui.inputs.push_back("1000");
    window->menu().algStart->trigger();
    EXPECT_EQ(wb.aat.aa_last_steps, 1);
    EXPECT_TRUE(window->breakBox()->isHidden());
    EXPECT_TRUE(window->progressBox()->isHidden());
    EXPECT_EQ(wb.store.map.size(), 3u);
}

}  // namespace
}  // namespace zem
