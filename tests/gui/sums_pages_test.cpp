// The Sums pages: results of a small store, the Modify Range Menu reaching
// the table, keys typed into Slds1, the "S1:" item, copying results.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/app/workbench.h"
#include "gui/main_window.h"
#include "gui/pages/sums1_page.h"
#include "gui/pages/sums2_page.h"
#include "gui/pages/sums_result_grid.h"
#include "gui_test_ui.h"

namespace zem {
namespace {

// Drives the two Sums pages through the real window and checks both what they show and what
// reaches the range tables. A test puts points straight into the store, shows a page or refreshes
// it, and reads cells back as text; edits go the other way, from buttons, keys or the menu bar
// into the current table of the workbench. Prompts are answered from a queue in the scripted ui,
// so an answer has to be queued before the click that asks for it. This helper builds the store
// key from the three coordinates the tests vary.
Lk key(std::int32_t n, std::int32_t k1, std::int32_t l)
{
    Lk k;
    k.coo[LkIndexN] = n;
    k.coo[1] = k1;
    k.coo[LkIndexL] = l;
    return k;
}

class SumsPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<gui::TF1>(wb, ui);
        window->show();
        page1 = dynamic_cast<gui::Sums1PageWidget*>(window->page(zem::PageSums1));
        page2 = dynamic_cast<gui::Sums2PageWidget*>(window->page(zem::PageSums2));
        ASSERT_NE(page1, nullptr);
        ASSERT_NE(page2, nullptr);
    }
    void fill()
    {
        // Eleven points of weight 1/2 at n=0 and l=0. The default Range 1 takes in just these,
        // which gives the count 11 and the sum 11 * 1/2 = 5.5.
        for (int k1 = -5; k1 <= 5; ++k1)
            wb.store.map.set_point(key(0, k1, 0), cotyp(1, 2, 0, 1));
        // The twelfth point differs in n and l, so it stays out of Sum 1 but counts in the total,
        // and it gives Sums2 a second lattice.
        wb.store.map.set_point(key(1, 0, 3), cotyp(2));
    }

    test::GuiTestUi ui;
    Workbench wb{ui};
    std::unique_ptr<gui::TF1> window;
    // Both pages belong to the window; these pointers are valid only as long as it lives.
    gui::Sums1PageWidget* page1 = nullptr;
    gui::Sums2PageWidget* page2 = nullptr;
};

TEST_F(SumsPagesTest, Sums1PageShowsResultsOfTheStore)
{
    fill();
    window->setActivePage(zem::PageSums1);
    EXPECT_TRUE(page1->slsums1()->isVisible());
    EXPECT_FALSE(page1->menuBox()->isVisible());
    // Cells are addressed as column, then row, with the headings in column 0 and row 0.
    EXPECT_EQ(page1->slsums1()->cell(1, 0), "          Sum 1");
    EXPECT_EQ(page1->slsums1()->cell(1, 1), "11");
    EXPECT_EQ(page1->slsums1()->cell(3, 1), "12");
    EXPECT_EQ(page1->slsums1()->cell(1, 2), "5.5");
    EXPECT_EQ(page1->slds1()->cell(0, 3), "k1=x1=x2");
}

TEST_F(SumsPagesTest, EmptyStoreShowsMenuWithLabel)
{
    window->setActivePage(zem::PageSums1);
    // With no points, the menu takes the place of the result grid and has no Close button.
    EXPECT_TRUE(page1->menuBox()->isVisible());
    EXPECT_FALSE(page1->slsums1()->isVisible());
    EXPECT_EQ(page1->menuLabel()->text().toStdString(), " Lattices are empty. ");
    EXPECT_FALSE(page1->button("Button_RangeModifyClose")->isVisible());
    EXPECT_EQ(page1->button("Button_RangeChooseTableNum")->text().toStdString(), "Choose new Table (curr.: 0)");
}

TEST_F(SumsPagesTest, MenuButtonsReachTheTable)
{
    fill();
    window->setActivePage(zem::PageSums1);
    EXPECT_TRUE(page1->range1IsDest()->isChecked());
    EXPECT_TRUE(page1->range2IsDest()->isChecked());
    // From here on only Range 2 is a target, so the next button must open r2min and leave r1min at
    // 0.
    page1->range1IsDest()->setChecked(false);
    page1->button("Button_RangePM")->click();
    EXPECT_EQ(wb.s1.current().r2min[5], RangeUnboundedMin);
    EXPECT_EQ(wb.s1.current().r1min[5], 0);
    EXPECT_EQ(page1->slds1()->cell(3, 7), "-");
    // The exchange swaps the two ranges, so the open bound set in Range 2 turns up in Range 1.
    page1->button("Button_RangeExchange")->click();
    EXPECT_EQ(wb.s1.current().r1min[5], RangeUnboundedMin);
    page1->button("Button_RangeTableToDefault")->click();
    EXPECT_EQ(wb.s1.current(), DefaultRangeTable());
    // This answers the prompt for the destination table; the copy also makes table 9 the current
    // one.
    ui.inputs.push_back("9");
    page1->button("Button_RangeCopyTable")->click();
    EXPECT_EQ(wb.s1.index, 9);
    page1->button("Button_RangeModifyClose")->click();
    EXPECT_TRUE(page1->slsums1()->isVisible());
}

TEST_F(SumsPagesTest, TypedBoundReachesTheTable)
{
    fill();
    window->setActivePage(zem::PageSums1);
    window->activateWindow();
    gui::GridWidget* g = page1->slds1();
    g->setCurrent(2, 4);  // Max 1 of k2
    ASSERT_NE(g->editor(), nullptr);
    g->editor()->setFocus();
    // The old bound is selected by hand here, so this test does not depend on how the cell got the
    // focus.
    g->editor()->selectAll();
    QTest::keyClicks(g->editor(), "3");
    QTest::keyClick(g->editor(), Qt::Key_Return);
    EXPECT_EQ(wb.s1.current().r1max[2], 3);
    EXPECT_TRUE(page1->slsums1()->isVisible());
    // After Return has stored the bound, W is a command and not text: it steps from table 0 to
    // table 1.
    QTest::keyClick(g->editor(), Qt::Key_W);
    EXPECT_EQ(wb.s1.index, 1);
    EXPECT_EQ(g->cell(0, 0), "1: R->");
}

TEST_F(SumsPagesTest, AClickIntoTheCurrentCellSelectsItsText)
{
    fill();
    window->setActivePage(zem::PageSums1);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    gui::GridWidget* g = page1->slds1();
    g->setCurrent(2, 4);  // Max 1 of k2
    ASSERT_NE(g->editor(), nullptr);
    const QString before = g->editor()->text();
    // With an empty cell the comparison of the selected text below would hold even if nothing were
    // selected.
    ASSERT_FALSE(before.isEmpty());
    // The focus is elsewhere on the page; the click goes to the cell that is
    // current already.
    page1->slsums1()->setFocus();
    // The click must be what brings the focus, since a click into an editor that already has it
    // only places the caret.
    ASSERT_FALSE(g->editor()->hasFocus());
    QTest::mouseClick(g->editor(), Qt::LeftButton, {}, g->editor()->rect().center());
    EXPECT_TRUE(g->editor()->hasFocus());
    EXPECT_EQ(g->editor()->selectedText(), before);
    QTest::keyClicks(g->editor(), "7");
    EXPECT_EQ(g->editor()->text(), QStringLiteral("7"));
    QTest::keyClick(g->editor(), Qt::Key_Return);
    EXPECT_EQ(wb.s1.current().r1max[2], 7);

    // A second click inside the editor that has the focus places the caret.
    QTest::mouseClick(g->editor(), Qt::LeftButton, {}, g->editor()->rect().center());
    EXPECT_FALSE(g->editor()->hasSelectedText());
}

TEST_F(SumsPagesTest, MenuBarItemChoosesTable)
{
    window->setActivePage(zem::PageSums1);
    ui.inputs.push_back("12");
    window->menu().barSums1->trigger();
    // One choice has to show in three places: the current index, the stored default and the text
    // of the menu item.
    EXPECT_EQ(wb.s1.index, 12);
    EXPECT_EQ(wb.cpar.kmi("Sums1_DefaultTableIndex"), 12);
    EXPECT_EQ(window->menu().barSums1->text().toStdString(), "S:12");
}

TEST_F(SumsPagesTest, Sums2PageShowsOneColumnPerLattice)
{
    window->setActivePage(zem::PageSums2);
    EXPECT_TRUE(page2->statusLabel()->isVisible());
    EXPECT_EQ(page2->statusLabel()->text().toStdString(), " Lattices are empty. ");
    fill();
    // Filling the store directly does not redraw the page that is already in front.
    page2->refresh();
    EXPECT_FALSE(page2->statusLabel()->isVisible());
    EXPECT_TRUE(page2->slsums2()->isVisible());
    // One heading column plus one for each lattice in the store, l=0 and l=3.
    EXPECT_EQ(page2->slsums2()->colCount(), 3);
    EXPECT_EQ(page2->slsums2()->cell(1, 0), "0");
    EXPECT_EQ(page2->slsums2()->cell(2, 0), "3");
    EXPECT_EQ(page2->slsums2()->cell(1, 1), "11");
}

TEST_F(SumsPagesTest, CtrlCCopiesResultsAsTabSeparatedText)
{
    fill();
    window->setActivePage(zem::PageSums1);
    // Model indexes leave out the headings, so index (0, 0) is the cell that cell(1, 1) returns.
    // The 2 x 2 block holds 11 and 5.5 for Sum 1, and 0 and an empty text for Sum 2, which has no
    // points.
    gui::SumsResultGrid* g = page1->slsums1();
    // counts and Sum q of Sum 1 and Sum 2
    g->selectionModel()->select(QItemSelection(g->model()->index(0, 0), g->model()->index(1, 1)),
                                QItemSelectionModel::Select);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "11\t0\n5.5\t\n");
    // Without a selection the text covers the whole grid, headings included, so its first line
    // starts with the empty corner cell and a tab.
    g->clearSelection();
    const std::string all = g->selectionText();
    EXPECT_EQ(all.substr(0, all.find('\n')), "\t          Sum 1\t          Sum 2\t     Sum total");
}

}  // namespace
}  // namespace zem
