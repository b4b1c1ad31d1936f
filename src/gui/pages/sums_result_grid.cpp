/*
 * Makes a grid read-only and turns its selection into tab-separated text for the clipboard. The
 * grid is its own GridPresenter, so Ctrl+C and Ctrl+A arrive in keyPress; copying goes through
 * selectionText, which can also be called alone.
 */
#include "gui/pages/sums_result_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>

#include <algorithm>

#include "core/views/sums_results_grid.h"
#include "gui/pages/sl_drawcell.h"

namespace zem::gui {

SumsResultGrid::SumsResultGrid(QWidget* parent) : GridWidget(parent)
{
    setEditable(false);
    setItemDelegate(new SlDrawcellDelegate(this, false));
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    QPalette pal = palette();
    pal.setColor(QPalette::Text, Qt::blue);
    setPalette(pal);
    setPresenter(this);
}

std::string SumsResultGrid::selectionText() const
{
    const QItemSelection ranges = selectionModel()->selection();
    // Nothing selected means the whole grid, labels included.
    if (ranges.isEmpty())
        return GridCellsAsTsv(*this, 0, 0, colCount() - 1, rowCount() - 1);
    // The selection may consist of several ranges; their bounding box is copied. Columns 0 to 1
    // and column 3 give columns 0 to 3.
    int top = ranges.front().top(), bottom = ranges.front().bottom();
    int left = ranges.front().left(), right = ranges.front().right();
    for (const auto& r : ranges) {
        top = std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
        left = std::min(left, r.left());
        right = std::max(right, r.right());
    }
    // The model counts body cells only, the grid counts its fixed cells too. With a fixed row and
    // column, model column 2 is grid column 3.
    const int dc = fixedCols() > 0 ? 1 : 0, dr = fixedRows() > 0 ? 1 : 0;
    if (top == 0 && left == 0 && bottom == model()->rowCount() - 1 && right == model()->columnCount() - 1)
        return GridCellsAsTsv(*this, 0, 0, colCount() - 1, rowCount() - 1);
    return GridCellsAsTsv(*this, left + dc, top + dr, right + dc, bottom + dr);
}

void SumsResultGrid::copySelection() const
{
    QApplication::clipboard()->setText(QString::fromStdString(selectionText()));
}

bool SumsResultGrid::keyPress(GridKey& key)
{
    if (key.ctrl && key.key == Qt::Key_C) {
        copySelection();
        return true;
    }
    if (key.ctrl && key.key == Qt::Key_A) {
        selectAll();
        return true;
    }
    // Other keys are left to the grid.
    return false;
}

}  // namespace zem::gui
