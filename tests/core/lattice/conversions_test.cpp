/*
 * Tests three commands that rewrite quantities in the store: conversion to floating point,
 * inversion to 1/quantity and the cross product of two vectors spread over lattices. Replies are
 * queued in the scripted UI, the command runs on a workbench, and then messages, store and the
 * inverted mark are compared. The common rule is all or nothing: a No, a cancelled input or a
 * result that cannot be stored must leave the whole store as it was. InvertMap and CrossProductRun
 * are also called directly, without a dialog.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/app/conversion_commands.h"
#include "core/app/workbench.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

// The second argument is the lattice number, kept in coo[31], not k2. at(5, 2) is the point that
// messages call l=2 n=0 k1=5.
Lk at(int k1, int l, int n = 0, int k2 = 0, int k3 = 0)
{
    Lk k;
    k.coo[0] = n;
    k.coo[1] = k1;
    k.coo[2] = k2;
    k.coo[3] = k3;
    k.coo[31] = l;
    return k;
}

const std::string kToFloat = "Do you want irreversible conversion\nof all quantities to floating point?";
// Which of the next two questions appears depends on wb.inverted, so a test can tell from the text
// which state the command saw.
const std::string kToInverted =
    "Actually all quantities of lattice are\nrepresented regularly (non-inverted).\nDo you want "
    "inverted representation\nof nonzero quantities in the form 1/quantity?";
const std::string kToRegular =
    "Actually nonzero quantities of lattice are\nrepresented in inverted form (1/quantity).\nDo "
    "you again want regular representation\nof all quantities?";

TEST(Conversions, AllToFloatMakesEveryPartFloating)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    // The four integers are numerator and denominator of the real part, then of the imaginary
    // part: 1/3 here, 2+1/2i below.
    wb.store.map.set_point(at(0, 0), cotyp(1, 3, 0, 1));
    wb.store.map.set_point(at(1, 0), cotyp(2, 1, 1, 2));
    ui.answers = {MsgAnswer::Yes};
    AllToFloat(wb);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kToFloat);
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNo);
    const cotyp a = wb.store.map.get_point(at(0, 0));
    EXPECT_FALSE(a.re().isrational());
    EXPECT_EQ(a.re().fl(), 1.0 / 3.0);
    EXPECT_EQ(a.to_text(), "0.3333333333333333");
    const cotyp b = wb.store.map.get_point(at(1, 0));
    EXPECT_FALSE(b.re().isrational());
    EXPECT_FALSE(b.im().isrational());
    EXPECT_EQ(b.re().fl(), 2.0);
    EXPECT_EQ(b.im().fl(), 0.5);
    EXPECT_EQ(wb.store.map.size(), 2u);
}

TEST(Conversions, AllToFloatNoKeepsExactValues)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    wb.store.map.set_point(at(0, 0), cotyp(1, 3, 0, 1));
    // Taken after the setup, so that only a refresh made by the command itself would show.
    const int refreshes = ui.refreshes;
    AllToFloat(wb);  // the scripted answer is No
    EXPECT_TRUE(wb.store.map.get_point(at(0, 0)).re().isrational());
    EXPECT_EQ(ui.refreshes, refreshes);
}

TEST(Conversions, InvertTwiceRestoresExactlyAndTogglesTheMark)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    wb.store.map.set_point(at(0, 0), cotyp(2));
    // 1/(1+i) = (1-i)/2, hence 1/2-1/2i. Inverting that divides 1/2+1/2i by |q|^2 = 1/2 and gives
    // 1+i again, with no rounding as long as the parts stay rational.
    wb.store.map.set_point(at(1, 0), cotyp(1, 1, 1, 1));
    ui.answers = {MsgAnswer::Yes};
    Invert(wb);
    EXPECT_TRUE(wb.inverted);
    EXPECT_EQ(wb.store.map.get_point(at(0, 0)).to_text(), "1/2");
    EXPECT_EQ(wb.store.map.get_point(at(1, 0)).to_text(), "1/2-1/2i");
    // One queued Yes serves one question, so the second run needs its own.
    ui.answers = {MsgAnswer::Yes};
    Invert(wb);
    EXPECT_FALSE(wb.inverted);
    EXPECT_EQ(wb.store.map.get_point(at(0, 0)), cotyp(2));
    EXPECT_EQ(wb.store.map.get_point(at(1, 0)), cotyp(1, 1, 1, 1));
    EXPECT_TRUE(wb.store.map.get_point(at(1, 0)).re().isrational());
    EXPECT_EQ(ui.messageTexts(), (std::vector<std::string>{kToInverted, kToRegular}));
}

TEST(Conversions, InvertNoChangesNeitherStoreNorMark)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    wb.store.map.set_point(at(0, 0), cotyp(2));
    Invert(wb);
    EXPECT_FALSE(wb.inverted);
    EXPECT_EQ(wb.store.map.get_point(at(0, 0)), cotyp(2));
    // The mark is set by hand, without inverting anything, only to bring up the other question.
    wb.inverted = true;
    Invert(wb);
    EXPECT_TRUE(wb.inverted);
    EXPECT_EQ(ui.messageTexts(), (std::vector<std::string>{kToInverted, kToRegular}));
}

TEST(Conversions, InvertNeverStoresAZero)
{
    Lmap map;
    // |q|^2 overflows to infinity, so 1/q underflows to 0 in both parts.
    map.set_point(at(0, 0), cotyp(ratyp(1e300), ratyp(1e300)));
    // This point must survive alone: InvertMap drops the one whose inverse is 0. The Invert
    // command refuses such a store instead, as the test at the limits shows.
    map.set_point(at(1, 0), cotyp(4));
    InvertMap(map);
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.get_point(at(1, 0)).to_text(), "1/4");
    for (const auto& [k, q] : map)
        EXPECT_FALSE(q.is_zero());
}

// Quantities at the limits of both forms, as the tests below read them.
cotyp q(const std::string& text)
{
    cotyp c;
    EXPECT_TRUE(c.from_text(text)) << text;
    return c;
}

// A snapshot with one line per point: key, quantity and an r or f for each part. The letters make
// a change from rational to floating visible even where the printed numbers would agree.
std::string bits(const Lmap& map)
{
    std::string s;
    for (const auto& [k, v] : map) {
        s += LkPointText(k) + " = " + v.to_file_text() + (v.re().isrational() ? " r" : " f") +
             (v.im().isrational() ? "r\n" : "f\n");
    }
    return s;
}

TEST(Conversions, InvertAtTheLimitsStoresOnlyFiniteNonZeroQuantities)
{
    // Exactly one of the two outcomes applies: with a refusal text the store must stay unchanged,
    // otherwise inverted[i] is expected at k1 = i.
    struct Case {
        std::vector<std::string> quantities;  // at k1 = 0, 1, ...
        std::string refusal;                  // empty: inverted
        std::vector<std::string> inverted;
    };
    const std::string overflow = "Invert: floating point overflow at the point\n";
    const std::string underflow = "Invert: floating point underflow at the point\n";
    const std::string notFinite = ":\n1/quantity is not a finite number.\nNothing changed.";
    const std::string lost = ":\n1/quantity comes out as 0, the point would be lost.\nNothing changed.";
    // The inverse goes through |q|^2, so the usable range is narrower than that of the quantity:
    // 1E-300 squared underflows to 0 and the division overflows, while the largest double squared
    // is infinite and the inverse becomes 0. In the second case only the last of three points
    // fails, yet the first two must stay as well. On the exact side 46340^2 = 2147395600 still
    // fits 32 signed bits, but 46341^2 = 2147488281 does not, so that inverse is floating.
    const std::vector<Case> cases = {
        {{"1E-300"}, overflow + "l=0 n=0 k1=0" + notFinite, {}},
        {{"2", "-3/4", "4.9E-324"}, overflow + "l=0 n=0 k1=2" + notFinite, {}},
        {{"1E-300i"}, overflow + "l=0 n=0 k1=0" + notFinite, {}},
        {{"1.7976931348623157E+308"}, underflow + "l=0 n=0 k1=0" + lost, {}},
        {{"1", "1E+200+1E+200i"}, underflow + "l=0 n=0 k1=1" + lost, {}},
        // Finite and non-zero, however near the limits.
        // |q|^2 inside the exact bounds: exact; beyond them floating, as
        // every overflow.
        {{"-46340", "1/46340", "1+1i", "46341"}, "", {"-1/46340", "46340", "1/2-1/2i", "2.1579163160052653E-05"}},
        // Powers of two near the limits invert without rounding.
        {{"3.273390607896142E+150", "-3.054936363499605E-151i"},
         "",
         {"3.054936363499605E-151", "3.273390607896142E+150i"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantities.front());
        test::ScriptedUi ui;
        Workbench wb(ui);
        for (std::size_t i = 0; i < c.quantities.size(); ++i)
            wb.store.map.set_point(at(int(i), 0), q(c.quantities[i]));
        const std::string before = bits(wb.store.map);
        ui.answers = {MsgAnswer::Yes};
        Invert(wb);
        if (!c.refusal.empty()) {
            EXPECT_EQ(ui.lastMessage(), c.refusal);
            // The question and then the refusal; a Yes alone does not set the mark.
            EXPECT_EQ(ui.messages.size(), 2u);
            EXPECT_EQ(bits(wb.store.map), before);
            EXPECT_FALSE(wb.inverted);
            continue;
        }
        EXPECT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(wb.inverted);
        ASSERT_EQ(wb.store.map.size(), c.inverted.size());
        for (std::size_t i = 0; i < c.inverted.size(); ++i)
            EXPECT_EQ(wb.store.map.get_point(at(int(i), 0)).to_text(), c.inverted[i]);
    }
}

TEST(Conversions, AllToFloatAtTheLimits)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    // 4.9E-324 is read as the smallest positive double and comes back as 5E-324, the shortest text
    // for the same value. Each expected line ends in ff because a zero imaginary part becomes
    // floating too.
    const std::vector<std::string> texts = {"1.7976931348623157E+308-1.7976931348623157E+308i", "4.9E-324",
                                            "-2147483647", "1/2147483646-2147483646i"};
    for (std::size_t i = 0; i < texts.size(); ++i)
        wb.store.map.set_point(at(int(i), 0), q(texts[i]));
    ui.answers = {MsgAnswer::Yes};
    AllToFloat(wb);
    EXPECT_EQ(bits(wb.store.map), "l=0 n=0 k1=0 = 1.7976931348623157E+308-1.7976931348623157E+308i ff\n"
                                  "l=0 n=0 k1=1 = 5E-324 ff\n"
                                  "l=0 n=0 k1=2 = -2.147483647E+09 ff\n"
                                  "l=0 n=0 k1=3 = 4.656612877414201E-10-2.147483646E+09i ff\n");
    EXPECT_EQ(ui.messages.size(), 1u);

    // No command stores a value that is not finite; if one is there, it is
    // named and nothing is converted.
    Workbench other(ui);
    other.store.map.set_point(at(0, 0), cotyp(1, 3, 0, 1));
    other.store.map.set_point(at(5, 2), cotyp(ratyp(1), ratyp(std::nan(""))));
    ui.answers = {MsgAnswer::Yes};
    AllToFloat(other);
    EXPECT_EQ(ui.lastMessage(), "All to Float: a quantity that is not a finite number at the point\n"
                                "l=2 n=0 k1=5:\nit cannot be converted.\nNothing changed.");
    // The 1/3 could have been converted, so its staying rational shows that one bad point holds
    // back the rest.
    EXPECT_TRUE(other.store.map.get_point(at(0, 0)).re().isrational());
}

TEST(Conversions, CrossProductThatOverflowsChangesNothing)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> points;  // lattice, quantity at one key
        std::string refusal;
        std::vector<std::pair<int, std::string>> w;  // accepted: the components of w
    };
    const std::string head = "Cross Product: floating point overflow at the point\n";
    const std::string tail = ":\nthe component of w is not a finite number.\nNothing changed.";
    // Lattices 0-2 hold u, 3-5 hold v and 6-8 receive w. In "product" w2 = u0*v1 = 1E+400
    // overflows at l=8. In "sum" both products are finite, but w0 = u1*v2 - u2*v1 adds the largest
    // double to itself. In "exact bounds" w2 = -u1*v0 = 2147483646/2147483646 = 1, still rational
    // arithmetic.
    const std::vector<Case> cases = {
        {"product", {{0, "1E+200"}, {4, "1E+200"}}, head + "l=8 n=0 k1=4" + tail, {}},
        {"sum",
         {{1, "1.7976931348623157E+308"}, {2, "1.7976931348623157E+308"}, {4, "-1"}, {5, "1"}},
         head + "l=6 n=0 k1=4" + tail,
         {}},
        {"complex", {{0, "1E+160i"}, {4, "1E+160+1E+160i"}}, head + "l=8 n=0 k1=4" + tail, {}},
        {"largest", {{0, "1.7976931348623157E+308"}, {4, "1"}}, "", {{8, "1.7976931348623157E+308"}}},
        {"smallest", {{0, "4.9E-324"}, {4, "2"}}, "", {{8, "1E-323"}}},
        {"exact bounds", {{1, "1/2147483646"}, {3, "-2147483646"}}, "", {{8, "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedUi ui;
        Workbench wb(ui);
        for (const auto& [l, text] : c.points)
            wb.store.map.set_point(at(4, l), q(text));
        // No u or v lies at this key. It must vanish when the product is accepted, but survive a
        // refusal, which is why the snapshot is taken after it.
        wb.store.map.set_point(at(-9, 7), cotyp(3));  // an old w
        const std::string before = bits(wb.store.map);
        ui.inputs = {"0,0,0"};
        CrossProduct(wb);
        if (!c.refusal.empty()) {
            EXPECT_EQ(ui.lastMessage(), c.refusal);
            EXPECT_EQ(bits(wb.store.map), before);
            continue;
        }
        EXPECT_EQ(wb.store.map.get_point(at(-9, 7)), cotyp_zero);
        for (const auto& [l, text] : c.w)
            EXPECT_EQ(wb.store.map.get_point(at(4, l)).to_text(), text) << l;
        EXPECT_EQ(ui.lastMessage(), std::to_string(c.w.size()) + " non-zero\ncross products calculated");
    }
}

const std::string kCrossCaption = "Cross product";

TEST(Conversions, CrossProductOfUnitVectorsAtOneKey)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    const int k = 4;
    wb.store.map.set_point(at(k, 0), cotyp(1));   // u = (1, 0, 0)
    wb.store.map.set_point(at(k, 4), cotyp(1));   // v = (0, 1, 0)
    wb.store.map.set_point(at(-9, 7), cotyp(3));  // old w, no u point there
    wb.store.map.set_point(at(k, 6), cotyp(3));   // old w at the key
    ui.inputs = {"0,0,0"};
    CrossProduct(wb);
    ASSERT_EQ(ui.shownInputs.size(), 1u);
    EXPECT_EQ(ui.shownInputs[0].caption, kCrossCaption);
    EXPECT_EQ(ui.shownInputs[0].preset, "0,0,0");
    EXPECT_EQ(
        ui.shownInputs[0].prompt,
        "Cross product calculation:\n w[coo] := u[coo]    X    v[coo+offset]\ncoo are the location "
        "coordinates\nlattices 0,1,2 contain the components of vector u\nlattices 3,4,5 contain the components "
        "of vector v\nlattices 6,7,8 contain the components of vector w\n For calculation of the crossproducts of "
        "all \ncoordinates using offset (a,b,c,0,0,0,...)\nenter the three integers   a,b,c");
    // Left are u, v and the new w2. The old 3 in lattice 6 is gone as well, since w0 is 0 here and
    // zeros are not stored.
    EXPECT_EQ(wb.store.map.size(), 3u);
    EXPECT_EQ(wb.store.map.get_point(at(k, 8)), cotyp(1));
    EXPECT_EQ(ui.lastMessage(), "1 non-zero\ncross products calculated");
    EXPECT_EQ(ui.messages.back().buttons, MsgButtons::Ok);
    EXPECT_EQ(ui.beeps, 0);  // a plain box

    std::vector<std::string> shown;
    for (const auto& e : ui.progress)
        if (e.kind == test::ProgressEvent::Show)
            shown.push_back(e.caption);
    EXPECT_EQ(shown, (std::vector<std::string>{"deleting lattices 6,7,8", "calculating cross products"}));
    EXPECT_EQ(ui.progress.back().kind, test::ProgressEvent::Hide);
}

TEST(Conversions, CrossProductOfGeneralVectorsWithOffset)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    // u at (k1 0, k2 0, k3 0) of step 2, v one further along k1, 2 back along k3.
    const int u[3] = {1, 2, 3};
    // u x v = (12-15, 12-6, 5-8) = (-3, 6, -3). Had the decoys of 100 at u's own key been read as
    // v, the result would be (-100, 200, -100).
    const int v[3] = {4, 5, 6};
    for (int j = 0; j < 3; ++j) {
        wb.store.map.set_point(at(0, j, 2), cotyp(u[j]));
        wb.store.map.set_point(at(1, 3 + j, 2, 0, -2), cotyp(v[j]));
        wb.store.map.set_point(at(0, 3 + j, 2), cotyp(100));  // not read with this offset
    }
    // The offset is added to u's key to find v; w is written at u's key, with the step n
    // unchanged.
    const std::size_t n = CrossProductRun(wb, CrossOffset{1, 0, -2});
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(wb.store.map.get_point(at(0, 6, 2)), cotyp(2 * 6 - 3 * 5));
    EXPECT_EQ(wb.store.map.get_point(at(0, 7, 2)), cotyp(3 * 4 - 1 * 6));
    EXPECT_EQ(wb.store.map.get_point(at(0, 8, 2)), cotyp(1 * 5 - 2 * 4));
}

TEST(Conversions, CrossProductCountsOnlyNonZeroResults)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    // Parallel vectors: u x v = 0 everywhere.
    wb.store.map.set_point(at(0, 0), cotyp(1));
    wb.store.map.set_point(at(0, 3), cotyp(2));
    EXPECT_EQ(CrossProductRun(wb, CrossOffset{}), 0u);
    // Only u and v remain, so zero components are neither counted nor stored.
    EXPECT_EQ(wb.store.map.size(), 2u);
}

TEST(Conversions, CrossProductCancelChangesNothing)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    wb.store.map.set_point(at(0, 7), cotyp(1));
    // An empty optional stands for a cancelled input box. The old w in lattice 7 must survive, so
    // the deletion may start only after the offset has been entered.
    ui.inputs = {std::nullopt};
    CrossProduct(wb);
    EXPECT_EQ(wb.store.map.size(), 1u);
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace zem
