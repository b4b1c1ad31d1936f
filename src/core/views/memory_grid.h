/*
 * Stores whatever it is given and hands it back unchanged, without a widget. Size, current cell,
 * scroll position, editor text and cell texts are independent of each other: no setter checks a
 * range, raises an event or touches another part. Code that needs the editor to follow the current
 * cell has to set its text itself.
 */
#pragma once
// A Grid that only keeps its cells in memory: presenter tests and the
// batch tool, which prints what a page would show.

#include <map>
#include <string>
#include <utility>

#include "core/base/grid.h"

namespace zem {

class MemoryGrid : public Grid {
public:
    MemoryGrid(int cols = 0, int rows = 0) : m_cols(cols), m_rows(rows) {}

    int colCount() const override { return m_cols; }
    int rowCount() const override { return m_rows; }
    void setSize(int cols, int rows) override
    {
        // Only the counts change; texts already written stay in m_cells, even outside the new
        // size, and can still be read with cell().
        m_cols = cols;
        m_rows = rows;
    }
    int fixedCols() const override { return m_fixedCols; }
    int fixedRows() const override { return m_fixedRows; }
    void setFixed(int cols, int rows) override
    {
        m_fixedCols = cols;
        m_fixedRows = rows;
    }

    std::string cell(int col, int row) const override
    {
        // Looking up with find adds no entry, and a cell never written reads as empty text.
        auto it = m_cells.find({col, row});
        return it == m_cells.end() ? std::string() : it->second;
    }
    void setCell(int col, int row, const std::string& text) override { m_cells[{col, row}] = text; }

    int col() const override { return m_col; }
    int row() const override { return m_row; }
    void setCurrent(int col, int row) override
    {
        m_col = col;
        m_row = row;
    }

    int leftCol() const override { return m_left; }
    int topRow() const override { return m_top; }
    void setLeftTop(int col, int row) override
    {
        m_left = col;
        m_top = row;
    }

    std::string editorText() const override { return m_editor; }
    void setEditorText(const std::string& text) override { m_editor = text; }

    void setDefaultColWidth(int pixels) override { defaultColWidth = pixels; }
    void setColWidth(int col, int pixels) override { colWidths[col] = pixels; }
    // Counted instead of drawn, so a caller can tell how often a repaint was asked for.
    void redraw() override { ++redraws; }

    int defaultColWidth = 0;
    std::map<int, int> colWidths;
    int redraws = 0;

private:
    int m_cols, m_rows;
    int m_fixedCols = 0, m_fixedRows = 0;
    int m_col = 0, m_row = 0;
    int m_left = 0, m_top = 0;
    std::string m_editor;
    std::map<std::pair<int, int>, std::string> m_cells;
};

}  // namespace zem
