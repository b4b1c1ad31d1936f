#include "gui/pages/config_page.h"

#include <QVBoxLayout>

#include "core/app/workbench.h"
#include "core/views/config_grid.h"

namespace zem::gui {

ConfigPage::ConfigPage(Workbench& wb) : m_wb(wb)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new GridWidget(this);
    m_grid->setObjectName(QStringLiteral("Slconfig"));
    m_grid->setDefaultRowHeight(20);
    layout->addWidget(m_grid);
    SetupSlconfig(m_wb, *m_grid);
    m_grid->setPresenter(this);
}

void ConfigPage::shown()
{
    FillSlconfig(m_wb, *m_grid);
}

void ConfigPage::refresh()
{
    FillSlconfig(m_wb, *m_grid);
}

bool ConfigPage::keyPress(GridKey& key)
{
    // Only typed characters are key presses here; arrows and the like move.
    if (key.ch == 0)
        return false;
    return SlconfigKeyPress(m_wb, *m_grid, key.ch) == KeyResult::Consumed;
}

bool ConfigPage::selectCell(int, int)
{
    SlconfigSelectCell(m_wb, *m_grid);
    return true;
}

void ConfigPage::mouseMove(int, int, int x, int y)
{
    SlconfigMouseMove(m_wb, *m_grid, x, y);
}

void ConfigPage::exit()
{
    SlconfigExit(m_wb, *m_grid);
}

Page* makeConfigPage(PageContext& ctx)
{
    return new ConfigPage(ctx.wb);
}

}  // namespace zem::gui
