/*
 * Shows the Sums2 results in a grid, with a status label above it that starts hidden. The page
 * holds no results itself: refresh and shown both ask the Sums2Presenter to refresh, and the
 * presenter uses the view methods to set the text and to show or hide either widget.
 */
#include "gui/pages/sums2_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "gui/pages/sums_result_grid.h"

namespace zem::gui {

Sums2PageWidget::Sums2PageWidget(PageContext& ctx)
{
    m_grid = new SumsResultGrid(this);
    m_grid->setObjectName(QStringLiteral("Slsums2"));
    m_grid->setDefaultRowHeight(20);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label_behind_Slsums2"));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_grid, 1);
    // Made last, since it gets a reference to the grid and its view calls use the label.
    m_presenter = std::make_unique<Sums2Presenter>(ctx.wb, *m_grid, static_cast<Sums2PageView&>(*this));
}

Sums2PageWidget::~Sums2PageWidget() = default;

void Sums2PageWidget::refresh()
{
    m_presenter->refresh();
}

void Sums2PageWidget::shown()
{
    m_presenter->refresh();
}

void Sums2PageWidget::applyGridLayout(const GridLayout& layout)
{
    // One width for all columns, taken from the same layout field as on the Sums1 page.
    m_grid->setDefaultColWidth(layout.sumsDefaultColWidth);
}

void Sums2PageWidget::setGridVisible(bool visible)
{
    m_grid->setVisible(visible);
}

void Sums2PageWidget::setStatus(const std::string& text)
{
    m_label->setText(QString::fromStdString(text));
}

void Sums2PageWidget::setStatusVisible(bool visible)
{
    m_label->setVisible(visible);
}

Page* makeSums2Page(PageContext& ctx)
{
    return new Sums2PageWidget(ctx);
}

}  // namespace zem::gui
