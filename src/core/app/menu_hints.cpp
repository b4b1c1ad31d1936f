#include "core/app/menu_hints.h"

#include <filesystem>
#include <fstream>

#include "core/base/defaults.h"
#include "core/app/workbench.h"

namespace zem {

std::string UniformConfigFileName()
{
    return std::string(UniformCfgFileName);
}

bool UniformConfigExists()
{
    // A folder of that name opens on Linux but cannot be read: it counts as absent.
    std::error_code ec;
    if (std::filesystem::is_directory(UniformConfigFileName(), ec))
        return false;
    std::ifstream in(UniformConfigFileName());
    return in.is_open();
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
