#pragma once
// The read-only result grids of the Sums pages: blue text painted by
// SlDrawcell, rectangular selection, Ctrl+C copies the selection as
// tab-separated lines (the whole grid with its labels when nothing or
// everything is selected), so results paste into a spreadsheet.

#include "gui/grid_widget.h"

namespace zem::gui {

class SumsResultGrid : public GridWidget, private GridPresenter {
    Q_OBJECT
public:
    explicit SumsResultGrid(QWidget* parent = nullptr);

    // The text Ctrl+C puts on the clipboard.
    std::string selectionText() const;
    void copySelection() const;

private:
    bool keyPress(GridKey& key) override;
};

}  // namespace zem::gui
