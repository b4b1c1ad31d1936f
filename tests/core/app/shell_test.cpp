/*
 * Checks message filtering, yes/no questions, the fatal exit and the break flag of Shell against a
 * UI that records calls and answers from a script.
 */
#include <gtest/gtest.h>

#include "core/app/workbench.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

// A message is shown if its level is at most wl, the warn level set in the shell. In the cases
// here a suppressed one still beeps with wl 1 or 2, but not with wl 0.
struct MsglCase {
    int wl;
    int level;
    bool shown;
    int beeps;
};

TEST(Shell, MsglFiltersByWarnLevel)
{
    const MsglCase cases[] = {
        {2, 3, false, 1},  // suppressed, beeps
        {0, 3, false, 0},  // suppressed, silent
        {3, 3, true, 1},   // shown with beep
        {4, 0, true, 1},  {1, 2, false, 1},
    };
    for (const auto& c : cases) {
        test::ScriptedUi ui;
        Workbench wb(ui);
        wb.shell.setWl(c.wl);
        wb.shell.msgl(c.level, "hello");
        EXPECT_EQ(ui.messages.size(), c.shown ? 1u : 0u) << "wl=" << c.wl << " level=" << c.level;
        EXPECT_EQ(ui.beeps, c.beeps) << "wl=" << c.wl << " level=" << c.level;
    }
}

TEST(Shell, ConfirmIsTrueOnlyForYes)
{
    test::ScriptedUi ui;
    Shell shell(ui);
    ui.answers = {MsgAnswer::Yes, MsgAnswer::No};
    EXPECT_TRUE(shell.confirm("q?"));
    EXPECT_FALSE(shell.confirm("q?"));
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Question);
}

TEST(Shell, FatalShowsThenExitsWithZero)
{
    test::ScriptedUi ui;
    Shell shell(ui);
    // The exit arrives as a thrown ProcessExit, so the test program lives on, and FAIL catches a
    // plain return.
    try {
        shell.fatal("x wrong initialized");
        FAIL() << "fatal returned";
    } catch (const test::ProcessExit& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_EQ(ui.lastMessage(), "x wrong initialized");
    EXPECT_EQ(ui.beeps, 1);
}

TEST(Shell, BreakClickSetsFlagAndHidesBox)
{
    test::ScriptedUi ui;
    Shell shell(ui);
    // Made visible first, so the check below proves that the click hid it.
    ui.breakVisible = true;
    shell.breakClicked();
    EXPECT_TRUE(shell.breakFlag());
    EXPECT_FALSE(ui.breakVisible);
}

}  // namespace
}  // namespace zem
