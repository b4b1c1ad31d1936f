/*
 * Checks the search for signed sums of real parts that come nearest to 1.0, from stored points to
 * the text of the result file. The fixture fills a Workbench's store, SearchComb takes the a
 * largest elements, tests the combinations of order 1 up to b and writes the best of each order,
 * and the tests compare the file after its date line. Parameters in wb.cpar switch squares, equal
 * deviations and the warning before long searches. The plain tests at the end try the parts alone:
 * key and number text, the count of sign patterns and the list of best sums.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/app/comb_commands.h"
#include "core/app/workbench.h"
#include "core/combsearch/comb_best.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zem {
namespace {

namespace fs = std::filesystem;

// The printed key has one value ahead of coo[0], so k1 appears third: keyK1(2) is written as
// lmap[0 0 2 0 ...].
Lk keyK1(int k1)
{
    Lk k;
    k.coo[1] = k1;
    return k;
}

// Member order matters: wb is built on ui, and dir and path are taken from folder, so each must be
// declared after what it uses.
class CombSearchTest : public ::testing::Test {
protected:
    test::ScriptedUi ui;
    Workbench wb{ui};
    test::TempFolder folder{"zem_comb_"};
    fs::path dir = folder.path();
    std::string path = folder.file("zemcomb.aa2");

    void SetUp() override { ASSERT_FALSE(dir.empty()); }

    // Points get k1 = 0, 1, 2 in the order of the list, which is how the expected texts tell equal
    // values apart. A failed ASSERT leaves only this helper; the calling test goes on.
    void addPoints(std::initializer_list<const char*> res)
    {
        int k1 = 0;
        for (const char* r : res) {
            cotyp q;
            ASSERT_TRUE(q.from_text(r));
            wb.store.map.set_point(keyK1(k1++), q);
        }
    }
    std::string fileText() const
    {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Everything after the date line.
    std::string body() const
    {
        const std::string t = fileText();
        // If the file is empty or has no line end, nl is npos and nl + 1 wraps to 0, so the whole
        // text comes back and the check of the date line fails.
        const auto nl = t.find('\n');
        EXPECT_NE(t.substr(0, nl).find(" = T.M.J h:m:s"), std::string::npos);
        return t.substr(nl + 1);
    }
};

// The 18 is 3 single elements with 2 signs each plus 3 pairs with 4 sign patterns each: 6 + 12.
const std::string kHead3 = "a.aa1 = source, lattice_point_count = 3\n\n"
                           "Searching for realpart-combinations whose sum is nearest to 1.0\n"
                           "Testing sums of squared realparts and pm-sums of realparts\n"
                           "scope: Sums1 Range1 table 0 of a.aa1\n\n"
                           "output: Respectively the 4 best matches of the sums with 1.0\n"
                           "Testing combinations up to order 2 within all 3 Elements of S1\n"
                           "\n3 over 1..2: 18 pm-combinations to test\n";

// The six tests give +0.5, -0.5, +0.25 and -0.25, with the first two occurring twice because
// elements 0 and 1 share the real part 1/2. Of equal deviations only the first is listed, so four
// entries remain, all with k1 = 0 or 2.
const std::string kOrder1 = "\n###### Results of combinations of order 1:\n"
                            "\n*******\n\n6 tests of pm-combinations of order 1.\n"
                            "pm-combinations: plus-minus sign pattern of summation\n\n"
                            "0: absdiff to 1.0 = 0.5\n+  0.5         ( = lmap[0 0 0 0 0 0 0 0...])\n=  0.5     \n\n"
                            "1: absdiff to 1.0 = 0.75\n+  0.25        ( = lmap[0 0 2 0 0 0 0 0...])\n=  0.25    \n\n"
                            "2: absdiff to 1.0 = 1.25\n-  0.25        ( = lmap[0 0 2 0 0 0 0 0...])\n= -0.25    \n\n"
                            "3: absdiff to 1.0 = 1.5\n-  0.5         ( = lmap[0 0 0 0 0 0 0 0...])\n= -0.5     \n\n";

// The pairs (0,2) and (1,2) give the same sums, so only the first of them shows. Example: 0.5 +
// 0.25 = 0.75 misses 1.0 by 0.25 and takes place 1, after the exact 0.5 + 0.5.
const std::string kOrder2 =
    "\n###### Results of combinations of order 2:\n"
    "\n*******\n\n12 tests of pm-combinations of order 2.\n"
    "pm-combinations: plus-minus sign pattern of summation\n\n"
    "0: absdiff to 1.0 = 0\n"
    "+  0.5         ( = lmap[0 0 0 0 0 0 0 0...])\n+  0.5         ( = lmap[0 0 1 0 0 0 0 0...])\n"
    "=  1       \n\n"
    "1: absdiff to 1.0 = 0.25\n"
    "+  0.5         ( = lmap[0 0 0 0 0 0 0 0...])\n+  0.25        ( = lmap[0 0 2 0 0 0 0 0...])\n"
    "=  0.75    \n\n"
    "2: absdiff to 1.0 = 0.75\n"
    "+  0.5         ( = lmap[0 0 0 0 0 0 0 0...])\n-  0.25        ( = lmap[0 0 2 0 0 0 0 0...])\n"
    "=  0.25    \n\n"
    "3: absdiff to 1.0 = 1\n"
    "+  0.5         ( = lmap[0 0 0 0 0 0 0 0...])\n-  0.5         ( = lmap[0 0 1 0 0 0 0 0...])\n"
    "=  0       \n\n";

TEST_F(CombSearchTest, WholeFileForThreeElements)
{
    // The 3i must have no effect: the second point counts as 0.5, the same as the first.
    addPoints({"1/2", "1/2+3i", "1/4"});
    ASSERT_TRUE(SearchComb(wb, 5, 2, path));  // a = 5 with three points: all three are used
    EXPECT_EQ(body(), kHead3 + kOrder1 + kOrder2 + "18 pm-combinations tested\n");
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_FALSE(ui.captions.empty());
    EXPECT_EQ(ui.captions.front(), "3 over 1..2: 18 pm-comb. to test");
    EXPECT_NE(std::find(ui.captions.begin(), ui.captions.end(), " 18       of 18 (of 3 over 1..2 pm-comb.) tested"),
              ui.captions.end());
    EXPECT_FALSE(ui.breakVisible);
}

TEST_F(CombSearchTest, ElementsOrderedByMagnitudeThenKey)
{
    // Equal magnitudes keep key order; the larger |Re| comes first whatever its sign.
    addPoints({"1/4", "-2", "1/4"});
    // With a = 2 the cut comes after the ordering by magnitude, so -2 is in although it is the
    // smallest number.
    ASSERT_TRUE(SearchComb(wb, 2, 1, path));
    const std::string b = body();
    EXPECT_NE(b.find("within the largest 2\nelements of altogether 3 elements of S1 Range1.\n"), std::string::npos);
    // Order 1 over elements -2 (k1=1) and 1/4 (k1=0): best is +1/4, then -(-2) with deviation 1.
    EXPECT_NE(b.find("0: absdiff to 1.0 = 0.75\n+  0.25        ( = lmap[0 0 0 0 0 0 0 0...])"), std::string::npos);
    EXPECT_NE(b.find("1: absdiff to 1.0 = 1\n- -2           ( = lmap[0 0 1 0 0 0 0 0...])"), std::string::npos);
    // The 1/4 at k1 = 2 ties with the one at k1 = 0, stands behind it and falls to the cut.
    EXPECT_EQ(b.find("lmap[0 0 2 "), std::string::npos);
}

TEST_F(CombSearchTest, SquaresBlockFollowsEachOrder)
{
    addPoints({"1/2", "1/2"});
    wb.cpar.setkmi_1("Combtest1_ShowSquaredDev", 1);
    ASSERT_TRUE(SearchComb(wb, 2, 2, path));
    const std::string b = body();
    // Squares are summed with plus signs alone, so the single pair gives one test: 0.25 + 0.25 =
    // 0.5, which misses 1.0 by 0.5.
    const std::string sq2 = "\n*******\n\n1 tests of positive combinations of order 2.\n"
                            "Sums of squares:\n"
                            "All nearest sums have positive sign pattern.\n\n"
                            "0: absdiff to 1.0 = 0.5\n"
                            "+  0.25         (is sqr of  0.5      = lmap[0 0 0 0 0 0 0 0...])\n"
                            "+  0.25         (is sqr of  0.5      = lmap[0 0 1 0 0 0 0 0...])\n"
                            "=  0.5     \n\n";
    // The closing total leaves out the tests of squares: 2 * 2 + 1 * 4 = 8.
    EXPECT_NE(b.find(sq2 + "8 pm-combinations tested\n"), std::string::npos) << b;
    // Only one per deviation: of the two order-1 candidates with deviation 0.5 only element 0.
    EXPECT_NE(b.find("2 tests of positive combinations of order 1.\nSums of squares:\n"), std::string::npos);
}

TEST_F(CombSearchTest, EqualDeviationsKeptWhenAllowed)
{
    addPoints({"1/2", "1/2"});
    // With this at 0 both elements are listed at the same deviation, |0.5 - 1| = 0.5, in key
    // order; at its default the second would be dropped.
    wb.cpar.setkmi_1("Combtest1_ShowOnlyIncDev", 0);
    wb.cpar.setkmi_1("Combtest1_nscnt", 2);
    ASSERT_TRUE(SearchComb(wb, 2, 1, path));
    const std::string b = body();
    EXPECT_NE(b.find("0: absdiff to 1.0 = 0.5\n+  0.5         ( = lmap[0 0 0 0 0 0 0 0...])\n=  0.5     \n\n"
                     "1: absdiff to 1.0 = 0.5\n+  0.5         ( = lmap[0 0 1 0 0 0 0 0...])\n"),
              std::string::npos)
        << b;
}

TEST_F(CombSearchTest, RefusalsWriteNothing)
{
    {
        std::ofstream old(path);
        // Old contents stand in the file so that the last check can tell an untouched file from
        // one emptied by a refused search.
        old << "old results\n";
    }
    struct Case {
        int a, b;
        const char* message;
    } cases[] = {{0, 2, "cden and cnum should be positive"}, {3, 0, "cden and cnum should be positive"}};
    // The store is still empty here, yet the message is about the two numbers: they are checked
    // before the elements are counted.
    for (const auto& c : cases) {
        ui.messages.clear();
        EXPECT_FALSE(SearchComb(wb, c.a, c.b, path));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
    }
    ui.messages.clear();
    EXPECT_FALSE(SearchComb(wb, 3, 2, path));  // store empty
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "No combinations to test");

    addPoints({"1/2", "1/4"});
    // A limit of 0 makes even 2 * 2 + 4 = 8 combinations ask first, and the scripted No then
    // refuses the search.
    wb.cpar.setkmi_1("Combtest1_WarnMillions", 0);
    ui.answers.push_back(MsgAnswer::No);
    ui.messages.clear();
    EXPECT_FALSE(SearchComb(wb, 2, 2, path));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Do you really want to test\n8 pm-combinations?");
    EXPECT_EQ(fileText(), "old results\n");
}

TEST_F(CombSearchTest, UnwritableResultFileStopsTheSearch)
{
    addPoints({"1/2"});
    EXPECT_FALSE(SearchComb(wb, 1, 1, (dir / "missing" / "zemcomb.aa2").string()));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("missing/zemcomb.aa2"), std::string::npos);
    // No bar was ever shown, so the file is tried before the search starts and a long run can't
    // end without a place for its results.
    EXPECT_TRUE(std::none_of(ui.progress.begin(), ui.progress.end(),
                             [](const test::ProgressEvent& e) { return e.kind == test::ProgressEvent::Show; }));
}

TEST_F(CombSearchTest, BreakCutsTheOrderShort)
{
    addPoints({"1/2", "1/2", "1/4"});
    // Break is clicked at each processing of events, so the first poll of the search already sees
    // it.
    ui.onProcessEvents = [&] { wb.shell.breakClicked(); };
    ASSERT_TRUE(SearchComb(wb, 3, 2, path));
    const std::string b = body();
    // Order 1 ends at its last set, the poll there sees Break: order 2 never runs.
    EXPECT_NE(b.find("6 tests of pm-combinations of order 1."), std::string::npos);
    EXPECT_EQ(b.find("order 2:"), std::string::npos);
    // A break is not a failure: SearchComb returned true, and the 6 tests done, 3 elements with 2
    // signs, are still written out.
    EXPECT_NE(b.find(" user break ! \n6 pm-combinations tested\n"), std::string::npos) << b;
}

TEST_F(CombSearchTest, DialogParsesTwoIntegers)
{
    addPoints({"1/2", "1/2"});
    const std::string cwd = fs::current_path().string();
    // The dialog takes no path and writes zemcomb.aa2 to the current directory; from inside dir
    // that is the file which body() reads.
    fs::current_path(dir);
    ui.inputs.push_back(std::string("2"));
    // The first entry lacks the second number and costs one beep; this one gives a = 2, b = 1 and
    // thus 2 * 2 = 4 combinations.
    ui.inputs.push_back(std::string("2,1"));
    SearchComb1Click(wb);
    fs::current_path(cwd);
    // The entry starts empty, also when it is offered again after a beep.
    ASSERT_EQ(ui.shownInputs.size(), 2u);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(ui.shownInputs[0].preset, "");
    EXPECT_EQ(ui.shownInputs[1].preset, "");
    EXPECT_EQ(ui.shownInputs[0].caption, "Search Combination");
    EXPECT_EQ(ui.shownInputs[0].prompt.substr(0, 120),
              std::string("Search combinations whose realpart sum is as near as possible to 1.0 and write results "
                          "to\nzemcomb.aa2\n\nTo search those combinations up to order b<=100\nwithin the a")
                  .substr(0, 120));
    EXPECT_NE(ui.shownInputs[0].prompt.find("Sums1 table 0 (first ranges) \n"), std::string::npos);
    EXPECT_NE(body().find("4 pm-combinations tested\n"), std::string::npos);
}

TEST(CombText, KeyTextAndPadding)
{
    Lk k;
    k.coo[0] = 3;
    k.coo[1] = -2;
    // At least eight values are written, then dots stand for the zeros left out.
    EXPECT_EQ(comb_key_text(k), "0 3 -2 0 0 0 0 0...");
    k.coo[7] = 5;  // k7 is the ninth value in table order
    EXPECT_EQ(comb_key_text(k), "0 3 -2 0 0 0 0 0 5 0...");
    Lk full;
    // coo[30] is the last value of the key, so nothing can be cut: 32 values, each followed by a
    // blank, and no dots.
    full.coo[30] = 1;
    const std::string t = comb_key_text(full);
    EXPECT_EQ(t.find("..."), std::string::npos);
    EXPECT_EQ(std::count(t.begin(), t.end(), ' '), 32);
    EXPECT_EQ(t.substr(t.size() - 2), "1 ");
    // A blank or minus comes first and short numbers are filled up to nine characters. 123456789
    // is rounded to seven digits and, being longer, is not cut.
    EXPECT_EQ(num_text_pad(0.5, 7), " 0.5     ");
    EXPECT_EQ(num_text_pad(-0.125, 7), "-0.125   ");
    EXPECT_EQ(num_text_pad(123456789.0, 7), " 1.234568E+08");
}

TEST(CombText, PatternCount)
{
    double total = 0;
    ASSERT_TRUE(comb_pattern_count(3, 2, total));
    EXPECT_EQ(total, 18.0);
    ASSERT_TRUE(comb_pattern_count(40, 3, total));
    // There are 40 * 39 / 2 = 780 pairs and 9880 triples, and each element in a combination
    // doubles its sign patterns.
    EXPECT_EQ(total, 40 * 2 + 780 * 4 + 9880 * 8);
    // This count lies beyond the range of a double, which must come back as false rather than as
    // infinity.
    EXPECT_FALSE(comb_pattern_count(70000, 100, total));
}

// The offered sums miss 1.0 by 0.5, 0.25, 0.25, 0.5 and 0.75, and three places are kept. Each
// offer counts as a test, taken or not. The array idx is reused for the next offer, so the list
// must hold its own copy of the indices.
TEST(CombBestList, KeepsSmallestAscendingAndRejectsWorstEqual)
{
    CombBest list;
    list.reset(3, false, 1);
    int idx[1];
    signed char sg[1] = {1};
    for (int i : {0, 1, 2, 3, 4}) {
        idx[0] = i;
        const double s[] = {1.5, 0.75, 1.25, 1.5, 0.25};
        list.offer(s[i], idx, sg);
    }
    EXPECT_EQ(list.tests, 5);
    EXPECT_EQ(list.dev[0], 0.25);
    EXPECT_EQ(list.dev[1], 0.25);
    EXPECT_EQ(list.dev[2], 0.5);
    EXPECT_EQ(list.comb[0][0], 1);  // an equal deviation goes after the kept one
    EXPECT_EQ(list.comb[1][0], 2);
    EXPECT_EQ(list.comb[2][0], 0);  // element 3 equals the worst kept: not taken
}

}  // namespace
}  // namespace zem
