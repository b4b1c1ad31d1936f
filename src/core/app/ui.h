#pragma once
// The one port through which the core talks to the user. The Qt program
// implements it with widgets; tests and the batch tool have their own.

#include <string>

#include "core/base/report.h"
#include "core/config/window_geometry.h"

namespace zem {

enum class MsgButtons { Ok, YesNo, YesAbort, OkAll };
enum class MsgIcon { None, Information, Question, Warning };
enum class MsgAnswer { Ok, Yes, No, Abort, All };

struct FileDialogRequest {
    bool save = false;  // save dialog, else open (existing files only)
    std::string title;
    std::string filter;       // "aa1 files (*.aa1)|*.aa1"
    std::string defaultExt;   // "aa1"
    std::string initialName;  // preset file name
};

// Menu items and menu-bar items whose caption or enabling the core sets.
enum class MenuItem {
    ReadTill,         // "Read till n=" + File_in_nelast
    WarnLevel,        // "Change warnl.  " + wl
    DelSmallPercent,  // "dto for " + .. + " percent"
    DelCfgFile,       // enabled only while the uniform configuration exists
    AlgaddHint,       // "AA:" / "A:" + aanr
    Sums1Hint,        // "S1:" / "S:" + index
    ConfigHint,       // "C" / "(C)"
    StartAlgadd0,
    StartAlgadd1,
    StartAlgadd2,
    ChangeAlgaddNr,
    StartAlgadd,
    DelAndDoAlgaddSteps,
    DelAfterFirstAndDoAlgadd,
    StartDeletingAlgadd,
    StartAlgaddDelOutsideSums1,
    AATrackingMode,
};

// Grid dimensions that ApplyParameters pushes into the pages.
struct GridLayout {
    int slqRowCount = 50;
    int slqColCount = 20;
    int slqDefaultColWidth = 86;
    int sumsDefaultColWidth = 128;
    int algaddDefaultColWidth = 50;
};

class Ui : public ProgressDisplay {
public:
    virtual ~Ui() = default;

    virtual void beep() = 0;
    // A modal box; it never beeps by itself (msg beeps first where it must).
    virtual MsgAnswer messageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) = 0;
    // One-line input. `text` carries the preset in and the entry out; false on Cancel.
    virtual bool inputLine(const std::string& caption, const std::string& prompt, std::string& text) = 0;
    // File dialog; false on Cancel, else the chosen path in `path`.
    virtual bool fileDialog(const FileDialogRequest& request, std::string& path) = 0;

    // The progress group box and the caption come from ProgressDisplay.
    // Grey progress box while the newest step is thinned; the default Ui has no colours.
    virtual bool progressGrey() const { return false; }
    virtual void setProgressGrey(bool) {}

    // Break group box. The Break button itself calls Shell::breakClicked().
    virtual void setBreakBoxVisible(bool visible) = 0;
    virtual bool breakBoxVisible() const = 0;
    // Let pending window events run (so Break can be clicked, the window repaints).
    virtual void processEvents() = 0;

    virtual void setMenuCaption(MenuItem item, const std::string& caption) = 0;
    virtual void setMenuEnabled(MenuItem item, bool enabled) = 0;
    virtual void applyGridLayout(const GridLayout& layout) = 0;

    virtual WindowGeometry windowGeometry() const = 0;
    virtual void setWindowGeometry(const WindowGeometry& geometry) = 0;

    virtual int activePage() const = 0;
    virtual void setActivePage(int index) = 0;

    // The store or what the pages show changed; the Ui redraws the lattice
    // editor and the active page. `fromPageShow` is true when a page's own
    // show event asked for it (then only the editor is redrawn).
    virtual void refreshViews(bool fromPageShow) = 0;

    // End the process at once with this exit code (Exit, fatal messages).
    [[noreturn]] virtual void exitProcess(int code) = 0;
};

}  // namespace zem
