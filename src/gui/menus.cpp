// Which command each menu item runs: one line per item. An item that has no
// line here stays disabled. Areas add their lines in their own block.
#include "gui/menus.h"

#include <QMenu>

#include "core/app/algadd_commands.h"
#include "core/app/app_commands.h"
#include "core/app/comb_commands.h"
#include "core/app/config_files.h"
#include "core/app/conversion_commands.h"
#include "core/app/dialogs.h"
#include "core/app/file_commands.h"
#include "core/app/info.h"
#include "core/app/init_commands.h"
#include "core/app/memory_control.h"
#include "core/app/part_commands.h"
#include "core/app/workbench.h"
#include "gui/exact_setting.h"
#include "gui/main_window.h"
#include "gui/pages/sums1_page.h"

namespace zem::gui {

// The header only forward-declares StartFileReaders, so the function body sits here, where an
// included core header completes the type. A caller that takes the result by value needs the
// complete type as well.
StartFileReaders startFileReaders()
{
    return DataFileStartReaders();
}

// Call this after MainMenu::build(): until then the actions and m.mod are null, and m.mod is
// passed to a connect below. The lambdas hold references to wb, w and m, so these three objects
// must live as long as the menu items can be triggered.
void wireCommands(MainMenu& m, Workbench& wb, TF1& w)
{
    // Application
    m.onFileOpen = [&wb] { UpdateWarnLevelMenuCaption(wb.shell); };
    m.on(m.fileWarnLevel, wb, [&wb] { ChangeWarnLevel(wb.shell); });
    // wb.ui() is called when the item is chosen, not while the menu is being wired.
    m.on(m.fileExit, wb, [&wb] { ExitProgram(wb.ui()); });
    m.on(m.utilActPage, wb, [&wb] { ActPage(wb); });
    // The build date comes from the window, so this command needs both objects.
    m.on(m.helpInfo, wb, [&wb, &w] { ShowInfo(wb, w.buildDate()); });
    m.on(m.helpState, wb, [&wb] { ShowState(wb); });
    // The three help entries open the same help through showHelp() and differ only in the place
    // they ask for.
    m.on(m.helpContents, wb, [&w] { w.showHelp(TF1::HelpAt::Contents); });
    m.on(m.helpIndex, wb, [&w] { w.showHelp(TF1::HelpAt::Index); });
    m.on(m.helpSearch, wb, [&w] { w.showHelp(TF1::HelpAt::Search); });
    // A status item on the menu bar is wired like an entry inside a menu.
    m.on(m.barUser, wb, [&w] { w.showUserWindow(); });

    // Files and configuration
    m.on(m.fileOpen, wb, [&wb] { OpenClick(wb); });
    m.on(m.fileReadAgain, wb, [&wb] { ReadagainClick(wb); });
    m.on(m.fileReadIndiv, wb, [&wb] { Read_individualClick(wb); });
    m.on(m.fileReadTill, wb, [&wb] { ReadTillNelastClick(wb); });
    m.on(m.fileReadNewCfg, wb, [&wb] { ReadNewCfgClick(wb); });
    m.on(m.fileResetCfg, wb, [&wb] { ResetConfigClick(wb); });
    m.on(m.fileSave, wb, [&wb] { Save1Click(wb); });
    m.on(m.fileSaveAs, wb, [&wb] { SaveAs1Click(wb); });
    m.on(m.fileSaveCfg, wb, [&wb] { SaveCfgClick(wb); });
    m.on(m.fileSaveCfgQuickly, wb, [&wb] { SaveCfgQuicklyClick(wb); });
    m.on(m.fileDelCfgFile, wb, [&wb] { DelCfgFileClick(wb); });
    m.on(m.barConfig, wb, [&wb] { ConfigFileHintMenueClick(wb); });

    // Lattices
    m.on(m.cmdMoveAll, wb, [&wb] { MoveAll(wb); });
    // The lattice commands get nothing but the workbench; the menu passes no range or count along.
    m.on(m.cmdMovePart, wb, [&wb] { MovePart(wb); });
    m.on(m.cmdCopyPart, wb, [&wb] { CopyPart(wb); });
    m.on(m.cmdDeleteAll, wb, [&wb] { DeleteAll(wb); });
    m.on(m.cmdDeletePart, wb, [&wb] { DeletePart(wb); });
    m.on(m.cmdDeleteAllN0, wb, [&wb] { DeleteAllNPositive(wb); });
    m.on(m.cmdDeleteAllButLast, wb, [&wb] { DeleteAllButLast(wb); });
    m.on(m.cmdDtoOutsideSums1, wb, [&wb] { DeleteOutsideSums1(wb); });
    m.on(m.cmdDelNlast, wb, [&wb] { DelNlast(wb); });
    m.on(m.cmdDelNlastOutsideS1, wb, [&wb] { DelNlastOutsideS1(wb); });
    m.on(m.cmdChLastB0, wb, [&wb] { ChooseLastBefore0(wb); });
    m.on(m.cmdChLastA0, wb, [&wb] { ChooseLastAfter0(wb); });
    m.on(m.cmdChooseLast, wb, [&wb] { ChooseLast(wb); });
    m.on(m.cmdChoosePart, wb, [&wb] { ChoosePart(wb); });
    m.on(m.cmdChooseFirst, wb, [&wb] { ChooseFirst(wb); });
    m.on(m.modInit1, wb, [&wb] { InitOne(wb); });
    m.on(m.modInit1_1, wb, [&wb] { InitOneOne(wb); });
    m.on(m.modInitArea, wb, [&wb] { InitArea(wb); });
    m.on(m.modInitForTest, wb, [&wb] { InitForTest(wb); });
    m.on(m.modSetDefaultOffset, wb, [&wb] { SetDefaultOffset(wb); });
    m.on(m.modAllToFloat, wb, [&wb] { AllToFloat(wb); });
    m.on(m.modInvert, wb, [&wb, &m] {
        Invert(wb);
        // The mark is taken from wb.inverted after the command has run, not from the click, so it
        // shows the state the core ended up in even if Invert() left it as it was. If Invert()
        // throws, this line is skipped and the mark is put right when the menu next opens.
        m.modInvert->setChecked(wb.inverted);
    });
    // The flag can also change while the menu is closed, so the mark is set again at each opening.
    // MainMenu has no open hook for this menu, hence the direct connection; with m.mod as context
    // object it ends together with the menu.
    QObject::connect(m.mod, &QMenu::aboutToShow, m.mod, [&wb, &m] { m.modInvert->setChecked(wb.inverted); });
    m.on(m.modCrossProduct, wb, [&wb] { CrossProduct(wb); });

    // Algadd
    m.onAlgOpen = [&wb] { AlgClick(wb); };
    m.on(m.algStart0, wb, [&wb] { StartAlgadd0Click(wb); });
    m.on(m.algStart1, wb, [&wb] { StartAlgadd1Click(wb); });
    m.on(m.algStart2, wb, [&wb] { StartAlgadd2Click(wb); });
    m.on(m.algChangeNr, wb, [&wb] { ChangeAlgaddNrClick(wb); });
    m.on(m.algStart, wb, [&wb] { StartAlgaddClick(wb); });
    m.on(m.algDelAndDo, wb, [&wb] { DelAndDoAlgaddStepsClick(wb); });
    m.on(m.algDelAfterNfirst, wb, [&wb] { DelAfterFirstAndDoAlgaddClick(wb); });
    m.on(m.algWithDel, wb, [&wb] { StartdeletingAlgaddClick(wb); });
    m.on(m.algDelOutsideS1, wb, [&wb] { StartAlgaddDelOutsideSums1Click(wb); });
    m.on(m.algTrackingMode, wb, [&wb] { AATrackingModeClick(wb); });
    // This item is checkable, so the handler gets the action itself along with the workbench.
    m.on(m.algUnbounded, wb, [&wb, &m] { UnboundedItemToggled(wb, m.algUnbounded); });
    m.on(m.barAlgadd, wb, [&wb] { AlgaddMenuBarClick(wb); });
    // The open hooks are plain std::function members: a second assignment would replace this one,
    // not add to it.
    m.onCmdOpen = [&wb] { UpdateDelSmallestCaption(wb); };
    m.on(m.cmdDelSmallest, wb, [&wb] { Delete_smallest_of_nlastClick(wb); });
    m.on(m.cmdDelSmallPercent, wb, [&wb] { QuickDelSmallestClick(wb); });

    // Sums
    m.on(m.barSums1, wb, [&w] { Sums1MenuBarClick(w); });

    // Search Comb
    m.on(m.fileSearchComb, wb, [&wb] { SearchComb1Click(wb); });
}

}  // namespace zem::gui
