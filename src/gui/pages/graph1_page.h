/*
 * Declares a page whose refresh, display and window resize each lead to a full recalculation,
 * while its click handlers draw on the block already held.
 */
#pragma once
// The Graph1 page: ten check boxes choosing the curves of both ranges, the
// labels around them and the picture Gimage1 (or its status label).

#include <QLabel>

#include <array>

#include "core/graphs/graph1.h"
#include "gui/pages/graph_image_view.h"
#include "gui/pages/pages.h"

class QCheckBox;

namespace zem::gui {

class Graph1PageWidget : public Page {
    Q_OBJECT
public:
    explicit Graph1PageWidget(PageContext& ctx);

    void refresh() override { redraw(true); }
    void shown() override { redraw(true); }
    GraphImageView* savablePicture() override { return image(); }
    void windowResized() override { redraw(true); }

    QCheckBox* checkBox(int r, int curve) const { return m_cb[r][curve]; }
    GraphArea* area() const { return m_area; }
    GraphImageView* image() const { return m_area->view(); }
    QLabel* label(const char* name) const;
    ClickLabel* oplotLabel() const { return m_oplot; }
    const G1Par& block() const { return m_g; }

private:
    void redraw(bool recalculate);
    void boxClicked(int r, int curve, bool on);
    void oplotClicked();
    void showLabels();
    void settle();

    Workbench& m_wb;
    // Result of the last computation; export and labels read it without computing again.
    G1Par m_g;
    std::array<std::array<QCheckBox*, G1CurveCount>, 2> m_cb{};
    QLabel* m_sr[2]{};
    QLabel* m_cnt[2]{};
    QLabel* m_x[2]{};
    QLabel* m_sep = nullptr;
    ClickLabel* m_oplot = nullptr;
    GraphArea* m_area = nullptr;
    // True while a core drawing call runs; redraw() and the click handlers then return at once.
    bool m_busy = false;
    // Starts as an invalid QSize (-1 by -1), so it differs from a real area size until something
    // is drawn.
    QSize m_drawnFor;
};

}  // namespace zem::gui
