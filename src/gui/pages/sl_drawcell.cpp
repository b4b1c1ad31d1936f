/*
 * Paints grid cells by hand in the colours of the grid's palette. The delegate's paint() hands
 * each cell to SlDrawcell() with its own highlight setting. A cell is treated as fixed, selected
 * or plain, in that order, which picks fill and text colour; the edges of fixed cells and the
 * focus frame are drawn on top.
 */
#include "gui/pages/sl_drawcell.h"

#include <QPainter>

#include "core/app/shell.h"
#include "gui/grid_widget.h"

namespace zem::gui {

void SlDrawcell(QPainter* painter, const GridWidget* grid, const QStyleOptionViewItem& option, const QModelIndex& index,
                bool highlight)
{
    if (!grid)
        throw w_exception("StringGrid == NULL in SlDrawcell");
    const QPalette& pal = grid->palette();
    const QRect rect = option.rect;
    // Grid coordinates: column/row 0 may live in the headers.
    const int col = index.column() + (grid->fixedCols() > 0 ? 1 : 0);
    // With one fixed row, model row 0 is grid row 1 and so not fixed; with two, it is grid row 1
    // and still fixed.
    const int row = index.row() + (grid->fixedRows() > 0 ? 1 : 0);
    const bool fixed = col < grid->fixedCols() || row < grid->fixedRows();
    const bool focused = option.state & QStyle::State_HasFocus;
    // The focused cell is left out: it keeps the plain fill and is marked by the dotted frame.
    const bool selected = highlight && (option.state & QStyle::State_Selected) && !focused;

    // The view uses the same painter for other cells, so font and pen are put back at the end.
    painter->save();
    painter->setFont(grid->font());
    QColor textColour;
    if (fixed) {
        painter->fillRect(rect, pal.color(QPalette::Button));
        textColour = pal.color(QPalette::ButtonText);
    } else if (selected) {
        painter->fillRect(rect, pal.color(QPalette::Highlight));
        textColour = pal.color(QPalette::HighlightedText);
    } else {
        painter->fillRect(rect, pal.color(QPalette::Base));
        textColour = pal.color(QPalette::Text);
    }
    painter->setPen(textColour);
    painter->drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    if (fixed) {
        // Light lines at the top and left, dark ones at the bottom and right, make the cell look
        // raised.
        const QRect r = rect.adjusted(0, 0, -1, -1);
        painter->setPen(pal.color(QPalette::Light));
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.topLeft(), r.bottomLeft());
        painter->setPen(pal.color(QPalette::Dark));
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
    }
    if (focused) {
        QPen pen(textColour);
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        // drawRect() with a thin pen covers one pixel more than the rectangle's size, so it is
        // made one smaller to stay inside the cell.
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

// The grid is also the QObject parent, so it deletes the delegate along with itself.
SlDrawcellDelegate::SlDrawcellDelegate(GridWidget* grid, bool highlight)
    : QStyledItemDelegate(grid), m_grid(grid), m_highlight(highlight)
{}

void SlDrawcellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    SlDrawcell(painter, m_grid, option, index, m_highlight);
}

}  // namespace zem::gui
