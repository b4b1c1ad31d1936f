#pragma once
// The main menu: every item with its caption, short-cut and separator, and
// the one place where commands are wired to items. An item without a command
// stays disabled.

#include <QAction>
#include <QString>

#include <functional>
#include <vector>

#include "core/app/ui.h"

class QMenu;
class QMenuBar;

namespace zem {
class Workbench;
}

namespace zem::gui {

class TF1;

struct MainMenu {
    QMenu* file = nullptr;
    QAction* fileOpen = nullptr;
    QAction* fileReadAgain = nullptr;
    QAction* fileReadIndiv = nullptr;
    QAction* fileReadTill = nullptr;
    QAction* fileReadNewCfg = nullptr;
    QAction* fileResetCfg = nullptr;
    QAction* fileSave = nullptr;
    QAction* fileSaveAs = nullptr;
    QAction* fileSaveCfg = nullptr;
    QAction* fileSaveCfgQuickly = nullptr;
    QAction* fileDelCfgFile = nullptr;
    QAction* fileWarnLevel = nullptr;
    QAction* fileSearchComb = nullptr;
    QAction* fileExit = nullptr;

    QMenu* util = nullptr;
    QAction* utilActPage = nullptr;

    QMenu* cmd = nullptr;
    QAction* cmdMoveAll = nullptr;
    QAction* cmdMovePart = nullptr;
    QAction* cmdCopyPart = nullptr;
    QAction* cmdDeleteAll = nullptr;
    QAction* cmdDeletePart = nullptr;
    QAction* cmdDeleteAllN0 = nullptr;
    QAction* cmdDeleteAllButLast = nullptr;
    QAction* cmdDtoOutsideSums1 = nullptr;
    QAction* cmdDelNlast = nullptr;
    QAction* cmdDelNlastOutsideS1 = nullptr;
    QAction* cmdDelSmallest = nullptr;
    QAction* cmdDelSmallPercent = nullptr;
    QAction* cmdChLastB0 = nullptr;
    QAction* cmdChLastA0 = nullptr;
    QAction* cmdChooseLast = nullptr;
    QAction* cmdChoosePart = nullptr;
    QAction* cmdChooseFirst = nullptr;

    QMenu* mod = nullptr;
    QAction* modInit1 = nullptr;
    QAction* modInit1_1 = nullptr;
    QAction* modInitArea = nullptr;
    QAction* modInitForTest = nullptr;
    QAction* modSetDefaultOffset = nullptr;
    QAction* modAllToFloat = nullptr;
    QAction* modInvert = nullptr;
    QAction* modCrossProduct = nullptr;

    QMenu* alg = nullptr;
    QAction* algStart0 = nullptr;
    QAction* algStart1 = nullptr;
    QAction* algStart2 = nullptr;
    QAction* algChangeNr = nullptr;
    QAction* algStart = nullptr;
    QAction* algDelAndDo = nullptr;
    QAction* algDelAfterNfirst = nullptr;
    QAction* algWithDel = nullptr;
    QAction* algDelOutsideS1 = nullptr;
    QAction* algTrackingMode = nullptr;
    QAction* algUnbounded = nullptr;  // checkable: the unbounded exact mode

    QMenu* help = nullptr;
    QAction* helpInfo = nullptr;
    QAction* helpContents = nullptr;
    QAction* helpIndex = nullptr;
    QAction* helpSearch = nullptr;
    QAction* helpState = nullptr;

    // Status items on the menu bar itself.
    QAction* barAlgadd = nullptr;
    QAction* barSums1 = nullptr;
    QAction* barConfig = nullptr;
    QAction* barUser = nullptr;

    // Run when a menu opens, after the captions this file keeps up to date.
    std::function<void()> onFileOpen;
    std::function<void()> onCmdOpen;
    std::function<void()> onAlgOpen;

    // Creates every menu and item, all items disabled.
    void build(QMenuBar* bar);

    // Connects an item to its command and enables it. A command that throws
    // is reported with a message instead of ending the program.
    void on(QAction* action, Workbench& wb, std::function<void()> command);
    static bool wired(const QAction* action);

    QAction* action(MenuItem item) const;
    void setCaption(MenuItem item, const QString& caption);
    // Commands not wired yet stay disabled whatever the core asks.
    void setEnabled(MenuItem item, bool enabled);
};

// One line per command: the areas add theirs here.
void wireCommands(MainMenu& m, Workbench& wb, TF1& window);

}  // namespace zem::gui

namespace zem {
struct StartFileReaders;
}

namespace zem::gui {
// The readers the start-up hands the command line to.
StartFileReaders startFileReaders();
}  // namespace zem::gui
