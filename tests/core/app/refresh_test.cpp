/*
 * Checks the window caption and the number of redraws after changes to the point store. The
 * caption is a remembered prefix followed by the state of the store: its last step, the memory at
 * 176 bytes a point and the number of points, or a message when it is empty.
 */
#include <gtest/gtest.h>

#include "core/app/refresh.h"
#include "core/app/workbench.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

// `count` points spread over steps 0..lastStep.
void fill(Lmap& map, int count, int lastStep)
{
    for (int i = 0; i < count; ++i) {
        Lk k;
        // The last point is forced onto lastStep, which the modulus alone would miss if count were
        // not larger than lastStep.
        k.coo[LkIndexN] = i == count - 1 ? lastStep : i % (lastStep + 1);
        // A different k1 for each point keeps the keys distinct, so the store holds exactly count
        // points.
        k.coo[1] = i;
        map.set_point(k, cotyp(1));
    }
}

TEST(Refresh, CaptionOfEmptyStore)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    RefreshCaption(wb);
    EXPECT_EQ(ui.caption(), "zem (no file specified),  Lattices are empty. ");
    EXPECT_EQ(DefaultCaptionPrefix(), "zem (no file specified)");
}

TEST(Refresh, StateTextCountsPointsAndLastStep)
{
    Lmap map;
    fill(map, 100, 12);
    EXPECT_EQ(StoreStateText(map), "nlast = 12 (17.600 KB = 100e)");
    Lmap big;
    fill(big, 10000, 3);
    EXPECT_EQ(StoreStateText(big), "nlast = 3 (1 760.000 KB = 10000e)");
    Lmap negative;
    Lk k;
    k.coo[LkIndexN] = -5;
    negative.set_point(k, cotyp(2));
    EXPECT_EQ(StoreStateText(negative), "nlast = -5 (0.176 KB = 1e)");
}

TEST(Refresh, NonEmptyPrefixReplacesTheRememberedOne)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    fill(wb.store.map, 100, 12);
    RefreshCaption(wb, "test.aa1");
    EXPECT_EQ(ui.caption(), "test.aa1, nlast = 12 (17.600 KB = 100e)");
    wb.store.map.clear();
    // An empty prefix keeps the one given before. The second space in the caption belongs to the
    // message itself.
    RefreshCaption(wb, "");
    EXPECT_EQ(ui.caption(), "test.aa1,  Lattices are empty. ");
}

TEST(Refresh, ViewsRedrawAndCaptionFollowTheStore)
{
    test::ScriptedUi ui;
    Workbench wb(ui);
    fill(wb.store.map, 1, 0);
    RefreshViews(wb);
    EXPECT_EQ(ui.refreshes, 1);
    EXPECT_EQ(ui.caption(), "zem (no file specified), nlast = 0 (0.176 KB = 1e)");

    // a page's own show event redraws without touching the caption
    fill(wb.store.map, 3, 2);
    const auto captions = ui.captions.size();
    RefreshViews(wb, true);
    EXPECT_EQ(ui.refreshes, 2);
    EXPECT_EQ(ui.captions.size(), captions);
}

}  // namespace
}  // namespace zem
