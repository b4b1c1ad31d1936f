/*
 * Fills a workbench's point map by hand, runs SumUpSums1 and checks counts, sums of q and |q|^2
 * and their ratios, both as stored values and as grid text. Points go into wb.store.map first,
 * SumUpSums1 then writes wb.s1.results, and shown() turns those results into text, so a second
 * style needs no new summation. The scripted UI records progress events and captions, which lets
 * the tests check what a successful or failed run leaves on screen. The last two tests call the
 * text and count helpers without a workbench.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/sums_commands.h"
#include "core/app/workbench.h"
#include "core/sums/sums1.h"
#include "core/views/sums_results_grid.h"
#include "support/fake_grid.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

Lk key(std::int32_t n, std::int32_t k1, std::int32_t l = 0)
{
    Lk k;
    k.coo[LkIndexN] = n;
    k.coo[1] = k1;
    k.coo[LkIndexL] = l;
    return k;
}

cotyp q(std::int32_t re_nu, std::int32_t re_de, std::int32_t im_nu = 0, std::int32_t im_de = 1)
{
    return cotyp(re_nu, re_de, im_nu, im_de);
}

struct Sums1Fixture : ::testing::Test {
    test::ScriptedUi ui;
    Workbench wb{ui};
    test::FakeGrid grid;

    std::vector<std::vector<std::string>> shown(const SumsTextStyle& style)
    {
        ShowSums1Results(grid, wb.s1.results, style);
        std::vector<std::vector<std::string>> rows;
        // Grid row 0 holds the headings, so rows[i] is grid row i + 1. Each of s, s/s1, s/s2 and
        // s/st takes five rows, which puts the s/st count at rows[15].
        for (int r = 1; r < Slsums1Rows; ++r)
            rows.push_back({grid.cell(1, r), grid.cell(2, r), grid.cell(3, r)});
        return rows;
    }
};

TEST_F(Sums1Fixture, DefaultTableOverK1LineGivesExactTexts)
{
    // Range 1 sees eleven points of 1/2, so its Sum q is 11/2 and its Sum|q|^2 is 11/4. The extra
    // point 2+1i adds 5 to the total's |q|^2: 11/4 + 5 = 31/4, or 31/48 per count over 12 points.
    for (int k1 = -5; k1 <= 5; ++k1)
        wb.store.map.set_point(key(0, k1), q(1, 2));
    wb.store.map.set_point(key(0, 0, 1), q(2, 1, 1, 1));  // lattice 1: only in the total

    std::string status;
    ASSERT_TRUE(SumUpSums1(wb, status));
    EXPECT_EQ(status, Sums1ReadyText);

    const std::vector<std::vector<std::string>> expected = {
        {"11", "0", "12"},
        {"11/2", "", "15/2+1i"},
        {"1/2", "", "5/8+1/12i"},
        {"11/4", "", "31/4"},
        {"1/4", "", "31/48"},
        // s/s1
        {"1", "", "12/11"},
        {"1", "", "15/11+2/11i"},
        {"1", "", "5/4+1/6i"},
        {"1", "", "31/11"},
        {"1", "", "31/12"},
        // s/s2: Range 2 is empty, so nothing refers to it
        {"", "", ""},
        {"", "", ""},
        {"", "", ""},
        {"", "", ""},
        {"", "", ""},
        // s/st: long fractions fall back to decimals of half the width
        {"11/12", "", "1"},
        {"0.721-0.0961i", "", "1"},
        {"0.786-0.105i", "", "1"},
        {"11/31", "", "1"},
        {"12/31", "", "1"},
    };
    // The second s/st row is (11/2)/(15/2+1i) = 165/229-22/229i, too long for width 7, so each
    // part is cut to 7/2 = 3 digits.
    EXPECT_EQ(shown({false, 7}), expected);
}

TEST_F(Sums1Fixture, GridHeadingsAndRowLabels)
{
    // No summation has run here, so headings and labels must not depend on computed data.
    ShowSums1Results(grid, wb.s1.results, {});
    EXPECT_EQ(grid.colCount(), 4);
    EXPECT_EQ(grid.rowCount(), 21);
    EXPECT_EQ(grid.cell(1, 0), "          Sum 1");
    EXPECT_EQ(grid.cell(2, 0), "          Sum 2");
    EXPECT_EQ(grid.cell(3, 0), "     Sum total");
    EXPECT_EQ(grid.cell(0, 1), "s   : cnt");
    EXPECT_EQ(grid.cell(0, 2), "s   : Sum  q  ");
    EXPECT_EQ(grid.cell(0, 7), "s/s1: Sum  q  ");
    EXPECT_EQ(grid.cell(0, 13), "s/s2: Sum  q   / cnt");
    EXPECT_EQ(grid.cell(0, 19), "s/st: Sum| q |^2");
    EXPECT_EQ(grid.cell(0, 20), "s/st: Sum| q |^2/cnt");
    // The zero template: counts 0, everything else empty.
    EXPECT_EQ(grid.cell(1, 1), "0");
    EXPECT_EQ(grid.cell(3, 2), "");
    EXPECT_EQ(grid.cell(3, 6), "");
}

TEST_F(Sums1Fixture, FloatingDisplayUsesPrecision)
{
    for (int k1 = -5; k1 <= 5; ++k1)
        wb.store.map.set_point(key(0, k1), q(1, 2));
    wb.store.map.set_point(key(0, 0, 1), q(2, 1, 1, 1));
    std::string status;
    ASSERT_TRUE(SumUpSums1(wb, status));
    const auto rows = shown({true, 7});
    EXPECT_EQ(rows[0][0], "11");
    EXPECT_EQ(rows[1][0], "5.5");
    EXPECT_EQ(rows[2][2], "0.625+0.0833i");  // 5/8+1/12i, too long: half width per part
    EXPECT_EQ(rows[15][0], "0.917");         // 11/12: half the width even for a real value
    EXPECT_EQ(rows[3][2], "7.75");           // 31/4 fits as it is
    // Half of width 3 is 1 in integer division, so 11/12 keeps a single digit.
    const auto narrow = shown({true, 3});
    EXPECT_EQ(narrow[15][0], "0.9");
}

TEST_F(Sums1Fixture, PointInsideBothRangesCountsInBothAndOnceInTotal)
{
    RangeTable& t = wb.s1.current();
    t.r1min.fill(RangeUnboundedMin);
    t.r1max.fill(RangeUnboundedMax);
    const Lk both = key(2, 3, 1);
    // Equal lower and upper limits make Range 2 a single point, which works because the limits are
    // inclusive. That point lies in Range 1 too, so the total must be taken per point: adding the
    // two range counts would give 3 instead of 2.
    t.r2min = both.coo;
    t.r2max = both.coo;
    wb.store.map.set_point(both, q(3, 1));
    wb.store.map.set_point(key(2, 4, 1), q(1, 1));

    std::string status;
    ASSERT_TRUE(SumUpSums1(wb, status));
    const Sums1Results& r = wb.s1.results;
    EXPECT_EQ(r.cnt[ColRange1][KindS], cotyp(2));
    EXPECT_EQ(r.cnt[ColRange2][KindS], cotyp(1));
    EXPECT_EQ(r.cnt[ColTotal][KindS], cotyp(2));
    EXPECT_EQ(r.sum[ColRange1][KindS][SumQ], cotyp(4));
    EXPECT_EQ(r.sum[ColRange2][KindS][SumQ], cotyp(3));
    EXPECT_EQ(r.sum[ColRange2][KindS][SumQQ], cotyp(9));
    EXPECT_EQ(r.sum[ColTotal][KindS][SumQQ], cotyp(10));
    // Range 2 relative to Range 1: the counts give 1/2 and the sums 3/(3+1) = 3/4.
    EXPECT_EQ(r.cnt[ColRange2][KindPerS1], cotyp(1, 2, 0, 1));
    EXPECT_EQ(r.sum[ColRange2][KindPerS1][SumQ], cotyp(3, 4, 0, 1));
}

TEST_F(Sums1Fixture, ZeroReferenceSumLeavesRatioEmpty)
{
    // 1 and -1 cancel in Sum q but add up to 2 in Sum|q|^2, so the ratio over Sum q has no value
    // while the one over Sum|q|^2 does.
    wb.store.map.set_point(key(0, 0), q(1, 1));
    wb.store.map.set_point(key(0, 1), q(-1, 1));
    std::string status;
    ASSERT_TRUE(SumUpSums1(wb, status));
    EXPECT_FALSE(wb.s1.results.valid[ColRange1][KindPerS1][SumQ]);
    EXPECT_TRUE(wb.s1.results.valid[ColRange1][KindPerS1][SumQQ]);
    const auto rows = shown({false, 7});
    EXPECT_EQ(rows[1][0], "0");  // the plain sum shows, it is zero
    EXPECT_EQ(rows[5][0], "1");  // the count ratio exists
    EXPECT_EQ(rows[6][0], "");   // Sum q / Sum q of Range 1: reference zero
    EXPECT_EQ(rows[7][2], "");   // Sum q / cnt of Range 1 is zero too
    EXPECT_EQ(rows[8][0], "1");  // |q|^2 ratio is fine
}

TEST_F(Sums1Fixture, UncomputedRatioShowsQuestionMark)
{
    // The results are set by hand: the count ratio is present and the reference sum is 3, yet the
    // valid flag of the sum ratio is false. That combination shows a question mark, while a zero
    // reference or a missing count ratio shows an empty cell.
    Sums1Results& r = wb.s1.results;
    r.cnt[ColRange1][KindS] = cotyp(2);
    r.cnt[ColTotal][KindS] = cotyp(2);
    r.sum[ColRange1][KindS][SumQ] = cotyp(3);
    r.sum[ColTotal][KindS][SumQ] = cotyp(3);
    r.cnt[ColRange1][KindPerSt] = cotyp(1);
    r.sum[ColRange1][KindPerSt][SumQ] = cotyp(1);  // left invalid on purpose
    const auto rows = shown({false, 7});
    EXPECT_EQ(rows[15][0], "1");
    EXPECT_EQ(rows[16][0], "?");
    EXPECT_EQ(rows[17][0], "");  // reference Sum q / cnt is zero
    EXPECT_EQ(rows[16][1], "");  // Range 2 has no count ratio
}

TEST_F(Sums1Fixture, EmptyStoreProducesNothing)
{
    // The leftover count proves that a failed run clears old results instead of leaving them to be
    // displayed.
    wb.s1.results.cnt[ColTotal][KindS] = cotyp(5);
    std::string status;
    EXPECT_FALSE(SumUpSums1(wb, status));
    EXPECT_EQ(status, " Lattices are empty. ");
    EXPECT_TRUE(wb.s1.results.cnt[ColTotal][KindS].is_zero());
    EXPECT_TRUE(ui.progress.empty());
}

TEST_F(Sums1Fixture, FloatingOverflowIsAMathError)
{
    // Doubles end near 1.8e308. The square of 1e308 is already beyond that, and the second point
    // would take Sum q to 2e308. After the error the results must be zero and the progress display
    // hidden.
    wb.store.map.set_point(key(0, 0), cotyp(ratyp(1e308)));
    wb.store.map.set_point(key(0, 1), cotyp(ratyp(1e308)));
    std::string status;
    EXPECT_FALSE(SumUpSums1(wb, status));
    EXPECT_EQ(status, " MathError when creating Sums1: \n Floating point overflow");
    EXPECT_TRUE(wb.s1.results.cnt[ColTotal][KindS].is_zero());
    ASSERT_FALSE(ui.progress.empty());
    EXPECT_EQ(ui.progress.back().kind, test::ProgressEvent::Hide);
    EXPECT_FALSE(ui.captions.empty());  // restored
}

TEST_F(Sums1Fixture, ProgressAndCaptionEveryEPoints)
{
    // With an interval of 3 and ten points, updates come at 3, 6 and 9; the tenth point gets none.
    wb.cpar.setkmi_1("Sums_EntryCountPerDisplay", 3);
    for (int k1 = 0; k1 < 10; ++k1)
        wb.store.map.set_point(key(0, k1), q(1, 1));
    std::string status;
    ASSERT_TRUE(SumUpSums1(wb, status));
    std::vector<int> sets;
    for (const auto& e : ui.progress) {
        if (e.kind == test::ProgressEvent::Set)
            sets.push_back(e.a);
    }
    EXPECT_EQ(sets, (std::vector<int>{3, 6, 9}));
    ASSERT_EQ(ui.progress.front().kind, test::ProgressEvent::Show);
    EXPECT_EQ(ui.progress.front().caption, " Progress");
    EXPECT_EQ(ui.progress.back().kind, test::ProgressEvent::Hide);
    // Other captions are recorded too. rfind with position 0 matches only at the start of the
    // text, so it picks out the running ones by prefix.
    std::vector<std::string> running;
    for (const auto& c : ui.captions)
        if (c.rfind("lattice point", 0) == 0)
            running.push_back(c);
    EXPECT_EQ(running, (std::vector<std::string>{"lattice point 3 of 10 summed up", "lattice point 6 of 10 summed up",
                                                 "lattice point 9 of 10 summed up"}));
    EXPECT_EQ(ui.captions.back().rfind("lattice point", 0), std::string::npos);  // restored afterwards
}

TEST(SumsText, HugePrecisionShowsTextUnchanged)
{
    // The largest int as width checks that width arithmetic does not overflow. With width 0, 1/3
    // has three characters and stays, while -2/7 with its sign has four and is rounded to one
    // digit.
    const cotyp third(1, 3, -2, 7);
    EXPECT_EQ(SumsValueText(third, {false, 2147483647}), "1/3-2/7i");
    EXPECT_EQ(SumsValueText(third, {false, 0}), "1/3-0.3i");  // parts of up to 3 characters stay
    EXPECT_EQ(SumsValueText(cotyp(ratyp(0.25)), {true, 2147483647}), "0.25");
}

TEST(Sums1Count, LargeCountsTurnFloatingLikeRepeatedAddition)
{
    // A count equal to the largest 32-bit integer is already floating; the last exact count is one
    // below it. A double still holds that value without rounding, so it can be compared for
    // equality.
    EXPECT_TRUE(CountQuantity(2147483646).re().isrational());
    EXPECT_FALSE(CountQuantity(2147483647).re().isrational());
    EXPECT_EQ(CountQuantity(2147483647).qre(), 2147483647.0);
}

}  // namespace
}  // namespace zem
