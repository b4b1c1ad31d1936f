#pragma once
// The Lattices page: the dimension grid Sldim on the left, the quantity grid
// Slq with its label on the right. The presenter in core/views does the work.

#include <memory>

#include "core/views/lattice_editor.h"
#include "gui/grid_widget.h"
#include "gui/pages/pages.h"

class QLabel;
class QPalette;
class QColor;

namespace zem::gui {

// The cell background of the quantity grid while its quantities are shown
// inverted: taken from the style (its base tinted towards the highlight), so
// it differs visibly from the normal cells in light and dark styles alike.
QColor invertedCellBackground(const QPalette& normal);

class LatticesPageWidget : public Page {
    Q_OBJECT
public:
    explicit LatticesPageWidget(PageContext& ctx);
    ~LatticesPageWidget() override;

    void refresh() override;
    void redrawEditor() override;
    void shown() override;
    void applyGridLayout(const GridLayout& layout) override;

    GridWidget* sldim() const { return m_sldim; }
    GridWidget* slq() const { return m_slq; }
    QLabel* quantityLabel() const { return m_label; }
    LatticeEditor& editor() { return *m_editor; }

private:
    void showInvertedMark();

    Workbench& m_wb;
    GridWidget* m_sldim = nullptr;
    GridWidget* m_slq = nullptr;
    QLabel* m_label = nullptr;
    std::unique_ptr<LatticeEditor> m_editor;
    std::unique_ptr<GridPresenter> m_sldimEvents;
    std::unique_ptr<GridPresenter> m_slqEvents;
    bool m_shownInverted = false;
};

}  // namespace zem::gui
