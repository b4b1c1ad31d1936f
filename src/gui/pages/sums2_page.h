/*
 * Declares a page that is both a tab page and the private view of its presenter, so outside code
 * cannot call the view methods through the page type.
 */
#pragma once
// The Sums2 page: one result column per lattice, or the status label.

#include <memory>

#include "core/views/sums2_presenter.h"
#include "gui/pages/pages.h"

class QLabel;

namespace zem::gui {

class SumsResultGrid;

class Sums2PageWidget : public Page, private Sums2PageView {
    Q_OBJECT
public:
    explicit Sums2PageWidget(PageContext& ctx);
    ~Sums2PageWidget() override;

    void refresh() override;
    void shown() override;
    void applyGridLayout(const GridLayout& layout) override;

    SumsResultGrid* slsums2() const { return m_grid; }
    QLabel* statusLabel() const { return m_label; }

private:
    void setGridVisible(bool visible) override;
    void setStatus(const std::string& text) override;
    void setStatusVisible(bool visible) override;

    SumsResultGrid* m_grid = nullptr;
    QLabel* m_label = nullptr;
    // Refers to the grid and to this page. As a member it is destroyed before the QWidget base
    // deletes the child widgets.
    std::unique_ptr<Sums2Presenter> m_presenter;
};

}  // namespace zem::gui
