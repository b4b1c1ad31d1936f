#pragma once
// GridWidget: the Qt string grid behind every core presenter. Fixed row 0
// and fixed column 0 are shown in the headers (so they stay in place while
// scrolling); further fixed columns or rows are read-only grey cells. The
// in-cell editor stays open on the current cell, and every key, cell change,
// mouse move, right-click, double-click and focus loss goes to the
// presenter first.
//
// The texts live in a small model that keeps only the cells written and
// not empty; a presenter may instead hand over a function for the body
// cells, which the view asks for the cells it paints. So a large grid costs
// what it shows.

#include <QPointer>
#include <QTableView>

#include <functional>
#include <memory>
#include <string>

#include "core/base/grid.h"

class QLabel;
#include <QLineEdit>

namespace zem::gui {

struct GridKey {
    int key = 0;  // Qt::Key
    char ch = 0;  // the character typed: '\t' Tab, '\r' Enter, '\b' Backspace; 0 for none
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The events a grid hands on. The defaults let the grid behave as a plain
// editable grid.
class GridPresenter {
public:
    virtual ~GridPresenter() = default;

    // A key, before the editor or the grid acts on it. Return true when it is
    // handled and must go no further. A presenter may replace key.ch (for
    // example by its upper case): the editor then gets the replaced character.
    virtual bool keyPress(GridKey& key)
    {
        (void)key;
        return false;
    }
    // The user moves to another cell (click, arrows, Tab); false keeps the
    // current cell.
    virtual bool selectCell(int col, int row)
    {
        (void)col;
        (void)row;
        return true;
    }
    // The mouse moved: the cell under it (-1, -1 outside the cells) and its
    // position in the grid's own pixel coordinates.
    virtual void mouseMove(int col, int row, int x, int y)
    {
        (void)col;
        (void)row;
        (void)x;
        (void)y;
    }
    // The keyboard focus left the grid.
    virtual void exit() {}
    virtual void rightClick(int col, int row, int globalX, int globalY)
    {
        (void)col;
        (void)row;
        (void)globalX;
        (void)globalY;
    }
    virtual void doubleClick(int col, int row)
    {
        (void)col;
        (void)row;
    }
};

class GridModel;

class GridWidget : public QTableView, public Grid {
    Q_OBJECT
public:
    explicit GridWidget(QWidget* parent = nullptr);
    ~GridWidget() override;

    // Not owned; nullptr for none.
    void setPresenter(GridPresenter* presenter) { m_presenter = presenter; }
    GridPresenter* presenter() const { return m_presenter; }

    // Editable grids keep the editor open on the current cell.
    void setEditable(bool editable);
    bool editable() const { return m_editable; }
    void setDefaultRowHeight(int pixels);

    // Grid
    int colCount() const override { return m_cols; }
    int rowCount() const override { return m_rows; }
    void setSize(int cols, int rows) override;
    int fixedCols() const override { return m_fixedCols; }
    int fixedRows() const override { return m_fixedRows; }
    void setFixed(int cols, int rows) override;
    std::string cell(int col, int row) const override;
    void setCell(int col, int row, const std::string& text) override;
    int col() const override { return m_col; }
    int row() const override { return m_row; }
    void setCurrent(int col, int row) override;
    int leftCol() const override;
    int topRow() const override;
    void setLeftTop(int col, int row) override;
    std::string editorText() const override;
    void setEditorText(const std::string& text) override;
    void setDefaultColWidth(int pixels) override;
    void setColWidth(int col, int pixels) override;
    void redraw() override;
    bool setBodyText(std::function<std::string(int col, int row)> text) override;

    // How many cell texts the grid holds itself (the written, non-empty
    // ones that no body function serves), for tests and the benchmark.
    std::size_t heldTexts() const;

    // The open in-cell editor (nullptr when none), for tests and pages.
    QLineEdit* editor() const { return m_editor; }
    // The grid cell under a point of the viewport; false outside the cells.
    bool cellAt(const QPoint& viewportPos, int& col, int& row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class GridEditorDelegate;
    friend class GridModel;

    // Offsets of the table model against grid coordinates: 1 when grid
    // row/column 0 lives in a header.
    int rowShift() const { return m_fixedRows > 0 ? 1 : 0; }
    int colShift() const { return m_fixedCols > 0 ? 1 : 0; }
    bool isEditableCell(int col, int row) const;
    void openEditor();
    void closeEditor();
    void editorCreated(QLineEdit* editor);
    bool handleKey(QKeyEvent* event);
    bool tryMove(int col, int row);
    void moveBy(int dcol, int drow);
    void placeCorner();
    void onFocusChanged(QWidget* old, QWidget* now);

    GridPresenter* m_presenter = nullptr;
    GridModel* m_model = nullptr;
    bool m_editable = true;
    int m_cols = 0;
    int m_rows = 0;
    int m_fixedCols = 0;
    int m_fixedRows = 0;
    int m_col = 0;
    int m_row = 0;
    bool m_settingCurrent = false;
    bool m_clickFocus = false;  // the editor got the focus from a click not yet handed on
    QLabel* m_cornerLabel = nullptr;
    QPointer<QLineEdit> m_editor;
    QPersistentModelIndex m_editorIndex;
};

}  // namespace zem::gui
