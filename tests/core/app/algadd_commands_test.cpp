/*
 * Exercises the Algadd menu commands against a scripted user interface: captions and enabling as
 * the menu opens, the start commands, the two that delete old steps first, and the choice of the
 * table number. A test fills the tables and the point store through the world `w`, queues dialog
 * answers in `w.ui.inputs`, calls the command, and then checks the recorded prompts, messages and
 * captions or the points left in the store. Answers have to be queued before the command that asks
 * for them; an empty optional stands for Cancel.
 */
#include <gtest/gtest.h>

#include "core/algadd/algadd_fixture.h"
#include "core/app/algadd_commands.h"
#include "core/app/memory_control.h"

namespace zem {
namespace {

using test::frac;
using test::key;
using test::move;

class AlgMenu : public ::testing::Test {
protected:
    test::World w;
    Lmap& map() { return w.map(); }
    void halfWalk(int t) { test::set_table(w.wb.aat, t, {move(frac(1, 2), 1), move(frac(1, 2), -1)}); }
    // Lists the step numbers present in the store. Only neighbouring repeats are dropped, so this
    // relies on the map being ordered by coo[0] first: two points at step 2 then give a single 2.
    std::vector<std::int32_t> steps() const
    {
        std::vector<std::int32_t> out;
        for (const auto& [k, q] : w.wb.store.map)
            if (out.empty() || out.back() != k.coo[0])
                out.push_back(k.coo[0]);
        return out;
    }
};

TEST_F(AlgMenu, CaptionsAndEnablingWhenTheMenuOpens)
{
    w.wb.aat.aanr = 5;
    w.wb.cpar.setkmi_1("Algadd_DefaultStepCount", 3);
    // Tables 1 and 5 get entries while 0 and 2 stay empty, so the later checks can tell an item
    // disabled by its empty table from one disabled by the empty store.
    halfWalk(1);
    halfWalk(5);
    AlgClick(w.wb);
    // References, so the checks further down see what the later AlgClick calls write.
    auto& cap = w.ui.menuCaptions;
    auto& on = w.ui.menuEnabled;
    EXPECT_EQ(cap[MenuItem::ChangeAlgaddNr], "Change aanr=5");
    EXPECT_EQ(cap[MenuItem::DelAfterFirstAndDoAlgadd], "<Lattices empty>");
    EXPECT_EQ(cap[MenuItem::DelAndDoAlgaddSteps], "Del n>0, then 3 AA");
    for (MenuItem item :
         {MenuItem::StartAlgadd0, MenuItem::StartAlgadd1, MenuItem::StartAlgadd2, MenuItem::StartAlgadd,
          MenuItem::DelAndDoAlgaddSteps, MenuItem::DelAfterFirstAndDoAlgadd, MenuItem::StartDeletingAlgadd,
          MenuItem::StartAlgaddDelOutsideSums1, MenuItem::AATrackingMode})
        EXPECT_FALSE(on.at(item)) << int(item);

    // Steps -2 and 4 make the caption name nf=-2, the smallest step in the store.
    map().set_point(key(-2, 0), cotyp(1));
    map().set_point(key(4, 0), cotyp(1));
    AlgClick(w.wb);
    EXPECT_EQ(cap[MenuItem::DelAfterFirstAndDoAlgadd], "Del n>nf=-2, 3 AA");
    EXPECT_FALSE(on[MenuItem::StartAlgadd0]);
    EXPECT_TRUE(on[MenuItem::StartAlgadd1]);
    EXPECT_FALSE(on[MenuItem::StartAlgadd2]);
    for (MenuItem item :
         {MenuItem::StartAlgadd, MenuItem::DelAndDoAlgaddSteps, MenuItem::DelAfterFirstAndDoAlgadd,
          MenuItem::StartDeletingAlgadd, MenuItem::StartAlgaddDelOutsideSums1, MenuItem::AATrackingMode})
        EXPECT_TRUE(on[item]) << int(item);

    // Table 2 has no entries, so selecting it disables the start items although the store still
    // holds points.
    w.wb.aat.aanr = 2;
    AlgClick(w.wb);
    EXPECT_FALSE(on[MenuItem::StartAlgadd]);
    EXPECT_FALSE(on[MenuItem::AATrackingMode]);
}

TEST_F(AlgMenu, StartCommandsUseTheirTablesAndModes)
{
    struct Case {
        void (*command)(Workbench&);
        int table;
        const char* explanationStart;  // of the prompt
    };
    const Case cases[] = {
        {StartAlgadd0Click, 0, "\nFor i"},
        {StartAlgadd1Click, 1, "\nFor i"},
        {StartAlgadd2Click, 2, "\nFor i"},
        {StartAlgaddClick, 7, "\nFor i"},
        {StartdeletingAlgaddClick, 7,
         "DelAllButLast: to save maximal memory, after every step\nall lattice points except "
         "those with n=nlast\n(history) will be deleted\n\nFor i"},
        {StartAlgaddDelOutsideSums1Click, 7, "To save memory, after every step\n"},
        {AATrackingModeClick, 7, "To save memory, after every step\n"},
    };
    // 7 differs from the fixed tables 0 to 2, so the caption shows whether a command took its own
    // table or aanr. The point is needed because an empty store ends in a message before any
    // dialog.
    w.wb.aat.aanr = 7;
    map().set_point(key(0, 0), cotyp(1));
    for (const Case& c : cases) {
        w.ui.inputs.push_back(std::nullopt);
        c.command(w.wb);
        ASSERT_FALSE(w.ui.shownInputs.empty());
        EXPECT_EQ(w.ui.shownInputs.back().caption, "Perform Algadd " + std::to_string(c.table));
        EXPECT_EQ(w.ui.shownInputs.back().prompt.rfind(c.explanationStart, 0), 0u) << w.ui.shownInputs.back().prompt;
    }
    // The newest prompt is that of AATrackingModeClick, the last case.
    EXPECT_NE(w.ui.shownInputs.back().prompt.find("\nAdditionally the smallest 30\n"), std::string::npos);
    EXPECT_EQ(map().size(), 1u);

    // "Algadd with del" really deletes.
    halfWalk(7);
    // Two steps from n=0 make steps 1 and 2; deleting all but the last step after each leaves only
    // 2.
    w.ui.inputs.push_back("2");
    StartdeletingAlgaddClick(w.wb);
    EXPECT_EQ(steps(), std::vector<std::int32_t>{2});
}

TEST_F(AlgMenu, DelAndDoRestartsFromStepZeroWithoutADialog)
{
    halfWalk(3);
    w.wb.aat.aanr = 3;
    w.wb.cpar.setkmi_1("Algadd_DefaultStepCount", 2);
    for (int n = 0; n <= 7; ++n)
        map().set_point(key(n, 0), cotyp(1));
    map().set_point(key(-1, 0), cotyp(1));
    DelAndDoAlgaddStepsClick(w.wb);
    EXPECT_TRUE(w.ui.shownInputs.empty());
    EXPECT_EQ(steps(), (std::vector<std::int32_t>{-1, 0, 1, 2}));
    // The old point here was 1. Two paths of weight 1/2 * 1/2 now meet at k1=0 and give 1/4 + 1/4
    // = 1/2, which shows that step 2 was deleted and computed anew, not kept.
    EXPECT_EQ(map().get_point(key(2, 0)), frac(1, 2));
    EXPECT_EQ(w.wb.aat.aa_last_steps, 2);
}

TEST_F(AlgMenu, DelAfterFirstKeepsTheFirstStep)
{
    DelAfterFirstAndDoAlgaddClick(w.wb);
    EXPECT_EQ(w.ui.messageTexts(), std::vector<std::string>{" Lattices are empty. "});

    halfWalk(0);
    // Of the steps -3 to 2 only -3 survives the deletion; one new step then brings back -2.
    for (int n = -3; n <= 2; ++n)
        map().set_point(key(n, 0), cotyp(1));
    DelAfterFirstAndDoAlgaddClick(w.wb);
    EXPECT_EQ(steps(), (std::vector<std::int32_t>{-3, -2}));
    // This is still the message from the empty store, so the second call added none.
    EXPECT_EQ(w.ui.messages.size(), 1u);
}

TEST_F(AlgMenu, ChangeAlgaddNrRefreshesOnlyOnOk)
{
    int refills = 0;
    w.wb.algadd_page_refill = [&] { ++refills; };
    // With the Algadd page in front, a count of 0 after the first answer is due to the Cancel and
    // not to the page.
    w.ui.page = PageAlgadd;
    w.ui.inputs.push_back(std::nullopt);
    ChangeAlgaddNrClick(w.wb);
    EXPECT_EQ(refills, 0);
    EXPECT_EQ(w.ui.shownInputs.back().caption, "Algadd Nr.");
    w.ui.inputs.push_back("9");
    ChangeAlgaddNrClick(w.wb);
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(w.wb.aat.aanr, 9);
    EXPECT_EQ(w.wb.cpar.kmi("Algadd_DefaultTableIndex"), 9);
    EXPECT_EQ(w.ui.menuCaptions[MenuItem::AlgaddHint], "A:9");

    // Another page in front: only the hint.
    w.ui.page = 0;
    w.ui.inputs.push_back("4");
    ChangeAlgaddNrClick(w.wb);
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(w.ui.menuCaptions[MenuItem::AlgaddHint], "A:4");

    // The "AA:" item refreshes the page whatever the answer.
    w.ui.page = PageAlgadd;
    w.ui.inputs.push_back(std::nullopt);
    AlgaddMenuBarClick(w.wb);
    EXPECT_EQ(w.ui.shownInputs.back().caption, "Algadd Nr.");
    EXPECT_EQ(refills, 2);
    EXPECT_EQ(w.wb.aat.aanr, 4);
}

}  // namespace
}  // namespace zem
