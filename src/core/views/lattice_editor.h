#pragma once
// Presenter of the Lattices page: the dimension grid Sldim (coordinate
// names and view offsets) and the quantity grid Slq (a plane slice of the
// store through the view offset). Widgets forward keys and events here.

#include <string>

#include "core/base/grid.h"
#include "core/lattice/lk.h"
#include "core/numbers/cotyp.h"
#include "core/views/mouse_move_commit.h"

namespace zem {

class Workbench;

class LatticeEditor {
public:
    LatticeEditor(Workbench& wb, Grid& sldim, Grid& slq);
    // Takes its text function back from Slq, which may outlive it.
    ~LatticeEditor();
    LatticeEditor(const LatticeEditor&) = delete;
    LatticeEditor& operator=(const LatticeEditor&) = delete;

    // Write both grids from the view and the store.
    void redrawGrids();
    // redrawGrids, then the caption, unless the redraw comes from showing the page.
    void redrawAll();

    void commitSlq();
    void commitSldim();

    // Keys that produce a character ('\t' Tab, '\r' Enter, '\b' Backspace).
    KeyResult slqKeyPress(char32_t key);
    KeyResult sldimKeyPress(char32_t key);

    // Before the current cell moves to another one.
    void slqSelectCell();
    void sldimSelectCell();
    // Slq takes the focus.
    void slqEnter();
    void slqMouseMove(int x, int y);
    void sldimMouseMove(int x, int y);
    // The Lattices page came to the front (after the widgets were sized).
    void pageShow();

    bool slqCommitted() const { return m_slqGuard.isCommitted(); }
    bool sldimCommitted() const { return m_sldimGuard.isCommitted(); }

    // Key of an Slq quantity cell (col, row >= 1).
    Lk cellKey(int col, int row) const;
    // The text of that cell: the stored quantity there.
    std::string cellText(int col, int row) const;

private:
    void writeSldim();
    void writeSlq();
    // Rewrite one Slq quantity cell from the store (and the open editor).
    void writeSlqCell(int col, int row);
    std::string sldimOffsetText() const;
    // The quantity the editor of cell (col, row) holds; false when its text
    // is not one.
    bool editedQuantity(int col, int row, cotyp& q) const;

    Workbench& m_wb;
    Grid& m_sldim;
    Grid& m_slq;
    MouseMoveCommit m_slqGuard;
    MouseMoveCommit m_sldimGuard;
    bool m_fromPageShow = false;
    // Slq asks for the texts of the cells it shows: a grid of thousands of
    // rows and columns costs the cells in view, not the cells it has.
    bool m_slqServed = false;
};

}  // namespace zem
