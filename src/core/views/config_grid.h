#pragma once
// The Config page grid Slconfig: one row per parameter (row number, "u" mark,
// keyword, description with range, value). Only the value column is edited;
// an entry is taken over on Enter, P/M, Tab to another cell, focus loss or
// a mouse move after typing, clamped to the parameter's bounds.

#include "core/base/grid.h"
#include "core/views/mouse_move_commit.h"

namespace zem {

class Workbench;

class ConfigGridPresenter {
public:
    ConfigGridPresenter(Workbench& wb, Grid& grid) : m_wb(wb), m_grid(grid) {}

    // Column count, fixed columns, widths, row count (parameters + 1) and
    // the heading row.
    void setup();
    // Stores the window geometry, then writes every parameter row.
    void fill();
    // Rewrites description and value of the current row from the registry.
    void updateCellFromcph();
    // Takes over the value typed into the current row, then applies the parameters.
    void correctCellOrUpdatecph();

    // Handlers of the grid's events (SlconfigKeyPress, SlconfigMouseMove,
    // SlconfigExit, SlconfigSelectCell).
    KeyResult keyPress(char32_t key);
    void mouseMove(int x, int y);
    void exit();
    // Before the current cell moves to another one.
    void selectCell();

    // The grid shows what the registry holds: nothing typed since the last
    // fill or take-over.
    bool synced() const { return m_guard.isCommitted(); }
    // The mouse position last taken as a move.
    int mouseX() const { return m_guard.x(); }
    int mouseY() const { return m_guard.y(); }

private:
    Workbench& m_wb;
    Grid& m_grid;
    // Not synced until the first fill; the mouse counts as seen at (0, 0).
    MouseMoveCommit m_guard{0, 0, false};
};

}  // namespace zem
