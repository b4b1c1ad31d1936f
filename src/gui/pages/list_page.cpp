/*
 * Shows the list in a read-only grid and turns keys into movements of a ListView. SllistEvents
 * passes the arrow keys, the page keys and right clicks to the view, which works on the grid. The
 * page measures how many whole rows fit and tells the view before each redraw.
 */
#include "gui/pages/list_page.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "core/app/workbench.h"
#include "gui/pages/sl_drawcell.h"

namespace zem::gui {

namespace {

class SllistEvents : public GridPresenter {
public:
    explicit SllistEvents(ListView& list) : m_list(list) {}
    bool keyPress(GridKey& key) override
    {
        switch (key.key) {
        case Qt::Key_Up: m_list.keyDown(ListKey::Up); return true;
        case Qt::Key_Down: m_list.keyDown(ListKey::Down); return true;
        case Qt::Key_PageUp: m_list.keyDown(key.ctrl ? ListKey::CtrlPageUp : ListKey::PageUp); return true;
        case Qt::Key_PageDown: m_list.keyDown(key.ctrl ? ListKey::CtrlPageDown : ListKey::PageDown); return true;
        // Other keys are reported as not handled.
        default: return false;
        }
    }
    void rightClick(int, int, int, int) override { m_list.rightClick(); }

private:
    ListView& m_list;
};

}  // namespace

ListPageWidget::ListPageWidget(PageContext& ctx)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_grid = new GridWidget(this);
    m_grid->setObjectName(QStringLiteral("Sllist"));
    m_grid->setEditable(false);
    // With false, selected cells get no highlight fill; the focused cell still has its dotted
    // frame. The grid is the delegate's parent and deletes it.
    m_grid->setItemDelegate(new SlDrawcellDelegate(m_grid, false));
    // The window scrolls through the store by key, not the grid by rows.
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_grid);
    m_list = std::make_unique<ListView>(ctx.wb, *m_grid);
    m_grid->setDefaultColWidth(64);
    m_grid->setColWidth(1, 160);
    m_events = std::make_unique<SllistEvents>(*m_list);
    m_grid->setPresenter(m_events.get());
}

ListPageWidget::~ListPageWidget()
{
    // The presenter dies with the members, before the child grid does, so the grid has to let go
    // of it here.
    m_grid->setPresenter(nullptr);
}

// Whole rows only: a viewport 310 high with rows of 24 gives 12. The lower limits of 1 prevent a
// division by zero and a count of no rows while the grid is still very small.
int ListPageWidget::fullyVisibleRows() const
{
    const int h = std::max(1, m_grid->verticalHeader()->defaultSectionSize());
    return std::max(1, m_grid->viewport()->height() / h);
}

void ListPageWidget::refresh()
{
    m_list->setVisibleRows(fullyVisibleRows());
    m_list->redraw(true);
}

void ListPageWidget::shown()
{
    refresh();
    // Without the focus the grid would not get the keys that move the list.
    m_grid->setFocus();
}

void ListPageWidget::resizeEvent(QResizeEvent* event)
{
    Page::resizeEvent(event);
    m_list->setVisibleRows(fullyVisibleRows());
    m_list->redraw(false);
}

Page* makeListPage(PageContext& ctx)
{
    return new ListPageWidget(ctx);
}

}  // namespace zem::gui
