// GridWidget hands keys, cell moves, clicks and focus loss to its presenter
// before it acts itself.
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gui/grid_widget.h"

namespace zem::gui {
namespace {

// Stands in for a real presenter: it notes each call and lets a test steer the answers. With the
// defaults every key passes unchanged and every move is allowed, so a test sets only what it wants
// to disturb.
struct RecordingPresenter : GridPresenter {
    std::vector<char> keys;
    // Characters to swallow. They are compared after replaceWith has been applied, so a replaced
    // letter is looked up under its new value.
    std::set<char> consume;
    char replaceWith = 0;
    bool refuseMoves = false;
    std::vector<std::pair<int, int>> selects;
    std::vector<std::pair<int, int>> rightClicks;
    std::vector<std::pair<int, int>> doubleClicks;
    int exits = 0;

    bool keyPress(GridKey& k) override
    {
        // Noted before the replacement, so keys holds what was typed and not what the editor
        // receives.
        keys.push_back(k.ch);
        // Only small letters are replaced; digits, signs and control characters such as Tab pass
        // as they are.
        if (replaceWith && k.ch >= 'a' && k.ch <= 'z')
            k.ch = replaceWith;
        return consume.count(k.ch) > 0;
    }
    bool selectCell(int col, int row) override
    {
        selects.emplace_back(col, row);
        // The attempt is noted even when it is refused, and false keeps the grid on its current
        // cell.
        return !refuseMoves;
    }
    void rightClick(int col, int row, int, int) override { rightClicks.emplace_back(col, row); }
    void doubleClick(int col, int row) override { doubleClicks.emplace_back(col, row); }
    void exit() override { ++exits; }
};

class GridWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        grid = new GridWidget(&window);
        // A second widget that can take the focus, needed to make the grid lose it.
        other = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        // Four columns and three rows with one of each fixed leave columns 1 to 3 and rows 1 to 2
        // for the body.
        grid->setSize(4, 3);
        grid->setFixed(1, 1);
        grid->setPresenter(&presenter);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        // Keyboard focus works only in an active window, so the steps after this one depend on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        // Making the cell current opens its editor, which the key tests type into.
        grid->setCurrent(1, 1);
        ASSERT_NE(grid->editor(), nullptr);
        grid->editor()->setFocus();
    }

    QPoint cellCentre(int col, int row) const
    {
        // Grid positions count the fixed column and row, model indexes do not, and the model takes
        // the row first: cell (3, 2) is index(1, 2).
        return grid->visualRect(grid->model()->index(row - 1, col - 1)).center();
    }

    QWidget window;
    GridWidget* grid = nullptr;
    QLineEdit* other = nullptr;
    RecordingPresenter presenter;
};

TEST_F(GridWidgetTest, FixedCellsLiveInTheHeaders)
{
    grid->setCell(0, 0, "0=aanr");
    grid->setCell(2, 0, "1");
    grid->setCell(0, 2, "ldest");
    grid->setCell(3, 2, "7");
    EXPECT_EQ(grid->cell(0, 0), "0=aanr");
    // Header sections also count from the first body cell, so section 1 is grid column 2, and in
    // the vertical header grid row 2.
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("1"));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("ldest"));
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), QStringLiteral("7"));
    EXPECT_EQ(grid->cell(3, 2), "7");
}

TEST_F(GridWidgetTest, TypedKeyReachesThePresenterThenTheEditor)
{
    QTest::keyClicks(grid->editor(), "5/");
    EXPECT_EQ(presenter.keys, (std::vector<char>{'5', '/'}));
    EXPECT_EQ(grid->editorText(), "5/");
    EXPECT_EQ(grid->cell(1, 1), "") << "typing alone commits nothing";

    presenter.consume = {'x'};
    // Without Shift this sends a small "x", the character to be consumed.
    QTest::keyClick(grid->editor(), Qt::Key_X);
    EXPECT_EQ(grid->editorText(), "5/") << "a consumed key never reaches the editor";

    presenter.replaceWith = 'I';
    // The presenter turns "i" into "I" and does not consume it, so the editor must take the
    // changed character and not the typed one.
    QTest::keyClick(grid->editor(), Qt::Key_I);
    EXPECT_EQ(grid->editorText(), "5/I");
}

TEST_F(GridWidgetTest, EditorShowsTheCellAndFollowsTheCurrentCell)
{
    grid->setCell(2, 1, "3/4");
    QTest::keyClick(grid->editor(), Qt::Key_Tab);
    // The key is offered to the presenter first, and the move it causes is then announced as a
    // selection.
    EXPECT_EQ(presenter.keys.back(), '\t');
    EXPECT_EQ(presenter.selects.back(), std::make_pair(2, 1));
    EXPECT_EQ(std::make_pair(grid->col(), grid->row()), std::make_pair(2, 1));
    ASSERT_NE(grid->editor(), nullptr);
    EXPECT_EQ(grid->editorText(), "3/4");

    grid->setCell(2, 1, "1");
    EXPECT_EQ(grid->editorText(), "1") << "a cell written by a presenter shows in the open editor";

    presenter.refuseMoves = true;
    // The same key is tried twice. While moves are refused it leaves (2, 1) in place, and
    // afterwards it leads to (2, 2).
    QTest::keyClick(grid->editor(), Qt::Key_Down);
    EXPECT_EQ(std::make_pair(grid->col(), grid->row()), std::make_pair(2, 1));
    presenter.refuseMoves = false;
    QTest::keyClick(grid->editor(), Qt::Key_Down);
    EXPECT_EQ(std::make_pair(grid->col(), grid->row()), std::make_pair(2, 2));
}

TEST_F(GridWidgetTest, ClicksAndFocusLossReachThePresenter)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(3, 2));
    ASSERT_FALSE(presenter.selects.empty());
    EXPECT_EQ(presenter.selects.back(), std::make_pair(3, 2));
    EXPECT_EQ(std::make_pair(grid->col(), grid->row()), std::make_pair(3, 2));

    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cellCentre(1, 1));
    ASSERT_EQ(presenter.rightClicks.size(), 1u);
    EXPECT_EQ(presenter.rightClicks[0], std::make_pair(1, 1));

    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 1));
    ASSERT_FALSE(presenter.doubleClicks.empty());
    EXPECT_EQ(presenter.doubleClicks.back(), std::make_pair(2, 1));

    grid->editor()->setFocus();
    // Earlier clicks may already have moved the focus out, so only the difference is checked.
    const int exits = presenter.exits;
    other->setFocus();
    EXPECT_EQ(presenter.exits, exits + 1);
}

TEST_F(GridWidgetTest, ScrollPositionCountsFromTheFirstScrollableCell)
{
    // Far more cells than fit into a window of 400 by 300, so the view can scroll both ways.
    grid->setSize(40, 60);
    EXPECT_EQ(grid->leftCol(), 1);
    EXPECT_EQ(grid->topRow(), 1);
    grid->setLeftTop(5, 7);
    EXPECT_EQ(grid->leftCol(), 5);
    EXPECT_EQ(grid->topRow(), 7);
    // The first scrollable cell shown is the one leftCol/topRow name.
    const QModelIndex first = grid->indexAt(QPoint(1, 1));
    // Model indexes start at 0 in the body, hence the 1 added to get grid positions.
    EXPECT_EQ(first.column() + 1, 5);
    EXPECT_EQ(first.row() + 1, 7);
}

TEST_F(GridWidgetTest, TextsAreHeldOnlyWhereWrittenAndShrinkingLetsThemGo)
{
    grid->setSize(300, 400);
    EXPECT_EQ(grid->heldTexts(), 0u) << "an empty grid holds nothing";
    // Fills the fixed row with 300 texts. One body text makes 301; the cell written and then
    // cleared again holds nothing.
    for (int c = 0; c < 300; ++c)
        grid->setCell(c, 0, "h" + std::to_string(c));
    grid->setCell(250, 350, "x");
    grid->setCell(2, 2, "y");
    grid->setCell(2, 2, "");
    EXPECT_EQ(grid->heldTexts(), 301u);
    EXPECT_EQ(grid->cell(250, 350), "x");
    EXPECT_EQ(grid->cell(299, 0), "h299");
    grid->setSize(4, 3);
    // Of the 300 headings only columns 0 to 3 lie inside the smaller grid.
    EXPECT_EQ(grid->heldTexts(), 4u) << "the texts outside the new size are gone";
    grid->setSize(300, 400);
    EXPECT_EQ(grid->cell(250, 350), "") << "a cell that came back is empty";
    EXPECT_EQ(grid->cell(3, 0), "h3");
}

TEST_F(GridWidgetTest, AServedBodyIsAskedOnlyForTheCellsInView)
{
    grid->setSize(1000, 2000);
    int asked = 0;
    // From here on the function supplies the body, and the counter shows how often it is asked.
    ASSERT_TRUE(grid->setBodyText([&](int c, int r) {
        ++asked;
        return std::to_string(c) + ":" + std::to_string(r);
    }));
    grid->setCell(5, 0, "k5");
    grid->setCell(7, 9, "ignored");  // a body cell: the function has the say
    // Only the heading "k5" is stored. Fixed cells keep their own texts while a function serves
    // the body.
    EXPECT_EQ(grid->heldTexts(), 1u);
    EXPECT_EQ(grid->cell(7, 9), "7:9");
    EXPECT_EQ(grid->cell(999, 1999), "999:1999");
    // The last cell of the grid, (999, 1999), reached through the model with both numbers lower by
    // one.
    EXPECT_EQ(grid->model()->index(1998, 998).data().toString(), QStringLiteral("999:1999"));
    EXPECT_EQ(grid->cell(5, 0), "k5");

    // A paint asks for about the cells that fit, wherever the view stands.
    const int inView =
        (grid->viewport()->width() / grid->columnWidth(0) + 2) * (grid->viewport()->height() / grid->rowHeight(0) + 2);
    // The estimate adds two cells in each direction for those only partly in view. Both a start
    // near the corner and one far inside are tried, since the cost must not grow with the
    // position.
    for (const auto& [col, row] : {std::pair{1, 1}, std::pair{900, 1900}}) {
        grid->setLeftTop(col, row);
        // Reset after the scroll, so that only the repaint below is counted; repaint() paints
        // before it returns.
        asked = 0;
        grid->viewport()->repaint();
        EXPECT_GT(asked, 0);
        // The factor leaves room for several questions per cell. It is still far below the nearly
        // two million cells of the body.
        EXPECT_LE(asked, 4 * inView) << "at " << col << "," << row;
    }
    // The editor opened on a body cell shows the served text.
    grid->setCurrent(950, 1950);
    ASSERT_NE(grid->editor(), nullptr);
    EXPECT_EQ(grid->editorText(), "950:1950");
    grid->setBodyText({});  // `asked` ends here, the grid lives on
    // Also shows that the text written to this cell while the function was in charge was not kept
    // for later.
    EXPECT_EQ(grid->cell(7, 9), "");
}

}  // namespace
}  // namespace zem::gui
