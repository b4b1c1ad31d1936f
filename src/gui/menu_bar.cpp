// The main menu's structure: captions, short-cuts and separators.
#include <QMenu>
#include <QMenuBar>

#include <exception>

#include "core/app/workbench.h"
#include "gui/menus.h"

namespace zem::gui {

namespace {

// Dynamic property that marks an action as having a command: on() sets it, wired() reads it, and
// setEnabled() depends on it.
const char* const kWiredProperty = "zemWired";

QAction* item(QMenu* menu, const char* text, const char* shortcut = nullptr)
{
    QAction* a = menu->addAction(QString::fromUtf8(text));
    // The order of the modifiers in the text does not matter: "Shift+Ctrl+S" equals Ctrl+Shift+S
    // in a comparison of key sequences.
    if (shortcut)
        a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    // Entries start grey and on() enables them, so an entry that gets no command can't be chosen,
    // and its short-cut does nothing.
    a->setEnabled(false);
    return a;
}

QAction* barItem(QMenuBar* bar, const char* text)
{
    QAction* a = bar->addAction(QString::fromUtf8(text));
    a->setEnabled(false);
    return a;
}

}  // namespace

// Fills the action pointers that on(), action(), setCaption() and setEnabled() work with, so it
// must run before any of them. The order of the calls is the order on the screen.
void MainMenu::build(QMenuBar* bar)
{
    file = bar->addMenu(QStringLiteral("File"));
    fileOpen = item(file, "&Open", "Ctrl+O");
    fileReadAgain = item(file, "Read again", "Ctrl+R");
    fileReadIndiv = item(file, "Read indiv.", "Ctrl+I");
    fileReadTill = item(file, "Read till n=");
    fileReadNewCfg = item(file, "Read new Cfg");
    fileResetCfg = item(file, "Reset Cfg");
    file->addSeparator();
    fileSave = item(file, "Save", "Ctrl+S");
    // While the front page has a savable picture, the main window's event filter takes this
    // short-cut first and saves the picture; the menu entry itself still runs its own command.
    fileSaveAs = item(file, "Save as", "Shift+Ctrl+S");
    fileSaveCfg = item(file, "Save Cfg");
    fileSaveCfgQuickly = item(file, "Save Cfg quickly", "Shift+Ctrl+C");
    fileDelCfgFile = item(file, "Del Cfg File");
    file->addSeparator();
    fileWarnLevel = item(file, "C. Warnlevel");
    // Ctrl+X is also Cut in a line editor. The main window's event filter lets the menu win there,
    // but only while this action is enabled.
    fileSearchComb = item(file, "Search Comb", "Ctrl+X");
    fileExit = item(file, "Exit");

    util = bar->addMenu(QStringLiteral("Util"));
    utilActPage = item(util, "ActPage", "Ctrl+Y");

    cmd = bar->addMenu(QStringLiteral("Cmd"));
    cmdMoveAll = item(cmd, "Move All");
    cmdMovePart = item(cmd, "Move Part");
    cmdCopyPart = item(cmd, "Copy Part");
    cmd->addSeparator();
    cmdDeleteAll = item(cmd, "Delete All");
    cmdDeletePart = item(cmd, "Delete Part");
    cmdDeleteAllN0 = item(cmd, "Delete all n>0", "Ctrl+D");
    cmdDeleteAllButLast = item(cmd, "Delete all but last");
    cmdDtoOutsideSums1 = item(cmd, "dto outside Sums1");
    cmdDelNlast = item(cmd, "Del nlast");
    cmdDelNlastOutsideS1 = item(cmd, "Del nlast outside S1");
    cmdDelSmallest = item(cmd, "Del smallest of nlast");
    cmdDelSmallPercent = item(cmd, "dto. for xx percent");
    cmd->addSeparator();
    cmdChLastB0 = item(cmd, "Ch. last b. 0");
    cmdChLastA0 = item(cmd, "Ch. last a. 0");
    cmdChooseLast = item(cmd, "Choose Last");
    cmdChoosePart = item(cmd, "Choose Part");
    cmdChooseFirst = item(cmd, "Choose First");

    mod = bar->addMenu(QStringLiteral("Mod"));
    modInit1 = item(mod, "Init n=0 with 1");
    modInit1_1 = item(mod, "Init n=0 with 1_1");
    modInitArea = item(mod, "Init n=0 area", "Ctrl+Q");
    modInitForTest = item(mod, "Init For Test");
    modSetDefaultOffset = item(mod, "Set Default Offset");
    mod->addSeparator();
    modAllToFloat = item(mod, "All to Float");
    modInvert = item(mod, "Invert");
    // Qt flips the check mark before it emits triggered, so the command already sees the new
    // state.
    modInvert->setCheckable(true);
    modCrossProduct = item(mod, "Cross Product");

    alg = bar->addMenu(QStringLiteral("Alg"));
    algStart0 = item(alg, "Start Algadd 0");
    algStart1 = item(alg, "Start Algadd 1");
    algStart2 = item(alg, "Start Algadd 2");
    alg->addSeparator();
    algChangeNr = item(alg, "Change Algadd Nr=");
    algStart = item(alg, "Start Algadd ");
    algDelAndDo = item(alg, "DelAndDo Algadd Steps", "Ctrl+A");
    algDelAfterNfirst = item(alg, "Del after nfirst and do Algadd");
    algWithDel = item(alg, "Algadd with del");
    algDelOutsideS1 = item(alg, "AA del outside S1");
    algTrackingMode = item(alg, "AA Tracking Mode");
    alg->addSeparator();
    algUnbounded = item(alg, "Unbounded exact quantities");
    algUnbounded->setCheckable(true);

    help = bar->addMenu(QStringLiteral("Help"));
    helpInfo = item(help, "Info");
    helpContents = item(help, "Contents", "F1");
    helpIndex = item(help, "Index");
    helpSearch = item(help, "Search");
    helpState = item(help, "State");

    // These sit on the bar itself and open no menu: a click triggers them directly. The first
    // three can be reached through action(), so their captions can change at run time; barUser has
    // no MenuItem.
    barAlgadd = barItem(bar, "AA:");
    barSums1 = barItem(bar, "S1:");
    barConfig = barItem(bar, "C");
    barUser = barItem(bar, "US");

    // The callback is looked up each time the menu opens, so it may be set after build() or left
    // empty. The lambda holds this, so the MainMenu must stay at its address while the menus can
    // open.
    QObject::connect(file, &QMenu::aboutToShow, file, [this] {
        if (onFileOpen)
            onFileOpen();
    });
    QObject::connect(cmd, &QMenu::aboutToShow, cmd, [this] {
        if (onCmdOpen)
            onCmdOpen();
    });
    QObject::connect(alg, &QMenu::aboutToShow, alg, [this] {
        if (onAlgOpen)
            onAlgOpen();
    });
}

// Connects a command and enables the entry. A second call for the same action adds a second
// connection, and both commands then run. wb is held by reference and must outlive the action.
void MainMenu::on(QAction* action, Workbench& wb, std::function<void()> command)
{
    action->setProperty(kWiredProperty, true);
    action->setEnabled(true);
    QObject::connect(action, &QAction::triggered, action, [&wb, command = std::move(command)] {
        // An exception must not travel through Qt's signal delivery, so it ends here as a message
        // and the program goes on.
        try {
            command();
        } catch (const std::exception& e) {
            wb.shell.msg(e.what());
        }
    });
}

bool MainMenu::wired(const QAction* action)
{
    // An action without the property yields an invalid QVariant, which reads as false; a null
    // action also gives false.
    return action && action->property(kWiredProperty).toBool();
}

QAction* MainMenu::action(MenuItem item) const
{
    switch (item) {
    case MenuItem::ReadTill: return fileReadTill;
    case MenuItem::WarnLevel: return fileWarnLevel;
    case MenuItem::DelSmallPercent: return cmdDelSmallPercent;
    case MenuItem::DelCfgFile: return fileDelCfgFile;
    case MenuItem::AlgaddHint: return barAlgadd;
    case MenuItem::Sums1Hint: return barSums1;
    case MenuItem::ConfigHint: return barConfig;
    case MenuItem::StartAlgadd0: return algStart0;
    case MenuItem::StartAlgadd1: return algStart1;
    case MenuItem::StartAlgadd2: return algStart2;
    case MenuItem::ChangeAlgaddNr: return algChangeNr;
    case MenuItem::StartAlgadd: return algStart;
    case MenuItem::DelAndDoAlgaddSteps: return algDelAndDo;
    case MenuItem::DelAfterFirstAndDoAlgadd: return algDelAfterNfirst;
    case MenuItem::StartDeletingAlgadd: return algWithDel;
    case MenuItem::StartAlgaddDelOutsideSums1: return algDelOutsideS1;
    case MenuItem::AATrackingMode: return algTrackingMode;
    }
    // Reached for a value without a case; setCaption() and setEnabled() then do nothing.
    return nullptr;
}

void MainMenu::setCaption(MenuItem item, const QString& caption)
{
    if (QAction* a = action(item))
        a->setText(caption);
}

void MainMenu::setEnabled(MenuItem item, bool enabled)
{
    // An unwired entry stays grey: setEnabled(MenuItem::StartAlgadd0, true) before on() has no
    // effect. A false given before on() is lost as well, since on() enables the action
    // unconditionally, so states must be set after the wiring.
    if (QAction* a = action(item); a && wired(a))
        a->setEnabled(enabled);
}

}  // namespace zem::gui
