// Runs that would pass the largest 32-bit step number: the steps that are
// possible are made and the user is told why there are fewer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "core/app/algadd_run.h"
#include "core/app/memory_control.h"
#include "core/app/workbench.h"
#include "support/scripted_ui.h"

namespace zem::test {
namespace {

using ::testing::HasSubstr;

// Each case stores one point at n=from and runs algadd over a table with a single entry, so the
// highest n found in the store afterwards shows how many steps were really made.
TEST(StepLimit, ARunNeverStopsSilentlyAtTheLastStepNumber)
{
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t from;
        int steps;
        int made;
        const char* told;  // nullptr: no message
    };
    // From 2147483645 two steps lead to 2147483647 and a third has no number, so 2 of 3 are made;
    // from top - 3 all three just fit. In the last case from + steps itself leaves 32 bits.
    const Case cases[] = {
        {top - 10, 3, 3, nullptr},
        {top - 3, 3, 3, nullptr},
        {top - 2, 3, 2, "Only 2 of 3 steps are possible from n=2147483645"},
        {top - 1, 3, 1, "Only 1 of 3 steps are possible from n=2147483646"},
        {top, 3, 0, "Only 0 of 3 steps are possible from n=2147483647"},
        {top, 2147483647, 0, "Only 0 of 2147483647 steps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ScriptedUi ui;
        Workbench wb(ui);
        Lk start;
        start.coo[LkIndexN] = c.from;
        wb.store.map.set_point(start, cotyp(1));
        wb.aat.tables[0][0].p = cotyp(1);
        wb.aat.tables[0][0].coo[1] = 1;
        DoAlgadd(wb, 0, AlgaddPlain, "", c.steps);
        EXPECT_EQ(wb.aat.aa_last_steps, c.made);
        std::int32_t last = 0;
        for (const auto& p : wb.store.map)
            last = std::max(last, p.first.coo[LkIndexN]);
        // Added in 64 bits, since a made count too large for its case would overflow a signed
        // 32-bit sum, which is undefined.
        EXPECT_EQ(last, std::int32_t(std::int64_t(c.from) + c.made));
        if (c.told) {
            // A wrong count ends the test before the checks below read the last message.
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_THAT(ui.lastMessage(), HasSubstr(c.told));
            EXPECT_THAT(ui.lastMessage(), HasSubstr("cannot pass 2147483647"));
        } else {
            EXPECT_TRUE(ui.messages.empty()) << ui.lastMessage();
        }
    }
}

}  // namespace
}  // namespace zem::test
