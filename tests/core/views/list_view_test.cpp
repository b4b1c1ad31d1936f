/*
 * Checks a list view that shows a window of rows onto the key-ordered points of the workbench's
 * store. The fixture fills the store with points whose quantity equals their running number, so a
 * test can tell which point a row shows from its text. Scrolling, keys and the right-click prompt
 * move the window's start, which is held within the list. The start is remembered by key, so a
 * redraw after a change in the store finds the same point under its new number.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/app/workbench.h"
#include "core/views/list_view.h"
#include "support/fake_grid.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

// Point i (0-based) of the fixture: steps 0..9, ten points per step, keys
// in the order of i.
Lk pointKey(int i)
{
    // Point 37 gets n = 3, k1 = 7 / 2 - 2 = 1 and l = 1. The order of the keys compares n first
    // and l last, so they rise with i, and point i has the running number i + 1.
    Lk k;
    k.coo[0] = i / 10;
    k.coo[1] = (i % 10) / 2 - 2;
    k.coo[31] = i % 2;
    return k;
}

class ListViewTest : public ::testing::Test {
protected:
    test::ScriptedUi ui;
    Workbench wb{ui};
    test::FakeGrid grid;
    ListView list{wb, grid};

    void fill(int count)
    {
        for (int i = 0; i < count; ++i)
            wb.store.map.set_point(pointKey(i), cotyp(i + 1));
    }
    // Running numbers of the data rows ("" for empty rows).
    std::vector<std::string> numbers() const
    {
        std::vector<std::string> v;
        for (int r = 1; r < grid.rowCount(); ++r)
            v.push_back(grid.cell(0, r));
        return v;
    }
    static std::vector<std::string> range(int from, int to, int empties)
    {
        std::vector<std::string> v;
        // With to below from, the loop adds nothing and only the empty rows remain, as range(1, 0,
        // 4) uses it.
        for (int i = from; i <= to; ++i)
            v.push_back(std::to_string(i));
        v.insert(v.end(), empties, "");
        return v;
    }
};

TEST_F(ListViewTest, Headings)
{
    EXPECT_EQ(grid.colCount(), 34);
    EXPECT_EQ(grid.fixedRows(), 1);
    EXPECT_EQ(grid.fixedCols(), 1);
    EXPECT_EQ(grid.cell(0, 0), " Nr");
    EXPECT_EQ(grid.cell(1, 0), "    quantity");
    EXPECT_EQ(grid.cell(2, 0), " l");
    EXPECT_EQ(grid.cell(3, 0), " n");
    EXPECT_EQ(grid.cell(4, 0), " k1");
    EXPECT_EQ(grid.cell(33, 0), " k30");
}

TEST_F(ListViewTest, RowShowsNumberQuantityAndAllCoordinates)
{
    Lk k;
    k.coo[0] = 2;
    k.coo[1] = 3;
    // The last k coordinate, shown in column 33. Column 2 is l, from index 31, and column c from 3
    // on shows index c - 3.
    k.coo[30] = -4;
    k.coo[31] = 7;
    wb.store.map.set_point(k, cotyp(3, 4, -1, 1));
    list.setVisibleRows(3);
    list.redraw(true);
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.cell(0, 1), "1");
    EXPECT_EQ(grid.cell(1, 1), "3/4-1i");
    EXPECT_EQ(grid.cell(2, 1), "7");
    EXPECT_EQ(grid.cell(3, 1), "2");
    EXPECT_EQ(grid.cell(4, 1), "3");
    EXPECT_EQ(grid.cell(5, 1), "0");
    EXPECT_EQ(grid.cell(33, 1), "-4");
    for (int c = 0; c < 34; ++c)
        EXPECT_EQ(grid.cell(c, 2), "") << c;
}

TEST_F(ListViewTest, FewPointsFillTheTopRows)
{
    fill(5);
    list.setVisibleRows(20);
    list.redraw(true);
    // The heading row comes on top of the 20 visible rows.
    EXPECT_EQ(grid.rowCount(), 21);
    EXPECT_EQ(numbers(), range(1, 5, 15));
    EXPECT_EQ(grid.cell(1, 5), "5");
}

TEST_F(ListViewTest, WindowNearTheEndIsPulledBack)
{
    fill(100);
    list.setVisibleRows(20);
    list.redraw(true);
    list.scroll(94);  // start at point 95
    // Starting at 95 would leave most rows empty. The last allowed start is 100 - 20 + 2 = 82,
    // which shows 19 points and one empty row as the end mark.
    EXPECT_EQ(list.startNumber(), 82u);
    EXPECT_EQ(numbers(), range(82, 100, 1));
    EXPECT_EQ(grid.cell(1, 19), "100");
    EXPECT_EQ(list.startKey(), pointKey(81));
}

TEST_F(ListViewTest, NewListStartBeginsAtTheFirstPointOfTheStep)
{
    fill(100);
    list.setVisibleRows(5);
    ui.inputs = {"3"};
    list.rightClick();
    ASSERT_EQ(ui.shownInputs.size(), 1u);
    EXPECT_EQ(ui.shownInputs[0].caption, "New list start");
    EXPECT_EQ(ui.shownInputs[0].prompt, "To display lattice listing\nbeginning with n_start = a\nenter integer a");
    EXPECT_EQ(ui.shownInputs[0].preset, "");
    // Step 3 begins after 30 points, so its first point has the number 31, with k1 = -2 and l = 0.
    EXPECT_EQ(list.startNumber(), 31u);
    EXPECT_EQ(grid.cell(3, 1), "3");
    EXPECT_EQ(grid.cell(4, 1), "-2");
    EXPECT_EQ(grid.cell(2, 1), "0");

    // An input without a value stands for a cancelled prompt; the window stays where it was.
    ui.inputs = {std::nullopt};
    list.rightClick();
    EXPECT_EQ(list.startNumber(), 31u);
}

TEST_F(ListViewTest, Navigation)
{
    fill(100);
    list.setVisibleRows(20);
    list.redraw(true);
    struct Step {
        ListKey key;
        std::size_t start;
    };
    // A page moves by 19, one less than the visible rows, so one row stays in view: 2, 21, 40.
    // PageUp from 2 stops at 1, and Down or PageDown at 82 stays there, the last start that leaves
    // one empty row.
    const Step steps[] = {
        {ListKey::Up, 1},         {ListKey::Down, 2},   {ListKey::PageDown, 21}, {ListKey::PageDown, 40},
        {ListKey::PageUp, 21},    {ListKey::PageUp, 2}, {ListKey::PageUp, 1},    {ListKey::CtrlPageDown, 82},
        {ListKey::Up, 81},        {ListKey::Down, 82},  {ListKey::Down, 82},     {ListKey::PageDown, 82},
        {ListKey::CtrlPageUp, 1},
    };
    for (const auto& s : steps) {
        list.keyDown(s.key);
        EXPECT_EQ(list.startNumber(), s.start) << int(s.key);
        EXPECT_EQ(grid.cell(0, 1), std::to_string(s.start));
        EXPECT_EQ(grid.cell(1, 1), std::to_string(s.start)) << "quantity of point " << s.start;
    }
}

TEST_F(ListViewTest, LastPageMovedUpByOneIsFull)
{
    fill(100);
    list.setVisibleRows(20);
    list.keyDown(ListKey::CtrlPageDown);
    list.keyDown(ListKey::Up);
    // Starting at 81, the 20 rows hold the points 81 to 100 and the empty end row has gone.
    EXPECT_EQ(numbers(), range(81, 100, 0));
}

TEST_F(ListViewTest, KeepsItsPlaceByKeyWhileTheStoreChanges)
{
    fill(50);
    list.setVisibleRows(5);
    list.redraw(true);
    list.scroll(30);  // point 31
    ASSERT_EQ(list.startNumber(), 31u);
    // Removes the ten points ahead of the window. The first shown point moves from number 31 to 21
    // but keeps its quantity of 31.
    for (int i = 0; i < 10; ++i)
        wb.store.map.erase(pointKey(i));
    list.redraw(true);
    EXPECT_EQ(list.startNumber(), 21u);
    EXPECT_EQ(grid.cell(1, 1), "31");
    // The first shown point itself goes: the next one takes its place.
    wb.store.map.erase(pointKey(30));
    list.redraw(true);
    EXPECT_EQ(grid.cell(1, 1), "32");
}

TEST_F(ListViewTest, EmptyStoreShowsEmptyRows)
{
    fill(3);
    list.setVisibleRows(4);
    list.redraw(true);
    wb.store.map.clear();
    list.redraw(true);
    EXPECT_EQ(numbers(), range(1, 0, 4));
    // Moving in an empty list must neither fail nor report anything; the rows stay empty.
    list.keyDown(ListKey::Down);
    list.keyDown(ListKey::CtrlPageDown);
    EXPECT_EQ(numbers(), range(1, 0, 4));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ListViewTest, RowCountFollowsTheVisibleRows)
{
    fill(30);
    list.setVisibleRows(10);
    list.redraw(true);
    EXPECT_EQ(grid.rowCount(), 11);
    list.setVisibleRows(4);
    // A changed row count takes effect with this argument too: four visible rows plus the heading,
    // which must survive the shrinking.
    list.redraw(false);
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.cell(0, 0), " Nr");
    EXPECT_EQ(numbers(), range(1, 4, 0));
}

}  // namespace
}  // namespace zem
