#include <gtest/gtest.h>

#include <optional>

#include "core/app/conversion_commands.h"
#include "core/app/workbench.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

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
const std::string kToInverted = "Actually all quantities of lattice are\nrepresented regularly (non-inverted).\nDo you want "
                                "inverted representation\nof nonzero quantities in the form 1/quantity?";
const std::string kToRegular = "Actually nonzero quantities of lattice are\nrepresented in inverted form (1/quantity).\nDo "
                               "you again want regular representation\nof all quantities?";

TEST(Conversions, AllToFloatMakesEveryPartFloating)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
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
    wb.store.map.set_point(at(1, 0), cotyp(1, 1, 1, 1));
    ui.answers = {MsgAnswer::Yes};
    Invert(wb);
    EXPECT_TRUE(wb.inverted);
    EXPECT_EQ(wb.store.map.get_point(at(0, 0)).to_text(), "1/2");
    EXPECT_EQ(wb.store.map.get_point(at(1, 0)).to_text(), "1/2-1/2i");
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
    map.set_point(at(1, 0), cotyp(4));
    InvertMap(map);
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.get_point(at(1, 0)).to_text(), "1/4");
    for (const auto& [k, q] : map)
        EXPECT_FALSE(q.is_zero());
}

const std::string kCrossCaption = "Cross product";

TEST(Conversions, CrossProductOfUnitVectorsAtOneKey)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    const int k = 4;
    wb.store.map.set_point(at(k, 0), cotyp(1));  // u = (1, 0, 0)
    wb.store.map.set_point(at(k, 4), cotyp(1));  // v = (0, 1, 0)
    wb.store.map.set_point(at(-9, 7), cotyp(3));  // old w, no u point there
    wb.store.map.set_point(at(k, 6), cotyp(3));   // old w at the key
    ui.inputs = {"0,0,0"};
    CrossProduct(wb);
    ASSERT_EQ(ui.shownInputs.size(), 1u);
    EXPECT_EQ(ui.shownInputs[0].caption, kCrossCaption);
    EXPECT_EQ(ui.shownInputs[0].preset, "0,0,0");
    EXPECT_EQ(ui.shownInputs[0].prompt,
              "Cross product calculation:\n w[coo] := u[coo]    X    v[coo+offset]\ncoo are the location "
              "coordinates\nlattices 0,1,2 contain the components of vector u\nlattices 3,4,5 contain the components "
              "of vector v\nlattices 6,7,8 contain the components of vector w\n For calculation of the crossproducts of "
              "all \ncoordinates using offset (a,b,c,0,0,0,...)\nenter the three integers   a,b,c");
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
    const int v[3] = {4, 5, 6};
    for (int j = 0; j < 3; ++j) {
        wb.store.map.set_point(at(0, j, 2), cotyp(u[j]));
        wb.store.map.set_point(at(1, 3 + j, 2, 0, -2), cotyp(v[j]));
        wb.store.map.set_point(at(0, 3 + j, 2), cotyp(100));  // not read with this offset
    }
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
    EXPECT_EQ(wb.store.map.size(), 2u);
}

TEST(Conversions, CrossProductCancelChangesNothing)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    wb.store.map.set_point(at(0, 7), cotyp(1));
    ui.inputs = {std::nullopt};
    CrossProduct(wb);
    EXPECT_EQ(wb.store.map.size(), 1u);
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace zem
