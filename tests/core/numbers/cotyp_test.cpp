/*
 * Checks complex numbers whose real and imaginary parts are each either an exact fraction or a
 * floating value. Most tests build values from text and compare the text that comes back, so
 * parsing and printing take part in the arithmetic checks too. Screen text may hide that a part is
 * floating, but file text must keep it for reading back.
 */
#include <gtest/gtest.h>

#include "core/numbers/cotyp.h"

namespace zem {
namespace {

// A text that cannot be parsed is recorded as a failure, but the test goes on with whatever c then
// holds.
cotyp q(const char* text)
{
    cotyp c;
    EXPECT_TRUE(c.from_text(text)) << text;
    return c;
}

TEST(Cotyp, Arithmetic)
{
    EXPECT_EQ((q("1+2i") * q("3-1i")).to_text(), "5+5i");
    EXPECT_EQ((q("1+1i") / q("1-1i")).to_text(), "1i");
    EXPECT_EQ((q("1/2") * q("2i")).to_text(), "1i");
    EXPECT_EQ((q("1/2+1/3i") + q("1/2-1/3i")).to_text(), "1");
    EXPECT_EQ((q("1") - q("1/4i")).to_text(), "1-1/4i");
    cotyp a = q("3/4-2i");
    // Division by zero must throw before either part is changed, as the next check shows.
    EXPECT_THROW(a /= cotyp_zero, ratyp_error);
    EXPECT_EQ(a.to_text(), "3/4-2i");
    cotyp self = q("1+2i");
    // Both operands are the same object, so both old parts are needed until the end: 1 - 4 = -3
    // and 2 + 2 = 4.
    self *= self;
    EXPECT_EQ(self.to_text(), "-3+4i");
}

TEST(Cotyp, DerivedValues)
{
    // qq is the squared modulus and stays exact, here 9 + 16 = 25, while qa is its root as a
    // double.
    EXPECT_EQ(q("3+4i").qq().to_text(), "25");
    EXPECT_DOUBLE_EQ(q("3+4i").qa(), 5.0);
    EXPECT_EQ(q("1/2+1/2i").qq().to_text(), "1/2");
    EXPECT_DOUBLE_EQ(q("1/4-3i").qre(), 0.25);
    EXPECT_DOUBLE_EQ(q("1/4-3i").qim(), -3.0);
    EXPECT_TRUE(cotyp(ratyp(0.0), ratyp(0)).is_zero());
    EXPECT_TRUE(cotyp(ratyp(0.0), ratyp(0)) == cotyp_zero);
    EXPECT_TRUE(q("5") == ratyp(5));
    // Equality with a ratyp also requires the imaginary part to be zero.
    EXPECT_FALSE(q("5+1i") == ratyp(5));
}

TEST(Cotyp, ToText)
{
    struct Case {
        cotyp c;
        const char* text;
    } cases[] = {
        {cotyp(), "0"},
        {cotyp(3, 4, 0, 1), "3/4"},
        {cotyp(0, 1, -1, 1), "-1i"},
        {cotyp(1, 2, 1, 3), "1/2+1/3i"},
        {cotyp(2, 1, -3, 4), "2-3/4i"},
        {cotyp(1, 1, 1, 1), "1+1i"},
        {cotyp(ratyp(0.5), ratyp(1.25)), "0.5+1.25i"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.c.to_text(), c.text);
    EXPECT_EQ(cotyp(ratyp(123456, 7), ratyp(1)).to_text_w(6), "1.76E+04+1i");
    // The half width applies also when only the real part is shown.
    EXPECT_EQ(cotyp(ratyp(123456, 7)).to_text_w(3), "2E+04");
    EXPECT_EQ(cotyp(1, 2, 1, 3).to_text_w(6), "1/2+1/3i");
}

// A whole floating value gets a trailing .0 in file text, so 4635.0 is not read back as the exact
// integer 4635.
TEST(Cotyp, FileTextKeepsEveryFloatingPartFloating)
{
    struct Case {
        cotyp c;
        const char* file;
        const char* screen;
    } cases[] = {
        {cotyp(ratyp(1.0), ratyp(6.0 / 7.0)), "1.0+0.8571428571428571i", "1+0.8571428571428571i"},
        {cotyp(ratyp(4635.0)), "4635.0", "4635"},
        {cotyp(ratyp(0), ratyp(-3.0)), "-3.0i", "-3i"},
        {cotyp(ratyp(2), ratyp(-1.0)), "2-1.0i", "2-1i"},
        {cotyp(ratyp(-7.0), ratyp(1, 2)), "-7.0+1/2i", "-7+1/2i"},
        {cotyp(ratyp(-0.0), ratyp(2.0)), "2.0i", "2i"},
        {cotyp(3, 4, -1, 1), "3/4-1i", "3/4-1i"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.c.to_file_text(), c.file);
        EXPECT_EQ(c.c.to_text(), c.screen);
        cotyp back;
        ASSERT_TRUE(back.from_text(c.c.to_file_text())) << c.file;
        EXPECT_TRUE(back == c.c) << c.file;
        // A zero part is left out of the text and so returns as an exact zero. The case -0.0+2.0i
        // is written as 2.0i, and its real part comes back rational.
        EXPECT_EQ(back.re().isrational(), c.c.re().isrational() || c.c.re().is_zero()) << c.file;
        EXPECT_EQ(back.im().isrational(), c.c.im().isrational() || c.c.im().is_zero()) << c.file;
    }
}

TEST(Cotyp, FromText)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"i", "1i"},
        {"-i", "-1i"},
        {"+i", "1i"},
        {"2+i", "2+1i"},
        {"1/2-3/4i", "1/2-3/4i"},
        {"-1-2i", "-1-2i"},
        {"5", "5"},
        {"  7/14  ", "1/2"},
        {"2-0i", "2"},
        {"0+3i", "3i"},
        {"1e2i", "100i"},
        {"-2.5e-1-1i", "-0.25-1i"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(q(c.in).to_text(), c.out) << c.in;
    // The minus inside the exponent must not be taken for the start of the imaginary part.
    cotyp f = q("1e-5+2i");
    EXPECT_FALSE(f.re().isrational());
    EXPECT_EQ(f.re().fl(), 0.00001);
    EXPECT_EQ(f.im().to_text(), "2");
    for (const char* bad : {"3I", "2i3", "1++2i", "i2", "", "1/0i", "ii", "1+2", "x+1i", "1ei"}) {
        cotyp c;
        EXPECT_FALSE(c.from_text(bad)) << bad;
    }
}

TEST(Cotyp, TextRoundTripOfExactValues)
{
    // Runs through 8 * 5 * 7 = 280 values. The two denominators always differ, and c = 0 covers
    // numbers without an imaginary part.
    for (int a = -7; a <= 7; a += 2)
        for (int b = 1; b <= 5; ++b)
            for (int c = -3; c <= 3; ++c) {
                const cotyp x(a, b, c, b + 1);
                cotyp y;
                ASSERT_TRUE(y.from_text(x.to_text())) << x.to_text();
                ASSERT_TRUE(x == y) << x.to_text();
            }
}

}  // namespace
}  // namespace zem
