#include "core/app/menu_hints.h"

#include "core/app/workbench.h"
#include "core/base/defaults.h"
#include "core/base/read_input.h"

namespace zem {

std::string UniformConfigFileName()
{
    return std::string(UniformCfgFileName);
}

bool UniformConfigExists()
{
    // A folder, FIFO or device of that name counts as absent: opening a FIFO
    // would block, a device could be read for ever.
    return IsReadableRegularFile(UniformConfigFileName());
}

void UpdateMenuHints(Workbench& wb)
{
    Ui& ui = wb.ui();
    const bool exists = UniformConfigExists();
    ui.setMenuCaption(MenuItem::AlgaddHint, "A:" + std::to_string(wb.aat.aanr));
    ui.setMenuCaption(MenuItem::Sums1Hint, "S:" + std::to_string(wb.s1.index));
    ui.setMenuCaption(MenuItem::ConfigHint, exists ? "C" : "(C)");
    ui.setMenuEnabled(MenuItem::DelCfgFile, exists);
}

}  // namespace zem
