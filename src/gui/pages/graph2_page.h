#pragma once
// The Graph2 page: ten radio buttons choosing range and value, the colour
// map Gimage2 with its legend at the left, or the Graph2a curves with their
// list Slg2a.

#include <QLabel>

#include <array>
#include <memory>

#include "core/graphs/graph2.h"
#include "gui/grid_widget.h"
#include "gui/pages/graph_image_view.h"
#include "gui/pages/pages.h"

class QPushButton;
class QRadioButton;

namespace zem::gui {

class Graph2PageWidget : public Page, private GridPresenter {
    Q_OBJECT
public:
    explicit Graph2PageWidget(PageContext& ctx);

    void refresh() override { redraw(false); }
    void shown() override { redraw(false); }
    GraphImageView* savablePicture() override { return image(); }
    void windowResized() override { redraw(false); }

    QRadioButton* radio(int index) const { return m_rb[index]; }
    GraphArea* area() const { return m_area; }
    GraphImageView* image() const { return m_area->view(); }
    GraphImageView* distributionImage() const { return m_cld; }
    GridWidget* list() const { return m_list; }
    QPushButton* nyButton() const { return m_nyButton; }
    QLabel* label(const char* name) const;
    QLabel* legendLabel(int k) const { return m_legend[k]; }
    const G2Labels& labels() const { return m_labels; }

    // The Slg2a events (also reached by the mouse).
    void listClicked(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void redraw(bool fromRadioButton);
    void showLabels();
    void settle();
    // GridPresenter (Slg2a)
    void doubleClick(int col, int row) override;
    void rightClick(int col, int row, int globalX, int globalY) override;

    Workbench& m_wb;
    G2Labels m_labels;
    std::array<QRadioButton*, 10> m_rb{};
    QLabel* m_sr[2]{};
    QLabel* m_cnt = nullptr;
    QLabel* m_x = nullptr;
    QLabel* m_y = nullptr;
    QLabel* m_sep = nullptr;
    QPushButton* m_nyButton = nullptr;
    std::array<QLabel*, g2_legend_count> m_legend{};
    GraphImageView* m_cld = nullptr;
    QLabel* m_distribution = nullptr;
    GridWidget* m_list = nullptr;
    GraphArea* m_area = nullptr;
    bool m_busy = false;
    bool m_afterDoubleClick = false;
    QSize m_drawnFor;
};

}  // namespace zem::gui
