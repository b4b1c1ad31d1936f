/*
 * Checks the progress bar object and the polling for a user break against a scripted interface
 * that records what it is told. The bar reports Show when constructed, Set when moved and Hide
 * when its scope ends. The polling works on the break flag held by Shell: a start clears it, a
 * click raises it, and a poll lets events run before it reads the flag.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/app/shell.h"
#include "core/base/probar.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

using test::ProgressEvent;

TEST(Probar, ShowsWhileAliveAndHidesOnScopeExit)
{
    test::ScriptedUi ui;
    {
        probar pb(ui, 0, 0, "empty");
        pb.set(0);
    }
    // Even the range 0 to 0 gives the full Show, Set, Hide, so a loop with nothing to do leaves no
    // bar behind.
    ASSERT_EQ(ui.progress.size(), 3u);
    EXPECT_EQ(ui.progress[0].kind, ProgressEvent::Show);
    EXPECT_EQ(ui.progress[0].a, 0);
    EXPECT_EQ(ui.progress[0].b, 0);
    EXPECT_EQ(ui.progress[0].caption, "empty");
    EXPECT_EQ(ui.progress[1].kind, ProgressEvent::Set);
    EXPECT_EQ(ui.progress[2].kind, ProgressEvent::Hide);
}

TEST(Probar, HidesWhenTheLoopThrows)
{
    test::ScriptedUi ui;
    try {
        probar pb(ui, 5, 10, "deleting lattices 6,7,8");
        pb.set(7);
        throw std::runtime_error("abort");
    } catch (const std::runtime_error&) {
    }
    // Unwinding destroyed pb before the handler was entered, so Hide is already recorded.
    ASSERT_EQ(ui.progress.size(), 3u);
    EXPECT_EQ(ui.progress[0].a, 5);
    EXPECT_EQ(ui.progress[0].b, 10);
    EXPECT_EQ(ui.progress[1].a, 7);
    EXPECT_EQ(ui.progress.back().kind, ProgressEvent::Hide);
}

TEST(Bkc, StartClearsFlagAndShowsBoxOnlyWhenAsked)
{
    test::ScriptedUi ui;
    Shell shell(ui);
    // Raised first, so that the false below proves the clearing and not just the initial state.
    shell.setBreakFlag(true);
    bkc::start(shell, false);
    EXPECT_FALSE(shell.breakFlag());
    EXPECT_FALSE(ui.breakVisible);
    bkc::start(shell);
    EXPECT_TRUE(ui.breakVisible);
}

TEST(Bkc, PollProcessesEventsAndSeesBreak)
{
    test::ScriptedUi ui;
    Shell shell(ui);
    bkc::start(shell);
    int polls = 0;
    // The click arrives while the third poll processes its events, and that same poll must already
    // return true.
    ui.onProcessEvents = [&] {
        if (++polls == 3)
            shell.breakClicked();
    };
    EXPECT_FALSE(bkc::poll(shell));
    EXPECT_FALSE(bkc::poll(shell));
    EXPECT_TRUE(bkc::poll(shell));
    EXPECT_EQ(ui.processEventsCalls, 3);
    EXPECT_FALSE(ui.breakVisible);  // the click hid the box; a break does not show it again
    // a later start clears the break and shows the box again
    bkc::start(shell);
    EXPECT_FALSE(shell.breakFlag());
    EXPECT_TRUE(ui.breakVisible);
}

TEST(Bkc, BreakBeforeFirstPollAndPollShowsHiddenBox)
{
    test::ScriptedUi ui;
    Shell shell(ui);
    bkc::start(shell, false);
    EXPECT_FALSE(bkc::poll(shell));
    EXPECT_TRUE(ui.breakVisible);  // shown by the poll
    shell.breakClicked();
    EXPECT_TRUE(bkc::poll(shell));
}

}  // namespace
}  // namespace zem
