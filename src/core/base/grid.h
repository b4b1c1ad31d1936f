#pragma once
// The small grid interface the presenters work on: a string grid with fixed
// header rows/columns, a current cell and an in-cell editor. The Qt widgets
// implement it; tests use a plain in-memory grid.

#include <functional>
#include <string>

namespace zem {

// A presenter's answer to a key: let the grid/editor handle it as usual, or
// the presenter acted on it and the grid never sees it.
enum class KeyResult { Pass, Consumed };

class Grid {
public:
    virtual ~Grid() = default;

    virtual int colCount() const = 0;
    virtual int rowCount() const = 0;
    virtual void setSize(int cols, int rows) = 0;
    virtual int fixedCols() const = 0;
    virtual int fixedRows() const = 0;
    virtual void setFixed(int cols, int rows) = 0;

    virtual std::string cell(int col, int row) const = 0;
    virtual void setCell(int col, int row, const std::string& text) = 0;

    // Current cell.
    virtual int col() const = 0;
    virtual int row() const = 0;
    virtual void setCurrent(int col, int row) = 0;

    // First scrollable column/row shown (scroll position).
    virtual int leftCol() const = 0;
    virtual int topRow() const = 0;
    virtual void setLeftTop(int col, int row) = 0;

    // The in-cell editor: text being typed into the current cell.
    virtual std::string editorText() const = 0;
    virtual void setEditorText(const std::string& text) = 0;

    virtual void setDefaultColWidth(int pixels) = 0;
    virtual void setColWidth(int col, int pixels) = 0;
    virtual void redraw() = 0;

    // A grid that draws only the cells in view may take the texts of its
    // body cells (col >= fixedCols, row >= fixedRows) from `text` whenever it
    // shows or is asked for one, instead of holding them all. True when it
    // does: the caller then writes only the fixed cells and calls redraw()
    // when the texts change. False (the default): write every cell.
    virtual bool setBodyText(std::function<std::string(int col, int row)> text)
    {
        (void)text;
        return false;
    }
};

}  // namespace zem
