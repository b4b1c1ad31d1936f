// Number texts found by fuzzing that did not survive a write and a read.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/numbers/cotyp.h"
#include "core/numbers/ratyp.h"

namespace zem {
namespace {

std::uint64_t bitsOf(double x)
{
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

// A floating -0.0 used to be written "-0", which reads back as the exact 0.
TEST(NumberTextRoundTrip, FloatingNegativeZeroKeepsItsSign)
{
    for (const char* text : {"-0.", "-0.0", "-0e7", "-.0E-3"}) {
        SCOPED_TRACE(text);
        ratyp x;
        ASSERT_TRUE(x.from_text(text));
        ASSERT_FALSE(x.isrational());
        ASSERT_TRUE(std::signbit(x.fl()));
        const std::string written = x.to_text();
        ratyp y;
        ASSERT_TRUE(y.from_text(written)) << written;
        EXPECT_FALSE(y.isrational()) << written;
        EXPECT_EQ(bitsOf(y.to_double()), bitsOf(x.fl())) << written;
        EXPECT_EQ(y.to_text(), written);
    }
    // The positive zero is the exact zero either way.
    ratyp z(0.0);
    EXPECT_EQ(z.to_text(), "0");
    // A fraction is reduced before its bounds apply: 0 over anything is 0/1.
    ratyp f;
    ASSERT_TRUE(f.from_text("0/-2147483648"));
    EXPECT_TRUE(f.isrational());
    EXPECT_EQ(f.to_text(), "0");
}

TEST(NumberTextRoundTrip, QuantityWithFloatingZeroPartReadsBackEqual)
{
    struct Case {
        const char* text;
        const char* written;
    };
    for (const Case& c :
         {Case{"-0.0", "-0.0"}, Case{"-0.0+2i", "2i"}, Case{"3-0.0i", "3"}, Case{"-0.0-0.0i", "-0.0"}}) {
        SCOPED_TRACE(c.text);
        cotyp q;
        ASSERT_TRUE(q.from_text(c.text));
        EXPECT_EQ(q.to_text(), c.written);
        cotyp r;
        ASSERT_TRUE(r.from_text(q.to_text()));
        EXPECT_TRUE(r == q);
        EXPECT_EQ(r.to_text(), c.written);
    }
}

}  // namespace
}  // namespace zem
