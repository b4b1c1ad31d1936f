/*
 * Shows the configuration parameters in a grid and passes typed characters, cell changes, mouse
 * moves and the exit event to a presenter, which also refills the grid whenever the page is shown
 * or refreshed.
 */
#include "gui/pages/config_page.h"

#include <QVBoxLayout>

#include "core/app/workbench.h"

namespace zem::gui {

ConfigPage::ConfigPage(Workbench& wb) : m_wb(wb)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new GridWidget(this);
    m_grid->setObjectName(QStringLiteral("Slconfig"));
    m_grid->setDefaultRowHeight(20);
    layout->addWidget(m_grid);
    m_presenter = std::make_unique<ConfigGridPresenter>(m_wb, *m_grid);
    m_presenter->setup();
    // Comes last because the callbacks use m_presenter without a null check.
    m_grid->setPresenter(this);
}

void ConfigPage::shown()
{
    m_presenter->fill();
}

void ConfigPage::refresh()
{
    m_presenter->fill();
}

bool ConfigPage::keyPress(GridKey& key)
{
    // Only typed characters are key presses here; arrows and the like move.
    if (key.ch == 0)
        return false;
    // A key the presenter does not consume yields false, like the keys filtered out above.
    return m_presenter->keyPress(static_cast<unsigned char>(key.ch)) == KeyResult::Consumed;
}

bool ConfigPage::selectCell(int, int)
{
    m_presenter->selectCell();
    return true;
}

void ConfigPage::mouseMove(int, int, int x, int y)
{
    m_presenter->mouseMove(x, y);
}

void ConfigPage::exit()
{
    m_presenter->exit();
}

Page* makeConfigPage(PageContext& ctx)
{
    return new ConfigPage(ctx.wb);
}

}  // namespace zem::gui
