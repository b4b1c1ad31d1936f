/*
 * Checks the order in which key coordinates appear in tables and how a point is written as text.
 * Both use l first, then n, then k1 and onwards, although l sits at the last index of the key. The
 * two index functions must undo each other inside the key and throw outside it.
 */
#include <gtest/gtest.h>

#include <vector>

#include <climits>
#include <string>

#include "core/app/shell.h"
#include "core/lattice/lk.h"

namespace zem {
namespace {

TEST(SlOrder, TableOrderIsLThenNThenK)
{
    EXPECT_EQ(sl_icoo(0), LkIndexL);
    EXPECT_EQ(sl_icoo(1), LkIndexN);
    EXPECT_EQ(sl_icoo(2), 1);
    EXPECT_EQ(sl_icoo(31), 30);
    for (int t = 0; t < MaxDimCount; ++t)
        EXPECT_EQ(sl_irow(sl_icoo(t)), t) << t;
}

// Turns the fault into text that can be compared. Only w_exception is caught, so an exception of
// an unrelated type fails the test.
std::string faultText(int (*f)(int), int index)
{
    try {
        f(index);
    } catch (const w_exception& e) {
        return e.what();
    }
    return "no fault";
}

TEST(SlOrder, IndexOutsideTheKeyIsReported)
{
    struct Case {
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        int (*f)(int);
        int index;
        const char* text;
    };
    const Case cases[] = {
        {[](int i) { return sl_icoo(i); }, 32, "sl_icoo:icoo=32"},
        {[](int i) { return sl_icoo(i); }, -1, "sl_icoo:icoo=-1"},
        {[](int i) { return sl_icoo(i); }, INT_MAX, "sl_icoo:icoo=2147483647"},
        {[](int i) { return sl_irow(i); }, 32, "sl_irow:icoo=32"},
        {[](int i) { return sl_irow(i); }, -1, "sl_irow:icoo=-1"},
        {[](int i) { return sl_irow(i); }, INT_MIN, "sl_irow:icoo=-2147483648"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(faultText(c.f, c.index), c.text) << c.index;
}

// l, n and k1 are written even when zero; later coordinates appear up to the last non-zero one.
// With only k5 = 7 set, k2 to k4 are therefore written as zeros.
TEST(PointText, TableOrderUpToTheLastNonZeroCoordinate)
{
    struct Case {
        std::vector<std::pair<int, std::int32_t>> coo;  // index, value
        const char* text;
    } cases[] = {
        {{}, "l=0 n=0 k1=0"},
        {{{31, 2}, {0, 3}, {1, -2}}, "l=2 n=3 k1=-2"},
        {{{5, 7}}, "l=0 n=0 k1=0 k2=0 k3=0 k4=0 k5=7"},
        {{{30, -2147483647 - 1}, {0, 2147483647}},
         "l=0 n=2147483647 k1=0 k2=0 k3=0 k4=0 k5=0 k6=0 k7=0 k8=0 k9=0 k10=0 k11=0 k12=0 k13=0 k14=0 k15=0 k16=0 "
         "k17=0 k18=0 k19=0 k20=0 k21=0 k22=0 k23=0 k24=0 k25=0 k26=0 k27=0 k28=0 k29=0 k30=-2147483648"},
    };
    for (const Case& c : cases) {
        Lk k;
        for (const auto& [i, v] : c.coo)
            k.coo[i] = v;
        EXPECT_EQ(LkPointText(k), c.text);
    }
}

}  // namespace
}  // namespace zem
