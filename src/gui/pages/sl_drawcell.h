#pragma once
// SlDrawcell: the owner-draw painter of the read-only grids (the Sums
// results, the list, the Graph2a table). Fixed cells look like buttons,
// the text sits left, single line, vertically centred, 2 pixels in.

#include <QStyledItemDelegate>

namespace zem::gui {

class GridWidget;

// Paints one body cell of `grid`; highlight: selected cells get the
// highlight colours. A null grid throws "StringGrid == NULL in SlDrawcell".
void SlDrawcell(QPainter* painter, const GridWidget* grid, const QStyleOptionViewItem& option, const QModelIndex& index,
                bool highlight);

// Installs SlDrawcell as the painter of a grid.
class SlDrawcellDelegate : public QStyledItemDelegate {
public:
    SlDrawcellDelegate(GridWidget* grid, bool highlight);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    GridWidget* m_grid;
    bool m_highlight;
};

}  // namespace zem::gui
