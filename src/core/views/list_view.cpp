/*
 * Shows the sorted store through a window of m_visible rows anchored at m_startKey, which redraw
 * looks up afresh. Scrolling moves the key and m_startNumber together by the same steps, then
 * leaves the writing to redraw. The two must agree: code that sets a new key without knowing its
 * position has to call redraw(true), which counts from the first point.
 */
#include "core/views/list_view.h"

#include <iterator>
#include <string>

#include "core/app/dialogs.h"
#include "core/app/workbench.h"

namespace zem {

ListView::ListView(Workbench& wb, Grid& grid) : m_wb(wb), m_grid(grid)
{
    m_grid.setSize(ListColCount, m_visible + 1);
    m_grid.setFixed(1, 1);
    writeHeadings();
}

void ListView::writeHeadings()
{
    m_grid.setCell(0, 0, " Nr");
    m_grid.setCell(1, 0, "    quantity");
    for (int i = 0; i < MaxDimCount; ++i)
        m_grid.setCell(sl_irow(i) + 2, 0, " " + LkCooName(i));
}

void ListView::setVisibleRows(int rows)
{
    m_visible = rows < 1 ? 1 : rows;
}

void ListView::redraw(bool recount)
{
    const Lmap& map = m_wb.store.map;
    if (m_grid.rowCount() != m_visible + 1) {
        m_grid.setSize(ListColCount, m_visible + 1);
        writeHeadings();
    }
    auto start = map.lower_bound(m_startKey);
    if (recount)
        m_startNumber = 1 + std::size_t(std::distance(map.begin(), start));
    // Near the end the window is pulled back so it ends with the last point
    // and one empty row.
    auto scan = start;
    // With 10 points, 5 visible rows and the start at point 9, the scan reaches the end after two
    // steps and the other two pull the start back to point 7, so rows 1 to 4 show points 7 to 10.
    for (int i = 0; i < m_visible - 1; ++i) {
        if (scan == map.end()) {
            if (start != map.begin()) {
                --start;
                --m_startNumber;
            }
        } else {
            ++scan;
        }
    }
    // An empty store leaves the key as it was, so the window finds its place again once points
    // return.
    if (start != map.end())
        m_startKey = start->first;

    auto it = start;
    for (int r = 1; r <= m_visible; ++r) {
        if (it == map.end()) {
            // Rows below the last point are blanked, or they would keep texts from the previous
            // draw.
            for (int c = 0; c < ListColCount; ++c)
                m_grid.setCell(c, r, std::string());
            continue;
        }
        m_grid.setCell(0, r, std::to_string(m_startNumber + std::size_t(r - 1)));
        m_grid.setCell(1, r, it->second.display_text());
        for (int i = 0; i < MaxDimCount; ++i)
            m_grid.setCell(sl_irow(i) + 2, r, std::to_string(it->first.coo[i]));
        ++it;
    }
    m_grid.redraw();
}

void ListView::scroll(long long k)
{
    const Lmap& map = m_wb.store.map;
    auto pos = map.lower_bound(m_startKey);
    for (; k < 0 && pos != map.begin(); ++k) {
        --pos;
        --m_startNumber;
    }
    for (; k > 0 && pos != map.end(); --k) {
        ++pos;
        ++m_startNumber;
    }
    // Past the end there is no key to keep, so the window steps back to the last point.
    if (pos == map.end() && pos != map.begin()) {
        --pos;
        --m_startNumber;
    }
    if (pos != map.end())
        m_startKey = pos->first;
    redraw(false);
}

void ListView::keyDown(ListKey key)
{
    const long long page = m_visible - 1;
    switch (key) {
    case ListKey::Up: scroll(-1); break;
    case ListKey::Down: scroll(1); break;
    case ListKey::PageUp: scroll(-page); break;
    case ListKey::PageDown: scroll(page); break;
    case ListKey::CtrlPageUp:
        m_startKey = Lk_min();
        redraw(true);
        break;
    case ListKey::CtrlPageDown:
        m_startKey = Lk_max();
        redraw(true);
        break;
    }
}

void ListView::rightClick()
{
    int a = 0;
    if (!inputInt1(m_wb.shell, "New list start", "To display lattice listing\nbeginning with n_start = a", a, ""))
        return;
    m_startKey = Lk_min();
    m_startKey.coo[LkIndexN] = a;
    redraw(true);
}

}  // namespace zem
