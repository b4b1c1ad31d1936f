#pragma once
// The Config page: the grid Slconfig of all parameters, driven by the
// Config-grid presenter of the core.

#include <memory>

#include "core/views/config_grid.h"
#include "gui/grid_widget.h"
#include "gui/pages/pages.h"

namespace zem::gui {

class ConfigPage : public Page, private GridPresenter {
    Q_OBJECT
public:
    explicit ConfigPage(Workbench& wb);

    GridWidget* grid() const { return m_grid; }

    // Showing the page fills the grid from the registry.
    void shown() override;
    // Parameters applied while the page is in front: the grid shows them,
    // so a later take-over never writes an old value back.
    void refresh() override;

private:
    bool keyPress(GridKey& key) override;
    bool selectCell(int col, int row) override;
    void mouseMove(int col, int row, int x, int y) override;
    void exit() override;

    Workbench& m_wb;
    GridWidget* m_grid = nullptr;
    std::unique_ptr<ConfigGridPresenter> m_presenter;
};

}  // namespace zem::gui
