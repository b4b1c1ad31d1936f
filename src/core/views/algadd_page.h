#pragma once
// Presenter of the Algadd page: the grid SlAlgadd showing table aanr (one
// column per entry) and the right-click " Algadd Table Menu ".

#include <string>

#include "core/base/grid.h"
#include "core/views/mouse_move_commit.h"

namespace zem {

class Workbench;
struct AlgaddEntry;

// What the page shows besides the grid.
class AlgaddPageView {
public:
    virtual ~AlgaddPageView() = default;
    virtual void setTableMenuVisible(bool visible) = 0;
    virtual void setTableMenuCaption(const std::string& caption) = 0;
    virtual void setSelectButtonCaption(const std::string& caption) = 0;
    virtual void focusGrid() = 0;
};

class AlgaddPagePresenter {
public:
    static constexpr int RowCount = 35;
    static constexpr int ColCount = 257;
    static constexpr int RowP = 1;
    static constexpr int RowLdest = 2;
    static constexpr int RowFirstCoo = 3;
    static constexpr int RowDn = 4;  // the step offset, never edited here

    // Key codes of the characters that are not printable.
    static constexpr int KeyBackspace = 8;
    static constexpr int KeyTab = 9;
    static constexpr int KeyEnter = 13;
    static constexpr int KeyEsc = 27;

    // Registers itself as the page refresh of wb.aat while it lives.
    AlgaddPagePresenter(Workbench& wb, Grid& grid, AlgaddPageView& view);
    ~AlgaddPagePresenter();
    AlgaddPagePresenter(const AlgaddPagePresenter&) = delete;
    AlgaddPagePresenter& operator=(const AlgaddPagePresenter&) = delete;

    // Size and heading texts, once at start-up.
    void setup();
    // All cells from table aanr; hides the table menu.
    void fill();

    // Events forwarded by the widget.
    void onShow();
    // A character key (or Esc, Enter, Tab, Backspace) typed into the grid.
    KeyResult keyPress(char32_t key);
    // Before the current cell changes: the cell being left is committed.
    void onSelectCell(int col, int row);
    void onMouseMove(int x, int y);
    void onRightMouseDown();

    // Read the current cell's editor text back into its entry.
    void commit();

    // The table menu.
    void copyTable();
    void insertTable();
    void eraseTable();
    void removeTable();
    void renumberTables();
    void chooseTableNumber();
    void multiplyAllNotUnit();
    void multiplyAll();
    void copyEntry();
    void insertEntry();
    void eraseEntry();
    void removeEntry();
    void renumberEntries();
    void selectP();
    void multiplySelected();
    void setSelected();
    void close();

    std::string selectButtonCaption() const;
    std::string tableMenuCaption() const;

private:
    AlgaddEntry& currentEntry();
    int currentEntryIndex() const;
    std::string cellText(const AlgaddEntry& e, int row) const;
    void showCell(int col, int row);
    void refresh();

    Workbench& m_wb;
    Grid& m_grid;
    AlgaddPageView& m_view;

    MouseMoveCommit m_guard;
};

}  // namespace zem
