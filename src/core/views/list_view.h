#pragma once
// Presenter of the List page: the store as a flat read-only table in key
// order, one row per point. Only the visible rows are written; the window
// keeps its place by key while the store changes.

#include <cstddef>

#include "core/base/grid.h"
#include "core/lattice/lattice_map.h"

namespace zem {

class Workbench;

inline constexpr int ListColCount = 34;

enum class ListKey { Up, Down, PageUp, PageDown, CtrlPageUp, CtrlPageDown };

class ListView {
public:
    ListView(Workbench& wb, Grid& grid);

    // Fully visible data rows of the widget (the heading row not counted).
    void setVisibleRows(int rows);
    int visibleRows() const { return m_visible; }

    void redraw(bool recount);
    void scroll(long long k);
    // Arrows, Page Up/Down, Ctrl+Page Up/Down.
    void keyDown(ListKey key);
    // "New list start" dialog.
    void rightClick();

    std::size_t startNumber() const { return m_startNumber; }
    const Lk& startKey() const { return m_startKey; }

private:
    void writeHeadings();

    Workbench& m_wb;
    Grid& m_grid;
    int m_visible = 1;
    std::size_t m_startNumber = 1;  // 1-based position of the first shown point
    Lk m_startKey = Lk_min();
};

}  // namespace zem
