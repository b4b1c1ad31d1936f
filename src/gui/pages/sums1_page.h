#pragma once
// The Sums1 page: the range table Slds1 on the left; on the right the
// result grid Slsums1 or, in its place, the Modify Range Menu.

#include <QString>

#include <map>
#include <memory>

#include "core/views/sums1_presenter.h"
#include "gui/grid_widget.h"
#include "gui/pages/pages.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace zem::gui {

class SumsResultGrid;

class Sums1PageWidget : public Page, private Sums1PageView, private GridPresenter {
    Q_OBJECT
public:
    explicit Sums1PageWidget(PageContext& ctx);
    ~Sums1PageWidget() override;

    void refresh() override;
    void shown() override;
    void applyGridLayout(const GridLayout& layout) override;

    // The "S1:" item of the menu bar.
    void chooseTable();

    Sums1Presenter& presenter() { return *m_presenter; }
    GridWidget* slds1() const { return m_slds1; }
    SumsResultGrid* slsums1() const { return m_slsums1; }
    QGroupBox* menuBox() const { return m_menu; }
    QLabel* menuLabel() const { return m_label; }
    QCheckBox* range1IsDest() const { return m_cb1; }
    QCheckBox* range2IsDest() const { return m_cb2; }
    // The menu's buttons by handler name ("Button_RangePM", ...).
    QPushButton* button(const QString& name) const;

private:
    // Sums1PageView
    void setMenuVisible(bool visible) override;
    void setResultsVisible(bool visible) override;
    void setMenuLabel(const std::string& text) override;
    void setCloseVisible(bool visible) override;
    void setChooseCaption(const std::string& text) override;
    void setTableHint(const std::string& text) override;
    void setTableHintShown(bool shown) override;
    void focusTable() override;

    // GridPresenter of Slds1
    bool keyPress(GridKey& key) override;
    bool selectCell(int col, int row) override;
    void mouseMove(int col, int row, int x, int y) override;
    void rightClick(int col, int row, int globalX, int globalY) override;
    void doubleClick(int col, int row) override;

    PageContext& m_ctx;
    GridWidget* m_slds1 = nullptr;
    SumsResultGrid* m_slsums1 = nullptr;
    QGroupBox* m_menu = nullptr;
    QLabel* m_label = nullptr;
    QCheckBox* m_cb1 = nullptr;
    QCheckBox* m_cb2 = nullptr;
    std::map<QString, QPushButton*> m_buttons;
    QString m_hint;
    std::unique_ptr<Sums1Presenter> m_presenter;
};

// The "S1:" menu-bar item: the choose-table dialog of the Sums1 page.
void Sums1MenuBarClick(TF1& window);

}  // namespace zem::gui
