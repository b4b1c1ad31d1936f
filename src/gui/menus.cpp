// Which command each menu item runs: one line per item. An item that has no
// line here stays disabled. Areas add their lines in their own block.
#include "gui/menus.h"

#include "core/combsearch/comb_search.h"
#include "core/shell/app_commands.h"
#include "core/shell/dialogs.h"
#include "core/shell/info.h"
#include "core/shell/workbench.h"
#include "gui/main_window.h"

namespace zem::gui {

StartFileReaders startFileReaders()
{
    StartFileReaders readers;
    // readers.readDataFile: the data-file reader, once it exists.
    // readers.readUniformConfig: the uniform configuration reader, once it exists.
    return readers;
}

void wireCommands(MainMenu& m, Workbench& wb, TF1& w)
{
    // Application
    m.onFileOpen = [&wb] { UpdateWarnLevelMenuCaption(wb.shell); };
    m.on(m.fileWarnLevel, wb, [&wb] { ChangeWarnLevel(wb.shell); });
    m.on(m.fileExit, wb, [&wb] { ExitProgram(wb.ui()); });
    m.on(m.utilActPage, wb, [&wb] { ActPage(wb); });
    m.on(m.helpInfo, wb, [&wb, &w] { ShowInfo(wb, w.buildDate()); });
    m.on(m.helpState, wb, [&wb] { ShowState(wb); });
    m.on(m.helpContents, wb, [&w] { w.showHelp(TF1::HelpAt::Contents); });
    m.on(m.helpIndex, wb, [&w] { w.showHelp(TF1::HelpAt::Index); });
    m.on(m.helpSearch, wb, [&w] { w.showHelp(TF1::HelpAt::Search); });
    m.on(m.barUser, wb, [&w] { w.showUserWindow(); });

    // Files and configuration

    // Lattices

    // Algadd

    // Sums

    // Search Comb
    m.on(m.fileSearchComb, wb, [&wb] { SearchComb1Click(wb); });
}

}  // namespace zem::gui
