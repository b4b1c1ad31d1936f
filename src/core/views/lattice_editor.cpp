/*
 * Edits the points of a lattice map through two grids: one lists the coordinate offsets of the
 * view, the other shows the two-dimensional cut that starts at that offset. cellKey() ties a body
 * cell to a point key, and both showing and storing go through it. Committing an offset redraws
 * both grids, since the body cells may then stand for other points; committing a quantity stores
 * one point and rewrites its cell. Each grid has its own guard that records whether typed text
 * still waits for its commit.
 */
#include "core/views/lattice_editor.h"

#include <cctype>
#include <cstring>

#include "core/app/init_commands.h"
#include "core/app/refresh.h"
#include "core/app/workbench.h"
#include "core/lattice/row_ops.h"
#include "core/views/entry_keys.h"

namespace zem {

namespace {

std::string sldimName(const LatticeView& v, int icoo)
{
    std::string s = LkCooName(icoo);
    if (icoo == v.xdim)
        s += "=x";
    if (icoo == v.ydim)
        s += "=-y";
    return s;
}

}  // namespace

LatticeEditor::LatticeEditor(Workbench& wb, Grid& sldim, Grid& slq) : m_wb(wb), m_sldim(sldim), m_slq(slq)
{
    m_sldim.setSize(2, MaxDimCount);
    m_sldim.setFixed(1, 0);
    m_slq.setFixed(1, 1);
    // If the grid accepts the callback, it asks for body texts itself; otherwise writeSlq() fills
    // each cell. The callback captures this, so the destructor takes it back.
    m_slqServed = m_slq.setBodyText([this](int col, int row) { return cellText(col, row); });
}

LatticeEditor::~LatticeEditor()
{
    if (m_slqServed)
        m_slq.setBodyText({});
}

std::string LatticeEditor::cellText(int col, int row) const
{
    return m_wb.store.map.get_point(cellKey(col, row)).display_text();
}

Lk LatticeEditor::cellKey(int col, int row) const
{
    const LatticeView& v = m_wb.store.view;
    // Coordinates other than x and y stay at the offset. Column 1 and row 1 stand for the offset
    // itself: with x offset 5, column 3 stands for 7.
    Lk k = v.offset;
    // Both from the offset: when x and y name one coordinate, y wins.
    k.coo[v.xdim] = wrap_add(v.offset.coo[v.xdim], col - 1);
    k.coo[v.ydim] = wrap_add(v.offset.coo[v.ydim], row - 1);
    return k;
}

void LatticeEditor::writeSldim()
{
    const LatticeView& v = m_wb.store.view;
    for (int r = 0; r < MaxDimCount; ++r) {
        const int icoo = sl_icoo(r);
        m_sldim.setCell(0, r, sldimName(v, icoo));
        m_sldim.setCell(1, r, std::to_string(v.offset.coo[icoo]));
    }
    // commitSldim() reads the editor when the offset column is current, so the editor has to
    // follow the cell.
    const int r = m_sldim.row();
    if (m_sldim.col() == 1 && r >= 0 && r < MaxDimCount)
        m_sldim.setEditorText(m_sldim.cell(1, r));
}

void LatticeEditor::writeSlqCell(int col, int row)
{
    const std::string text = cellText(col, row);
    m_slq.setCell(col, row, text);
    if (m_slq.col() == col && m_slq.row() == row)
        m_slq.setEditorText(text);
}

void LatticeEditor::writeSlq()
{
    const LatticeView& v = m_wb.store.view;
    m_slq.setCell(0, 0, "-y=" + LkCooName(v.ydim) + "  x=" + LkCooName(v.xdim));
    const int cols = m_slq.colCount();
    const int rows = m_slq.rowCount();
    for (int c = 1; c < cols; ++c)
        m_slq.setCell(c, 0, std::to_string(wrap_add(v.offset.coo[v.xdim], c - 1)));
    for (int r = 1; r < rows; ++r)
        m_slq.setCell(0, r, std::to_string(wrap_add(v.offset.coo[v.ydim], r - 1)));
    if (m_slqServed) {
        // The grid reads the body when it paints; only the open editor
        // needs its text now.
        const int c = m_slq.col(), r = m_slq.row();
        if (c >= 1 && r >= 1 && c < cols && r < rows)
            m_slq.setEditorText(cellText(c, r));
        return;
    }
    for (int r = 1; r < rows; ++r)
        for (int c = 1; c < cols; ++c)
            writeSlqCell(c, r);
}

void LatticeEditor::redrawGrids()
{
    writeSldim();
    writeSlq();
    m_sldim.redraw();
    m_slq.redraw();
}

void LatticeEditor::redrawAll()
{
    redrawGrids();
    // While the page is in front it is the active page: what the view refresh
    // adds to the redrawn grids is the caption.
    if (!m_fromPageShow)
        RefreshCaption(m_wb);
    // The flag holds for one redraw only: pageShow() sets it and its own commit clears it here.
    m_fromPageShow = false;
}

void LatticeEditor::commitSlq()
{
    const int c = m_slq.col(), r = m_slq.row();
    // Marked before the bounds check, so a heading cell does not keep a commit pending.
    m_slqGuard.committed();
    if (c < 1 || r < 1 || c >= m_slq.colCount() || r >= m_slq.rowCount())
        return;
    cotyp q;
    if (editedQuantity(c, r, q))
        m_wb.store.map.set_point(cellKey(c, r), q);
    else
        m_wb.ui().beep();
    writeSlqCell(c, r);
    RefreshCaption(m_wb);
}

bool LatticeEditor::editedQuantity(int col, int row, cotyp& q) const
{
    // The cell shows a floating 4635.0 as 4635, and a big fraction shortened:
    // reading that text again would change the value, so an untouched text
    // keeps the stored one.
    const cotyp stored = m_wb.store.map.get_point(cellKey(col, row));
    if (m_slq.editorText() == stored.display_text()) {
        q = stored;
        return true;
    }
    return q.from_text(m_slq.editorText());
}

std::string LatticeEditor::sldimOffsetText() const
{
    // Outside the offset column the editor belongs to another cell, so the offset cell itself is
    // read.
    return m_sldim.col() == 1 ? m_sldim.editorText() : m_sldim.cell(1, m_sldim.row());
}

void LatticeEditor::commitSldim()
{
    const int r = m_sldim.row();
    m_sldimGuard.committed();
    if (r >= 0 && r < MaxDimCount) {
        std::int32_t v = 0;
        if (parse_int32(sldimOffsetText(), v))
            m_wb.store.view.offset.coo[sl_icoo(r)] = v;
        else
            m_wb.ui().beep();
    }
    // Redraws even after a refused text, which puts the stored offset back in its cell.
    redrawAll();
}

KeyResult LatticeEditor::slqKeyPress(char32_t key)
{
    if (key != '\t' && key != '\r')
        m_slqGuard.typed();
    const int k = upperKey(int(key));
    if (isQuantityEntryKey(k))
        return KeyResult::Pass;
    if (k == '\r') {
        commitSlq();
    } else if (k == 'P' || k == 'M') {
        const int c = m_slq.col(), r = m_slq.row();
        cotyp q;
        const bool inCells = c >= 1 && r >= 1 && c < m_slq.colCount() && r < m_slq.rowCount();
        // On a body cell an untouched text steps the stored value; elsewhere only the editor text
        // can be read. A text that does not parse stays in the editor, as no commit follows.
        if (!(inCells ? editedQuantity(c, r, q) : q.from_text(m_slq.editorText()))) {
            m_wb.ui().beep();
            return KeyResult::Consumed;
        }
        if (k == 'P')
            q += cotyp(1);
        else
            q -= cotyp(1);
        // Stored first, so that the commit finds its own text unchanged.
        if (inCells)
            m_wb.store.map.set_point(cellKey(c, r), q);
        const std::string text = q.display_text();
        m_slq.setEditorText(text);
        m_slq.setCell(c, r, text);
        commitSlq();
    } else {
        m_wb.ui().beep();
        commitSlq();
    }
    return KeyResult::Consumed;
}

KeyResult LatticeEditor::sldimKeyPress(char32_t key)
{
    if (key != '\t' && key != '\r')
        m_sldimGuard.typed();
    const int k = upperKey(int(key));
    if (isIntEntryKey(k))
        return KeyResult::Pass;
    const int r = m_sldim.row();
    if (k == 'P' || k == 'M') {
        std::int32_t v = 0;
        if (!parse_int32(sldimOffsetText(), v)) {
            m_wb.ui().beep();
            return KeyResult::Consumed;
        }
        const std::string text = std::to_string(wrap_add(v, k == 'P' ? 1 : -1));
        m_sldim.setCell(1, r, text);
        if (m_sldim.col() == 1)
            m_sldim.setEditorText(text);
    } else if (k == 'X' || k == 'Y') {
        // Only the axis of the view changes here; the commit below redraws both grids with the new
        // headings and keys.
        if (r >= 0 && r < MaxDimCount) {
            if (k == 'X')
                SetViewXDim(m_wb.store.view, sl_icoo(r));
            else
                SetViewYDim(m_wb.store.view, sl_icoo(r));
        }
    } else if (k != '\r') {
        m_wb.ui().beep();
    }
    // Enter needs no branch of its own and lands here directly; X, Y and refused keys also take
    // over the typed offset.
    commitSldim();
    return KeyResult::Consumed;
}

void LatticeEditor::slqSelectCell()
{
    commitSlq();
}

void LatticeEditor::sldimSelectCell()
{
    // A commit redraws both grids, so it is skipped when no typed offset is waiting.
    if (!m_sldimGuard.isCommitted())
        commitSldim();
}

void LatticeEditor::slqEnter()
{
    // The offset decides which points the body cells stand for, so it is settled before any of
    // them is edited.
    if (!m_sldimGuard.isCommitted())
        commitSldim();
}

void LatticeEditor::slqMouseMove(int x, int y)
{
    if (m_slqGuard.move(x, y))
        commitSlq();
}

void LatticeEditor::sldimMouseMove(int x, int y)
{
    if (m_sldimGuard.move(x, y))
        commitSldim();
}

void LatticeEditor::pageShow()
{
    // Set before the commit, whose redraw reads it; that redraw happens even if the offset is
    // unchanged.
    m_fromPageShow = true;
    commitSldim();
}

}  // namespace zem
