/*
 * Checks the parameters that mirror what the user sees: check boxes, the radio button, grid sizes,
 * window geometry, start indices and menu hints. Apply functions carry values from the parameter
 * map to the controls and the store's view; the Save and Store functions carry them back, for the
 * two graph groups only while their saving flag is 1. The tests change one side, call a function
 * and read the other. Values go in through setkmi_1, which refuses one out of range with a
 * message, so an empty message list also shows that they were taken.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "core/app/apply_parameters.h"
#include "core/app/menu_hints.h"
#include "core/app/workbench.h"
#include "core/config/mirrored_controls.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zem {
namespace {

// cpar and gc are references into wb, and wb is built on ui, so the members must stay in this
// order.
struct Fixture : ::testing::Test {
    test::ScriptedUi ui;
    Workbench wb{ui};
    cparclass& cpar = wb.cpar;
    GraphControls& gc = wb.graphs;
};

// Each box's parameter reaches exactly its own box (a swapped qa/qq shows).
TEST_F(Fixture, ApplyGraph1CheckBoxesTicksExactlyTheBoxOfEachParameter)
{
    // Ties each keyword to its place in g1_checked: the range 0 or 1, then the curve.
    const struct {
        const char* keyword;
        int range;
        G1Curve curve;
    } boxes[] = {
        {"Graph1_CB0qre_checked", 0, g1_qre},     {"Graph1_CB0qim_checked", 0, g1_qim},
        {"Graph1_CB0qa_checked", 0, g1_qa},       {"Graph1_CB0qq_checked", 0, g1_qq},
        {"Graph1_CB0cntAt_checked", 0, g1_cntAt}, {"Graph1_CB1qre_checked", 1, g1_qre},
        {"Graph1_CB1qim_checked", 1, g1_qim},     {"Graph1_CB1qa_checked", 1, g1_qa},
        {"Graph1_CB1qq_checked", 1, g1_qq},       {"Graph1_CB1cntAt_checked", 1, g1_cntAt},
    };
    for (const auto& b : boxes) {
        // All ten are set to 0 first, as some start at 1 and would tick further boxes.
        for (const auto& other : boxes)
            cpar.setkmi_1(other.keyword, 0);
        cpar.setkmi_1(b.keyword, 1);
        ApplyGraph1CheckBoxes(cpar, gc);
        // The whole grid is compared, so a tick in a wrong box fails as well as a missing one.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < G1CurveCount; ++c)
                EXPECT_EQ(gc.g1_checked[r][c], r == b.range && c == b.curve) << b.keyword;
        // And back: saving writes the same box into the same parameter.
        for (const auto& other : boxes)
            cpar.setkmi_1(other.keyword, 0);
        // The parameters were just cleared, so the single 1 found afterwards can only come from
        // the ticked box.
        SaveGraph1CheckBoxes(cpar, gc);
        for (const auto& other : boxes)
            EXPECT_EQ(cpar.kmi(other.keyword), other.keyword == b.keyword ? 1 : 0) << b.keyword;
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Fixture, ApplyGraph1CheckBoxesKeepsParametersAndSavingFlag)
{
    ASSERT_EQ(cpar.kmi("Graph1_CB_state_saving"), 1);
    // A copy, not a reference: the map is compared with its own state before the call.
    const Kmap before = cpar.kmap;
    ApplyGraph1CheckBoxes(cpar, gc);
    EXPECT_EQ(cpar.kmi("Graph1_CB_state_saving"), 1);
    for (const auto& [keyword, r] : before)
        EXPECT_EQ(cpar.kmap.at(keyword).i, r.i) << keyword;

    // Tried with 0 too, since applying the boxes must not turn saving on for a user who switched
    // it off.
    cpar.setkmi_1("Graph1_CB_state_saving", 0);
    ApplyGraph1CheckBoxes(cpar, gc);
    EXPECT_EQ(cpar.kmi("Graph1_CB_state_saving"), 0);
}

TEST_F(Fixture, SavingOffLeavesTheParametersSoApplyRestoresTheBoxes)
{
    cpar.setkmi_1("Graph1_CB_state_saving", 0);
    // Both boxes are set against their parameters, which start at 1 for CB0qre and 0 for CB1qq.
    // With saving off those stay, and the next apply undoes the two changes.
    gc.g1_checked[0][g1_qre] = false;
    gc.g1_checked[1][g1_qq] = true;
    SaveGraph1CheckBoxes(cpar, gc);
    EXPECT_EQ(cpar.kmi("Graph1_CB0qre_checked"), 1);
    EXPECT_EQ(cpar.kmi("Graph1_CB1qq_checked"), 0);
    ApplyGraph1CheckBoxes(cpar, gc);
    EXPECT_TRUE(gc.g1_checked[0][g1_qre]);
    EXPECT_FALSE(gc.g1_checked[1][g1_qq]);
}

TEST_F(Fixture, SaveGraph2RadioButton)
{
    gc.g2_rb = 7;
    SaveGraph2RadioButton(cpar, gc);
    EXPECT_EQ(cpar.kmi("Graph2_RB_re_im_qa_qq_cntAt_12"), 7);

    // No button is passed on as 999, outside 0 to 9, so setkmi_1 refuses it, reports it and leaves
    // the 7 in place.
    gc.g2_rb = -1;  // none ticked
    SaveGraph2RadioButton(cpar, gc);
    EXPECT_EQ(cpar.kmi("Graph2_RB_re_im_qa_qq_cntAt_12"), 7);
    EXPECT_EQ(ui.lastMessage(),
              "setkmi_1:\n   Graph2_RB_re_im_qa_qq_cntAt_12\ninput i=999\nout of range [0..9]\n kmi is not set");

    ui.messages.clear();
    // With saving off the function doesn't reach setkmi_1 at all: the valid 3 is not stored and no
    // message comes.
    cpar.setkmi_1("Graph2_RB_state_saving", 0);
    gc.g2_rb = 3;
    SaveGraph2RadioButton(cpar, gc);
    EXPECT_EQ(cpar.kmi("Graph2_RB_re_im_qa_qq_cntAt_12"), 7);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Fixture, ApplySlqDefaultsSetsIndicesAndOffset)
{
    // Filled with 9 so that a coordinate not reset to 0 would show in the comparison with
    // expected.
    wb.store.view.offset = LkFilled(9);
    cpar.setkmi_1("Slq_xoffset_default", 5);
    cpar.setkmi_1("Slq_yoffset_default", 7);
    ApplySlqDefaults(cpar, wb.store.view);
    EXPECT_EQ(wb.store.view.xdim, 1);
    EXPECT_EQ(wb.store.view.ydim, 0);
    // The x index is 1 and the y index 0, so the offsets 5 and 7 land in coo[1] and coo[0].
    Lk expected;
    expected.coo[1] = 5;
    expected.coo[0] = 7;
    EXPECT_EQ(wb.store.view.offset, expected);

    cpar.setkmi_1("Slq_xdim_default", 31);
    cpar.setkmi_1("Slq_ydim_default", 31);
    ApplySlqDefaults(cpar, wb.store.view);
    Lk same;
    // The x offset 5 is written to coo[31] first and then replaced by 7; coo[0] and coo[1] from
    // the call before are 0 again.
    same.coo[31] = 7;  // equal indices: the y offset wins
    EXPECT_EQ(wb.store.view.offset, same);
}

TEST_F(Fixture, WindowGeometryRoundTrip)
{
    // The order is height, width, top, left; the four values differ so that a mix-up shows, and a
    // negative top is allowed.
    ui.geometry = {400, 500, -3, 60};
    StoreWindowGeometry(cpar, ui.windowGeometry());
    EXPECT_EQ(cpar.kmi("F1_Screen_Default_Height"), 400);
    EXPECT_EQ(cpar.kmi("F1_Screen_Default_Width"), 500);
    EXPECT_EQ(cpar.kmi("F1_Screen_Default_Top"), -3);
    EXPECT_EQ(cpar.kmi("F1_Screen_Default_Left"), 60);
    // Cleared, so that what is read below must have come back from the parameters.
    ui.geometry = {};
    ui.setWindowGeometry(ParameterWindowGeometry(cpar));
    EXPECT_EQ(ui.geometry.height, 400);
    EXPECT_EQ(ui.geometry.width, 500);
    EXPECT_EQ(ui.geometry.top, -3);
    EXPECT_EQ(ui.geometry.left, 60);
}

// Runs the test body in a fresh empty current directory.
struct InTempDir : Fixture {
    test::TempFolder folder{"zem_cfg_test_"};
    std::filesystem::path old, dir;
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        // The old directory is noted before the change; TearDown returns to it while folder still
        // exists, as members are destroyed after TearDown.
        old = std::filesystem::current_path();
        dir = folder.path();
        std::filesystem::current_path(dir);
    }
    void TearDown() override { std::filesystem::current_path(old); }
};

TEST_F(InTempDir, ApplyParametersPushesEverythingThroughTheVirtual)
{
    cpar.setkmi_1("Slq_RowCount", 60);
    cpar.setkmi_1("Slq_ColCount", 30);
    cpar.setkmi_1("Slq_DefaultColWidth", 90);
    cpar.setkmi_1("Sums_Slsums_DefaultColWidth", 100);
    cpar.setkmi_1("SlAlgadd_DefaultColWidth", 40);
    cpar.setkmi_1("File_in_nelast", -5);
    cpar.setkmi_1("Algadd_DefaultTableIndex", 15);
    cpar.setkmi_1("Sums1_DefaultTableIndex", 31);
    cpar.setkmi_1("Graph1_oplot_if_2_curves", 1);
    cpar.setkmi_1("Graph1_CB0qre_checked", 0);
    cpar.setkmi_1("Graph1_CB1cntAt_checked", 1);
    cpar.setkmi_1("Slq_xdim_default", 2);
    cpar.setkmi_1("Slq_xoffset_default", -4);
    cpar.setkmi_1("F1_Screen_Default_Width", 1000);
    // Shows that each value above was within its bounds; a refused one would make the checks below
    // fail for another reason.
    ASSERT_TRUE(ui.messages.empty());

    // Called through the base class, as code that knows only cphclass would do it, so this reaches
    // the override.
    static_cast<cphclass&>(cpar).ApplyParameters();

    ASSERT_TRUE(ui.gridLayout.has_value());
    EXPECT_EQ(ui.gridLayout->slqRowCount, 60);
    EXPECT_EQ(ui.gridLayout->slqColCount, 30);
    EXPECT_EQ(ui.gridLayout->slqDefaultColWidth, 90);
    EXPECT_EQ(ui.gridLayout->sumsDefaultColWidth, 100);
    EXPECT_EQ(ui.gridLayout->algaddDefaultColWidth, 40);
    EXPECT_EQ(ui.menuCaptions[MenuItem::ReadTill], "Read till n=-5");
    EXPECT_EQ(wb.aat.aanr, 15);
    EXPECT_EQ(wb.s1.index, 31);
    EXPECT_TRUE(gc.g1_oplot);
    EXPECT_FALSE(gc.g1_checked[0][g1_qre]);
    EXPECT_TRUE(gc.g1_checked[1][g1_cntAt]);
    EXPECT_EQ(wb.store.view.xdim, 2);
    // The offset follows the index set with it: -4 goes to coordinate 2, not to the default 1.
    EXPECT_EQ(wb.store.view.offset.coo[2], -4);
    EXPECT_EQ(ui.menuCaptions[MenuItem::AlgaddHint], "A:15");
    EXPECT_EQ(ui.menuCaptions[MenuItem::Sums1Hint], "S:31");
    // The fresh directory holds no configuration file, hence the brackets and the disabled menu
    // item.
    EXPECT_EQ(ui.menuCaptions[MenuItem::ConfigHint], "(C)");
    EXPECT_FALSE(ui.menuEnabled[MenuItem::DelCfgFile]);
    EXPECT_EQ(ui.geometry.width, 1000);
    // Only the width was changed, so the height keeps its starting value.
    EXPECT_EQ(ui.geometry.height, 570);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(InTempDir, MenuHintsFollowTheUniformConfigFile)
{
    EXPECT_EQ(UniformConfigFileName(), "zemcfg.aa1");
    EXPECT_FALSE(UniformConfigExists());
    {
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before it is looked for.
        std::ofstream("zemcfg.aa1") << ";\n";
    }
    EXPECT_TRUE(UniformConfigExists());
    UpdateMenuHints(wb);
    EXPECT_EQ(ui.menuCaptions[MenuItem::ConfigHint], "C");
    EXPECT_TRUE(ui.menuEnabled[MenuItem::DelCfgFile]);
    EXPECT_EQ(ui.menuCaptions[MenuItem::AlgaddHint], "A:0");
    EXPECT_EQ(ui.menuCaptions[MenuItem::Sums1Hint], "S:0");
    std::filesystem::remove("zemcfg.aa1");
    // The hints change only through this call, which looks at the disk anew; removing the file
    // alone leaves them as they were.
    UpdateMenuHints(wb);
    EXPECT_EQ(ui.menuCaptions[MenuItem::ConfigHint], "(C)");
    EXPECT_FALSE(ui.menuEnabled[MenuItem::DelCfgFile]);
}

}  // namespace
}  // namespace zem
