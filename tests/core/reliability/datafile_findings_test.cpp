// Data-file lines found by fuzzing whose reading did not survive a save.

#include <gtest/gtest.h>

#include "core/app/workbench.h"
#include "core/datafile/data_file_reader.h"
#include "support/scripted_ui.h"

namespace zem::test {
namespace {

// "2476 3000" used to become the empty range 2476..255, which a saved file
// writes as min>max and the next reading ignores: the selection changed.
TEST(DatafileFindings, SelectionOutsideTheTableIsIgnoredLikeMinAboveMax)
{
    struct Case {
        const char* line;
        std::int32_t min, max;
    };
    for (const Case& c :
         {Case{"e_aa_imm_p 2476 3000", 3, 9}, Case{"e_aa_imm_p -9 -2", 3, 9}, Case{"e_aa_imm_p 9 3", 3, 9},
          Case{"e_aa_imm_p -5 300", 0, 255}, Case{"e_aa_imm_p 200 900", 200, 255}}) {
        SCOPED_TRACE(c.line);
        ScriptedUi ui;
        Workbench wb(ui);
        wb.aat.imm_selected_p = {3, 9};
        std::int32_t lsiz = 0;
        int status = 0;
        EXPECT_EQ(ParseDataLine(wb, lsiz, status, ReadAllSteps, c.line), "");
        EXPECT_EQ(wb.aat.imm_selected_p.min, c.min);
        EXPECT_EQ(wb.aat.imm_selected_p.max, c.max);
    }
}

}  // namespace
}  // namespace zem::test
