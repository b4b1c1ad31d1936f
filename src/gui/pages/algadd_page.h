#pragma once
// The Algadd page: the grid SlAlgadd with table aanr and, on a right-click,
// the " Algadd Table Menu " beside it.

#include <QString>

#include <map>
#include <memory>

#include "core/views/algadd_page.h"
#include "gui/grid_widget.h"
#include "gui/pages/pages.h"

class QGroupBox;
class QPushButton;

namespace zem::gui {

class AlgaddPageWidget : public Page, private AlgaddPageView, private GridPresenter {
    Q_OBJECT
public:
    explicit AlgaddPageWidget(PageContext& ctx);
    ~AlgaddPageWidget() override;

    void refresh() override;
    void shown() override;
    void applyGridLayout(const GridLayout& layout) override;

    AlgaddPagePresenter& presenter() { return *m_presenter; }
    GridWidget* slAlgadd() const { return m_grid; }
    QGroupBox* menuBox() const { return m_menu; }
    // The menu's buttons by name ("Button_aat_CopyTable", ...).
    QPushButton* button(const QString& name) const;

private:
    // AlgaddPageView
    void setTableMenuVisible(bool visible) override;
    void setTableMenuCaption(const std::string& caption) override;
    void setSelectButtonCaption(const std::string& caption) override;
    void focusGrid() override;

    // GridPresenter of SlAlgadd
    bool keyPress(GridKey& key) override;
    bool selectCell(int col, int row) override;
    void mouseMove(int col, int row, int x, int y) override;
    void rightClick(int col, int row, int globalX, int globalY) override;

    GridWidget* m_grid = nullptr;
    QGroupBox* m_menu = nullptr;
    std::map<QString, QPushButton*> m_buttons;
    std::unique_ptr<AlgaddPagePresenter> m_presenter;
};

}  // namespace zem::gui
