// Big fractions in the editor grid and the List page: shown shortened by the
// width rule, kept exact when a cell is committed untouched or stepped by P.

#include <gtest/gtest.h>

#include <string>

#include "core/app/workbench.h"
#include "core/views/lattice_editor.h"
#include "core/views/list_view.h"
#include "support/fake_grid.h"
#include "support/gauss_ref.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

using test::ExactModeScope;

ratyp bigThird()
{
    ratyp r(1, 3);
    for (int i = 0; i < 3; ++i)
        r *= ratyp(1, 1 << 30);
    return r;  // 1/(3*2^90)
}

TEST(UnboundedViews, EditorShowsBigValuesShortAndKeepsThemExact)
{
    ExactModeScope mode(true);
    test::ScriptedUi ui;
    Workbench wb{ui};
    test::FakeGrid sldim;
    test::FakeGrid slq{6, 5};
    LatticeEditor ed{wb, sldim, slq};
    wb.store.view.xdim = 1;
    wb.store.view.ydim = 2;
    const cotyp big(bigThird(), ratyp(1, 2));
    ASSERT_TRUE(big.is_big());
    wb.store.map.set_point(Lk{}, big);
    wb.store.map.set_point(ed.cellKey(2, 1), cotyp(ratyp(-7, 9)));
    ed.redrawGrids();

    const std::string shown = slq.cell(1, 1);
    EXPECT_EQ(shown, double_to_text_g(bigThird().to_double(), 15) + "+1/2i");
    EXPECT_EQ(slq.cell(2, 1), "-7/9");  // values within 32 bits as ever

    // Committed untouched: the stored value stays the exact one.
    slq.setCurrent(1, 1);
    slq.setEditorText(shown);
    ed.slqKeyPress('\r');
    EXPECT_TRUE(wb.store.map.get_point(Lk{}) == big);
    EXPECT_TRUE(wb.store.map.get_point(Lk{}).re().is_big());

    // P adds 1 exactly to the stored value, and the commit after it keeps that.
    slq.setEditorText(slq.cell(1, 1));
    ed.slqKeyPress('P');
    EXPECT_TRUE(wb.store.map.get_point(Lk{}) == big + cotyp(1));
    EXPECT_EQ(slq.cell(1, 1), (big + cotyp(1)).display_text());

    // A typed long fraction is read exactly.
    const std::string text = big.to_text();
    slq.setCurrent(3, 1);
    slq.setEditorText(text);
    ed.slqKeyPress('\r');
    EXPECT_TRUE(wb.store.map.get_point(ed.cellKey(3, 1)) == big);
}

TEST(UnboundedViews, ListShowsBigValuesShort)
{
    ExactModeScope mode(true);
    test::ScriptedUi ui;
    Workbench wb{ui};
    test::FakeGrid grid;
    ListView list{wb, grid};
    Lk a, b;
    b.coo[1] = 1;
    const ratyp longer = bigThird() * bigThird();  // 59 characters
    wb.store.map.set_point(a, cotyp(longer));
    wb.store.map.set_point(b, cotyp(bigThird()));  // 30 characters: short enough to stand in full
    list.setVisibleRows(5);
    list.redraw(true);
    EXPECT_EQ(grid.cell(1, 1), double_to_text_g(longer.to_double(), 15));
    EXPECT_EQ(grid.cell(1, 2), bigThird().to_text());
}

}  // namespace
}  // namespace zem
