#pragma once
// The Sums1 page: the range table grid Slds1 with its key commands and
// commit rules, the Modify Range Menu and the result grid Slsums1. The Qt
// page forwards its events here and shows what the view interface sets.

#include <cstdint>
#include <string>

#include "core/base/defaults.h"
#include "core/base/grid.h"
#include "core/views/mouse_move_commit.h"
#include "core/views/sums_results_grid.h"

namespace zem {

class Workbench;
struct RangeTable;

inline constexpr int Slds1Cols = 5;
inline constexpr int Slds1Rows = 33;

inline constexpr const char* Slds1Hint = "Press right mouse button \nto activate the Modify Range Menu ";

// The widgets around the two grids that the presenter switches.
class Sums1PageView {
public:
    virtual ~Sums1PageView() = default;
    virtual void setMenuVisible(bool visible) = 0;               // GroupBox_Modify_Range
    virtual void setResultsVisible(bool visible) = 0;            // Slsums1
    virtual void setMenuLabel(const std::string& text) = 0;      // Label_behind_Slsums1
    virtual void setCloseVisible(bool visible) = 0;              // the menu's "Close" button
    virtual void setChooseCaption(const std::string& text) = 0;  // Button_RangeChooseTableNum
    virtual void setTableHint(const std::string& text) = 0;
    virtual void setTableHintShown(bool shown) = 0;
    virtual void focusTable() = 0;
};

// The axis marks after a coordinate's name in column 0 of Slds1.
std::string Slds1AxisMarks(const RangeTable& t, int coordinate);
// "+", "-" or the decimal integer.
std::string RangeBoundText(std::int32_t v);
// Blanks trimmed; "+", "-" or a decimal integer within 32 bits.
bool ParseRangeBound(const std::string& text, std::int32_t& v);

class Sums1Presenter {
public:
    Sums1Presenter(Workbench& wb, Grid& slds1, Grid& slsums1, Sums1PageView& view);

    // Once at start: grid sizes, menu hidden, both destinations ticked.
    void setup();
    // The table into Slds1.
    void showTable();
    // SumUpSums1 with the menu and the result display.
    bool sumUp();
    void openModifyRangeMenu();
    void closeModifyRangeMenu();

    // Page events.
    void pageShow();     // shown: sum up, focus the table
    void pageRefresh();  // the store changed while the page is in front

    // Slds1 events.
    KeyResult keyPress(char32_t key);
    void selectCell();  // before the current cell moves
    void mouseMove(int x, int y);
    void dblClick() { sumUp(); }
    void rightMouseDown() { openModifyRangeMenu(); }
    bool editPending() const { return !m_guard.isCommitted(); }

    // The Modify Range Menu.
    bool range1IsDest() const { return m_dest[0]; }
    bool range2IsDest() const { return m_dest[1]; }
    void setRange1IsDest(bool on) { m_dest[0] = on; }
    void setRange2IsDest(bool on) { m_dest[1] = on; }
    void rangePM();                 // "Set full Range  (-...+)"
    void rangeMinZero();            // "Set Min to 0"
    void rangeMaxZero();            // "Set Max to 0"
    void rangeCopyLkOffsetToMin();  // "Copy Lattice Offset to Min"
    void rangeCopyLkOffsetToMax();  // "Copy Lattice Offset to Max"
    void rangeCopyMinToMax();       // "Copy Min to Max"
    void rangeCopyMaxToMin();       // "Copy Max to Min"
    void rangeExchange();           // "Exchange Ranges"
    void rangeTableToDefault();     // "Set Table to Default"
    void rangeChooseTableNum();     // "Change Table Number "
    void rangeCopyTable();          // "Copy Table"
    void rangeModifyClose();        // "Close"

    // The choose-table dialog (also the "S1:" menu-bar item).
    void chooseTable();

private:
    RangeTable& table();
    void setIndex(int index);
    void afterButton();
    // Store the editor's text of the current cell. With followUps the sums
    // or the menu follow as after an edit.
    void commit(bool followUps);
    void setAxis(bool x, int range, int coordinate);
    void stepCell(int delta);
    SumsTextStyle style() const;

    Workbench& m_wb;
    Grid& m_slds1;
    Grid& m_slsums1;
    Sums1PageView& m_view;
    MouseMoveCommit m_guard;  // committed while no edit is pending
    bool m_dest[2] = {true, true};
};

}  // namespace zem
