#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/lattice/lk.h"
#include "core/app/shell.h"

namespace zem {
namespace {

TEST(SlOrder, TableOrderIsLThenNThenK) {
    EXPECT_EQ(sl_icoo(0), LkIndexL);
    EXPECT_EQ(sl_icoo(1), LkIndexN);
    EXPECT_EQ(sl_icoo(2), 1);
    EXPECT_EQ(sl_icoo(31), 30);
    for (int t = 0; t < MaxDimCount; ++t) EXPECT_EQ(sl_irow(sl_icoo(t)), t) << t;
}

std::string faultText(int (*f)(int), int index) {
    try {
        f(index);
    } catch (const w_exception& e) {
        return e.what();
    }
    return "no fault";
}

TEST(SlOrder, IndexOutsideTheKeyIsReported) {
    struct Case {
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
    for (const Case& c : cases) EXPECT_EQ(faultText(c.f, c.index), c.text) << c.index;
}

}  // namespace
}  // namespace zem
