/*
 * Checks the lattice map through small hand-made point sets: key order, the rule that zero values
 * are not stored, and the helpers that select, erase or report ranges of n. The fixture joins a
 * map to a shell with a scripted user interface, so a test can compare both the points and the
 * messages shown. Each test starts with an empty map and an empty message list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/app/shell.h"
#include "core/lattice/lattice_map.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

Lk key(std::int32_t n, std::int32_t k1 = 0, std::int32_t l = 0)
{
    Lk k;
    k.coo[0] = n;
    k.coo[1] = k1;
    k.coo[31] = l;
    return k;
}

class LmapTest : public ::testing::Test {
protected:
    // Must stay declared before the shell, which is constructed from it; members are initialised
    // in declaration order.
    test::ScriptedUi ui;
    Shell shell{ui};
    Lmap map;

    // Stores two points for each n from 0 to last, with l = 0 and 1. The value n + 1 is never
    // zero, so each point is kept and fillSteps(5) gives 12.
    void fillSteps(int last)
    {
        for (int n = 0; n <= last; ++n)
            for (int l = 0; l < 2; ++l)
                map.set_point(key(n, n - 2, l), cotyp(n + 1));
    }
    std::vector<int> steps(Lmap::iterator lo, Lmap::iterator up)
    {
        std::vector<int> v;
        for (auto it = lo; it != up; ++it)
            v.push_back(it->first.coo[0]);
        return v;
    }
};

TEST_F(LmapTest, KeyOrder)
{
    EXPECT_TRUE(Lk1LessLk2(key(0, 5, 9), key(1, -100, 0)));
    EXPECT_TRUE(Lk1LessLk2(key(0, -1, 5), key(0, 1, 0)));
    map.set_point(key(0, 1, 0), 1);
    map.set_point(key(0, 2, 0), 1);
    map.set_point(key(0, 1, 3), 1);
    auto it = map.begin();
    EXPECT_EQ(it->first, key(0, 1, 0));
    EXPECT_EQ((++it)->first, key(0, 1, 3));  // differing only in l: neighbours
}

TEST_F(LmapTest, ZeroIsNeverStored)
{
    map.set_point(key(1), cotyp_zero);
    EXPECT_TRUE(map.empty());
    map.set_point(key(1), cotyp(3));
    map.set_point(key(1), cotyp(4));
    EXPECT_EQ(map.get_point(key(1)).to_text(), "4");
    // A floating zero removes a stored point just as the exact zero does.
    map.set_point(key(1), cotyp(ratyp(0.0)));
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(map.get_point(key(2)).is_zero());
    EXPECT_EQ(map.size(), 0u);
    map.access(key(3)) += cotyp(2);
    map.access(key(3)) += cotyp(2);
    EXPECT_EQ(map.get_point(key(3)).to_text(), "4");
    auto hint = map.insert_hint(map.end(), key(3), cotyp(9));
    EXPECT_EQ(hint->second.to_text(), "9");
}

TEST_F(LmapTest, LowUpBound)
{
    fillSteps(5);
    auto [lo, up] = GetLowUpBound_2(map, shell, 2, 3);
    EXPECT_EQ(steps(lo, up), (std::vector<int>{2, 2, 3, 3}));
    // A range beyond the last n is valid but empty, so it yields two end iterators and no message.
    // Only reversed bounds, as in the next call, give a message and a beep.
    auto [lo2, up2] = GetLowUpBound_2(map, shell, 6, 9);
    EXPECT_TRUE(lo2 == up2 && lo2 == map.end());
    EXPECT_TRUE(ui.messages.empty());
    auto [lo3, up3] = GetLowUpBound_2(map, shell, 3, 2);
    EXPECT_TRUE(lo3 == up3);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "GetLowUpBound_2: a=3 > 2=b\nupbound set to lobound");
    EXPECT_EQ(ui.beeps, 1);
}

TEST_F(LmapTest, EraseRowsAndLastFirst)
{
    std::int32_t n = -1;
    EXPECT_FALSE(nlast(map, n));
    EXPECT_EQ(n, -1);
    EXPECT_FALSE(nlast_msg(map, shell, n));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, " Lattices are empty. ");
    // On an empty map nfirst sets n to 0, whereas nlast above left it at -1.
    EXPECT_FALSE(nfirst(map, n));
    EXPECT_EQ(n, 0);
    fillSteps(7);
    map.set_point(key(7, 0, 3), 1);
    ASSERT_TRUE(nlast(map, n));
    EXPECT_EQ(n, 7);
    erase_rows(map, 0, 2);
    erase_rows(map, 5, 4);
    ASSERT_TRUE(nfirst(map, n));
    EXPECT_EQ(n, 3);
    // fillSteps(7) stores 16 points and the extra one makes 17. Erasing n = 0 to 2 removes 6, and
    // the reversed range 5 to 4 removes none, which leaves 11.
    EXPECT_EQ(map.size(), 11u);
    EXPECT_DOUBLE_EQ(used_kb(map), 11 * 0.176);
}

}  // namespace
}  // namespace zem
