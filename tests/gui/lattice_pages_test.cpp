// The Lattices, List and Comment pages: keys typed into the grids reach the
// store, menu commands reach the pages and the caption.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/app/refresh.h"
#include "core/app/workbench.h"
#include "core/config/parameter_keywords.h"
#include "gui/main_window.h"
#include "gui/pages/lattices_page.h"
#include "gui/pages/list_page.h"
#include "gui_test_ui.h"

namespace zem {
namespace {

// Each test gets a shown, active window over an empty store. ui comes before wb and wb before
// window because each is built on the ones above it; the window is destroyed first, while both
// still exist. lattices and list belong to the window.
class LatticePagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<gui::TF1>(wb, ui);
        window->show();
        window->activateWindow();
        // Typed keys need the focus, which the widgets get once the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        lattices = dynamic_cast<gui::LatticesPageWidget*>(window->page(zem::PageLattices));
        list = dynamic_cast<gui::ListPageWidget*>(window->page(zem::PageList));
        ASSERT_NE(lattices, nullptr);
        ASSERT_NE(list, nullptr);
    }

    std::string caption() const { return window->windowTitle().toStdString(); }

    test::GuiTestUi ui;
    Workbench wb{ui};
    std::unique_ptr<gui::TF1> window;
    gui::LatticesPageWidget* lattices = nullptr;
    gui::ListPageWidget* list = nullptr;
};

// Sum of the three channel differences, from 0 to 765. #2a2a2a against #2a82da gives 0 + 88 + 176
// = 264.
int colourDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Store key for step n and place k1; other coordinates stay as Lk sets them. In the starting view
// the point lies in column k1 + 1, row n + 1 of Slq, so at(1, 2) is cell (3, 2).
Lk at(int n, int k1)
{
    Lk k;
    k.coo[0] = n;
    k.coo[1] = k1;
    return k;
}

TEST_F(LatticePagesTest, TypingIntoSlqAndEnterStoresThePoint)
{
    gui::GridWidget* slq = lattices->slq();
    EXPECT_EQ(slq->colCount(), wb.cpar.kmi("Slq_ColCount"));
    EXPECT_EQ(slq->rowCount(), wb.cpar.kmi("Slq_RowCount"));
    slq->setFocus();
    slq->setCurrent(3, 2);  // k1 = 2, n = 1
    ASSERT_NE(slq->editor(), nullptr);
    slq->editor()->selectAll();
    QTest::keyClicks(slq->editor(), "2/4");
    QTest::keyClick(slq->editor(), Qt::Key_Return);
    // The store reduces 2/4 to 1/2, and the cell and the editor must then show that value instead
    // of the typed text.
    EXPECT_EQ(wb.store.map.get_point(at(1, 2)).to_text(), "1/2");
    EXPECT_EQ(slq->cell(3, 2), "1/2");
    EXPECT_EQ(slq->editor()->text().toStdString(), "1/2");
    EXPECT_NE(caption().find("nlast = 1"), std::string::npos) << caption();

    // A key outside the quantity characters beeps; p steps by one.
    const int beeps = ui.beeps;
    QTest::keyClick(slq->editor(), Qt::Key_Q);
    EXPECT_EQ(ui.beeps, beeps + 1);
    // 1/2 + 1 = 3/2, stored at once without Enter.
    QTest::keyClick(slq->editor(), Qt::Key_P);
    EXPECT_EQ(wb.store.map.get_point(at(1, 2)).to_text(), "3/2");
}

TEST_F(LatticePagesTest, TheLargestQuantityGridTakesAnEntryAtItsFarCorner)
{
    gui::GridWidget* slq = lattices->slq();
    wb.cpar.setkmi_1(kw::Slq_ColCount, 1000);
    wb.cpar.setkmi_1(kw::Slq_RowCount, 2000);
    wb.cpar.ApplyParameters();
    ASSERT_EQ(slq->colCount(), 1000);
    ASSERT_EQ(slq->rowCount(), 2000);
    // Row 0 and column 0 have 2999 cells with their shared corner, within the 3000 allowed;
    // holding the nearly two million body cells would fail here.
    EXPECT_LE(slq->heldTexts(), 1000u + 2000u) << "only the headers are held";

    // set_point goes past the grid, so the views are refreshed before the cell is read.
    wb.store.map.set_point(lattices->editor().cellKey(999, 1999), cotyp(5));
    RefreshViews(wb);
    EXPECT_EQ(slq->cell(999, 1999), "5");
    EXPECT_EQ(slq->cell(999, 0), std::to_string(lattices->editor().cellKey(999, 1).coo[wb.store.view.xdim]));

    slq->setFocus();
    slq->setCurrent(998, 1999);
    ASSERT_NE(slq->editor(), nullptr);
    // No point was set under this cell, and an absent point reads as 0.
    EXPECT_EQ(slq->editor()->text().toStdString(), "0");
    slq->editor()->selectAll();
    QTest::keyClicks(slq->editor(), "3/4");
    QTest::keyClick(slq->editor(), Qt::Key_Return);
    EXPECT_EQ(wb.store.map.get_point(lattices->editor().cellKey(998, 1999)).to_text(), "3/4");
    EXPECT_EQ(slq->cell(998, 1999), "3/4");

    // Back to the usual size: the cells shown are the store's.
    wb.cpar.setkmi_1(kw::Slq_ColCount, 20);
    wb.cpar.setkmi_1(kw::Slq_RowCount, 50);
    wb.cpar.ApplyParameters();
    EXPECT_EQ(slq->colCount(), 20);
    EXPECT_LE(slq->heldTexts(), 20u + 50u);
    wb.store.map.set_point(lattices->editor().cellKey(5, 4), cotyp(9));
    RefreshViews(wb);
    EXPECT_EQ(slq->cell(5, 4), "9");
}

TEST_F(LatticePagesTest, SldimXKeySwapsTheDimensions)
{
    gui::GridWidget* sldim = lattices->sldim();
    sldim->setFocus();
    sldim->setCurrent(1, 1);  // n, the y dimension
    ASSERT_NE(sldim->editor(), nullptr);
    QTest::keyClick(sldim->editor(), Qt::Key_X);
    // The view started with x = k1 (1) and y = n (0); X on the row of n makes n the x dimension,
    // and k1 moves to y.
    EXPECT_EQ(wb.store.view.xdim, 0);
    EXPECT_EQ(wb.store.view.ydim, 1);
    EXPECT_EQ(lattices->slq()->cell(0, 0), "-y=k1  x=n");
}

TEST_F(LatticePagesTest, CmdItemWithDialogChangesStoreAndCaption)
{
    for (int n = 0; n <= 5; ++n)
        wb.store.map.set_point(at(n, 0), cotyp(n + 1));
    // Queued before the trigger, because the command asks while trigger() is running. Steps 1 to 4
    // go; n = 0 and n = 5 stay.
    ui.inputs = {"1,4"};
    window->menu().cmdDeletePart->trigger();
    EXPECT_EQ(wb.store.map.size(), 2u);
    EXPECT_NE(caption().find("nlast = 5"), std::string::npos) << caption();
    EXPECT_NE(caption().find("= 2e)"), std::string::npos) << caption();
    // k1 = 0 is column 1, so n = 5 with its value 6 is row 6 and the deleted n = 1 is row 2.
    EXPECT_EQ(lattices->slq()->cell(1, 6), "6");
    EXPECT_EQ(lattices->slq()->cell(1, 2), "0");
}

TEST_F(LatticePagesTest, ModItemsReachTheStoreAndTheInvertMark)
{
    window->menu().modInitForTest->trigger();
    EXPECT_EQ(wb.store.map.size(), 60u);
    EXPECT_EQ(lattices->slq()->cell(5, 4), "3+2i");  // n = 3, k1 = 4

    // The right edge of a body cell, where no text is drawn, as it is on screen.
    gui::GridWidget* slq = lattices->slq();
    const QRect cellRect = slq->visualRect(slq->model()->index(10, 5));
    // A cell scrolled out of view would not be in the grabbed picture.
    ASSERT_TRUE(slq->viewport()->rect().contains(cellRect));
    const QPoint blank(cellRect.right() - 3, cellRect.center().y());
    // Takes a new picture at each call, so the same pixel can be compared before and after.
    auto background = [&] { return slq->viewport()->grab().toImage().pixelColor(blank); };
    const QColor normal = background();

    ui.answers = {MsgAnswer::Yes};
    window->menu().modInvert->trigger();
    EXPECT_TRUE(wb.inverted);
    EXPECT_TRUE(window->menu().modInvert->isChecked());
    EXPECT_EQ(lattices->quantityLabel()->text().toStdString(), "   nonzero quantities inverted   ");
    const QColor inverted = background();
    EXPECT_GE(colourDistance(normal, inverted), 60)
        << normal.name().toStdString() << " vs " << inverted.name().toStdString();
    // messageBox() removes the answer it gives; with the queue empty a yes/no question would get
    // No, so Yes is queued again.
    ui.answers = {MsgAnswer::Yes};
    window->menu().modInvert->trigger();
    EXPECT_FALSE(window->menu().modInvert->isChecked());
    EXPECT_EQ(lattices->quantityLabel()->text().toStdString(), "quantities");
    EXPECT_EQ(lattices->slq()->cell(5, 4), "3+2i");
    EXPECT_EQ(background(), normal);
}

// In the last two palettes the highlight is 33 and 0 away from the base (3 * 11 for #f4f4f4 on
// white), so using the highlight as it is would miss the 60 asked for.
TEST(InvertedCellBackground, DiffersVisiblyInEveryStyle)
{
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    QPalette plainLight;
    plainLight.setColor(QPalette::Base, Qt::white);
    plainLight.setColor(QPalette::Highlight, QColor(0xf4, 0xf4, 0xf4));
    plainLight.setColor(QPalette::Light, Qt::white);
    QPalette plainDark;
    plainDark.setColor(QPalette::Base, Qt::black);
    plainDark.setColor(QPalette::Highlight, Qt::black);
    const struct {
        const char* name;
        QPalette palette;
    } cases[] = {
        {"application", QApplication::palette()},
        {"dark", dark},
        {"highlight almost the base", plainLight},
        {"highlight is the base", plainDark},
    };
    for (const auto& c : cases) {
        const QColor base = c.palette.color(QPalette::Base);
        const QColor inverted = gui::invertedCellBackground(c.palette);
        EXPECT_GE(colourDistance(base, inverted), 60) << c.name << ": " << inverted.name().toStdString();
    }
}

TEST_F(LatticePagesTest, ListPageShowsThePointsAndScrolls)
{
    for (int n = 0; n < 100; ++n)
        wb.store.map.set_point(at(n, 0), cotyp(n + 1));
    window->pageControl()->setCurrentIndex(zem::PageList);
    gui::GridWidget* g = list->grid();
    EXPECT_EQ(g->colCount(), 34);
    EXPECT_EQ(g->rowCount(), list->list().visibleRows() + 1);
    EXPECT_GT(list->list().visibleRows(), 3);
    EXPECT_EQ(g->cell(0, 1), "1");
    EXPECT_EQ(g->cell(1, 1), "1");
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->cell(0, 1), "2");
    QTest::keyClick(g, Qt::Key_PageDown, Qt::ControlModifier);
    // With v visible rows the start is 102 - v, so the last row has number 101, one past the 100
    // points. For v = 20 that is 82 to 101.
    EXPECT_EQ(list->list().startNumber(), 100u - list->list().visibleRows() + 2);

    // A change of the store while the list is in front redraws it with recount.
    ui.inputs = {"0,9"};
    window->menu().cmdDeletePart->trigger();
    // Ten points are gone, so the start moves back by ten.
    EXPECT_EQ(list->list().startNumber(), 90u - list->list().visibleRows() + 2);
}

TEST_F(LatticePagesTest, MouseMoveAfterTypingCommitsTheCell)
{
    gui::GridWidget* slq = lattices->slq();
    slq->setFocus();
    slq->setCurrent(2, 1);  // k1 = 1, n = 0
    ASSERT_NE(slq->editor(), nullptr);
    slq->editor()->selectAll();
    QTest::keyClicks(slq->editor(), "-3");
    EXPECT_TRUE(wb.store.map.empty());
    // Two different positions, so the pointer surely moves even if it already was at the first.
    QTest::mouseMove(slq->viewport(), QPoint(40, 40));
    QTest::mouseMove(slq->viewport(), QPoint(60, 45));
    EXPECT_EQ(wb.store.map.get_point(at(0, 1)), cotyp(-3));
}

TEST_F(LatticePagesTest, RightClickOnTheListAsksForTheStartStep)
{
    for (int n = 0; n < 10; ++n)
        for (int k = 0; k < 10; ++k)
            wb.store.map.set_point(at(n, k), cotyp(10 * n + k + 1));
    window->pageControl()->setCurrentIndex(zem::PageList);
    gui::GridWidget* g = list->grid();
    ui.inputs = {"3"};
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, QPoint(30, 10));
    ASSERT_EQ(ui.prompts.size(), 1u);
    // Steps 0 to 2 hold 30 points, so step 3 begins with number 31, whose value is 10 * 3 + 0 + 1
    // = 31 too; column 3 shows n.
    EXPECT_EQ(g->cell(0, 1), "31");
    EXPECT_EQ(g->cell(3, 1), "3");
    EXPECT_EQ(g->cell(1, 1), "31");
}

TEST_F(LatticePagesTest, CommentPageTextIsTheComment)
{
    window->pageControl()->setCurrentIndex(zem::PageComment);
    auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("Memo_Comment"));
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->hasFocus());
    QTest::keyClicks(memo, "abc");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "def");
    EXPECT_EQ(wb.comment, "abc\ndef");

    // The page is left first: setting the index it already has would change nothing, and the memo
    // is filled when the page comes to the front.
    window->pageControl()->setCurrentIndex(zem::PageLattices);
    wb.comment = "read from a file";
    window->pageControl()->setCurrentIndex(zem::PageComment);
    EXPECT_EQ(memo->toPlainText().toStdString(), "read from a file");
}

}  // namespace
}  // namespace zem
