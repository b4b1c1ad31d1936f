#pragma once
// The List page: the read-only grid Sllist over the store, in key order.

#include <memory>

#include "core/views/list_view.h"
#include "gui/grid_widget.h"
#include "gui/pages/pages.h"

namespace zem::gui {

class ListPageWidget : public Page {
    Q_OBJECT
public:
    explicit ListPageWidget(PageContext& ctx);
    ~ListPageWidget() override;

    void refresh() override;
    void shown() override;

    GridWidget* grid() const { return m_grid; }
    ListView& list() { return *m_list; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int fullyVisibleRows() const;

    GridWidget* m_grid = nullptr;
    std::unique_ptr<ListView> m_list;
    std::unique_ptr<GridPresenter> m_events;
};

}  // namespace zem::gui
