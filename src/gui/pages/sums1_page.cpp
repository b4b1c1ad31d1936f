/*
 * Builds the range table, the result grid and the range menu, and ties them to one Sums1Presenter.
 * Clicks, check box changes and the grid events of the range table go to the presenter; it answers
 * through the view methods, which show, hide or relabel widgets. The presenter gets references to
 * both grids and to the page, so the widgets are made before it and the grid events are attached
 * after it.
 */
#include "gui/pages/sums1_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/workbench.h"
#include "gui/main_window.h"
#include "gui/pages/sums_result_grid.h"
#include "gui/qt_text.h"

namespace zem::gui {

namespace {

struct ButtonDef {
    const char* name;
    const char* caption;
    // A pointer to a member function, so one loop can connect all the buttons without a slot for
    // each.
    void (Sums1Presenter::*handler)();
};

// The order here is the order on screen, two buttons to a row. The names double as lookup keys:
// setCloseVisible and setChooseCaption find their buttons by them, so a renamed entry must be
// renamed there too.
const ButtonDef kButtons[] = {
    {"Button_RangePM", "Set full Range  (-...+)", &Sums1Presenter::rangePM},
    {"Button_RangeMinZero", "Set Min to 0", &Sums1Presenter::rangeMinZero},
    {"Button_RangeMaxZero", "Set Max to 0", &Sums1Presenter::rangeMaxZero},
    {"Button_RangeCopyLkOffsetToMin", "Copy Lattice Offset to Min", &Sums1Presenter::rangeCopyLkOffsetToMin},
    {"Button_RangeCopyLkOffsetToMax", "Copy Lattice Offset to Max", &Sums1Presenter::rangeCopyLkOffsetToMax},
    {"Button_RangeCopyMinToMax", "Copy Min to Max", &Sums1Presenter::rangeCopyMinToMax},
    {"Button_RangeCopyMaxToMin", "Copy Max to Min", &Sums1Presenter::rangeCopyMaxToMin},
    {"Button_RangeExchange", "Exchange Ranges", &Sums1Presenter::rangeExchange},
    {"Button_RangeTableToDefault", "Set Table to Default", &Sums1Presenter::rangeTableToDefault},
    {"Button_RangeChooseTableNum", "Change Table Number ", &Sums1Presenter::rangeChooseTableNum},
    {"Button_RangeCopyTable", "Copy Table", &Sums1Presenter::rangeCopyTable},
    {"Button_RangeModifyClose", "Close", &Sums1Presenter::rangeModifyClose},
};

}  // namespace

Sums1PageWidget::Sums1PageWidget(PageContext& ctx) : m_ctx(ctx)
{
    m_slds1 = new GridWidget(this);
    m_slds1->setObjectName(QStringLiteral("Slds1"));
    m_slsums1 = new SumsResultGrid(this);
    m_slsums1->setObjectName(QStringLiteral("Slsums1"));

    m_menu = new QGroupBox(QStringLiteral(" Modify Range Menu "), this);
    m_menu->setObjectName(QStringLiteral("GroupBox_Modify_Range"));
    auto* menuLayout = new QGridLayout(m_menu);
    m_cb1 = new QCheckBox(QStringLiteral("Destination = Range 1"), m_menu);
    m_cb1->setObjectName(QStringLiteral("CB_Range1IsDest"));
    m_cb2 = new QCheckBox(QStringLiteral("Destination = Range 2"), m_menu);
    m_cb2->setObjectName(QStringLiteral("CB_Range2IsDest"));
    menuLayout->addWidget(m_cb1, 0, 0);
    menuLayout->addWidget(m_cb2, 0, 1);
    int i = 0;
    for (const ButtonDef& def : kButtons) {
        auto* b = new QPushButton(QString::fromUtf8(def.caption), m_menu);
        b->setObjectName(QString::fromLatin1(def.name));
        b->setAutoDefault(false);
        // Row 0 holds the check boxes. Entry 3, for example, goes to row 2, column 1.
        menuLayout->addWidget(b, 1 + i / 2, i % 2);
        m_buttons[b->objectName()] = b;
        auto handler = def.handler;
        // The lambda copies the member pointer but reads m_presenter only at the click, so the
        // connection can be made before the presenter exists.
        connect(b, &QPushButton::clicked, this, [this, handler] { (m_presenter.get()->*handler)(); });
        ++i;
    }
    m_label = new QLabel(m_menu);
    m_label->setObjectName(QStringLiteral("Label_behind_Slsums1"));
    // After twelve buttons i is 12: the last pair is in row 6, the label in row 8, and row 9 takes
    // the spare height, which keeps the buttons together at the top.
    menuLayout->addWidget(m_label, 2 + i / 2, 0, 1, 2);
    menuLayout->setRowStretch(3 + i / 2, 1);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_menu);
    right->addWidget(m_slsums1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_slds1);
    layout->addLayout(right, 1);

    // The cast is done here because Sums1PageView is a private base: make_unique could not convert
    // the page itself.
    m_presenter = std::make_unique<Sums1Presenter>(ctx.wb, *m_slds1, *m_slsums1, static_cast<Sums1PageView&>(*this));
    m_presenter->setup();
    m_slds1->setDefaultRowHeight(20);
    m_slsums1->setDefaultRowHeight(20);
    m_slds1->setDefaultColWidth(64);
    m_slds1->setColWidth(0, 96);
    // A narrow band, 380 to 400 pixels, so extra window width goes to the right-hand side.
    m_slds1->setMinimumWidth(5 * 64 + 60);
    m_slds1->setMaximumWidth(5 * 64 + 80);
    // Attached only now, because the grid event methods use m_presenter without a null test.
    m_slds1->setPresenter(this);
    // The boxes take their first state before toggled is connected, so this does not write back to
    // the presenter.
    m_cb1->setChecked(m_presenter->range1IsDest());
    m_cb2->setChecked(m_presenter->range2IsDest());
    connect(m_cb1, &QCheckBox::toggled, this, [this](bool on) { m_presenter->setRange1IsDest(on); });
    connect(m_cb2, &QCheckBox::toggled, this, [this](bool on) { m_presenter->setRange2IsDest(on); });
}

Sums1PageWidget::~Sums1PageWidget()
{
    // The grid is a child widget and is deleted by the QWidget base, after m_presenter is gone.
    // Detaching first keeps late grid events from reaching a half-destroyed page.
    m_slds1->setPresenter(nullptr);
}

QPushButton* Sums1PageWidget::button(const QString& name) const
{
    // An unknown name gives null, not an exception; callers test for it.
    auto it = m_buttons.find(name);
    return it == m_buttons.end() ? nullptr : it->second;
}

void Sums1PageWidget::refresh()
{
    m_presenter->pageRefresh();
}

void Sums1PageWidget::shown()
{
    m_presenter->pageShow();
}

void Sums1PageWidget::applyGridLayout(const GridLayout& layout)
{
    // Only the result grid follows the layout; the range table keeps the widths set in the
    // constructor.
    m_slsums1->setDefaultColWidth(layout.sumsDefaultColWidth);
}

void Sums1PageWidget::chooseTable()
{
    m_presenter->chooseTable();
}

void Sums1PageWidget::setMenuVisible(bool visible)
{
    m_menu->setVisible(visible);
}

void Sums1PageWidget::setResultsVisible(bool visible)
{
    m_slsums1->setVisible(visible);
}

void Sums1PageWidget::setMenuLabel(const std::string& text)
{
    m_label->setText(qs(text));
}

void Sums1PageWidget::setCloseVisible(bool visible)
{
    if (QPushButton* b = button(QStringLiteral("Button_RangeModifyClose")))
        b->setVisible(visible);
}

void Sums1PageWidget::setChooseCaption(const std::string& text)
{
    if (QPushButton* b = button(QStringLiteral("Button_RangeChooseTableNum")))
        b->setText(qs(text));
}

void Sums1PageWidget::setTableHint(const std::string& text)
{
    // Only stored here. The tool tip takes the text at the next setTableHintShown(true), so set
    // the text first.
    m_hint = qs(text);
}

void Sums1PageWidget::setTableHintShown(bool shown)
{
    // An empty tool tip text switches the tip off, while m_hint stays for the next time.
    m_slds1->setToolTip(shown ? m_hint : QString());
}

void Sums1PageWidget::focusTable()
{
    m_slds1->setFocus();
    // As after a move to a cell: what is typed next replaces the cell's text.
    if (QLineEdit* e = m_slds1->editor()) {
        e->setFocus();
        e->selectAll();
    }
}

bool Sums1PageWidget::keyPress(GridKey& key)
{
    if (key.ctrl || key.alt || key.ch == 0)
        return false;  // arrows, page keys and short-cuts keep their usual meaning
    // The cast hands over a value from 0 to 255, never a negative one. True reports the key as
    // used up.
    return m_presenter->keyPress(static_cast<unsigned char>(key.ch)) == KeyResult::Consumed;
}

bool Sums1PageWidget::selectCell(int, int)
{
    // The presenter hears that the cell changed but not which one, and its reaction does not alter
    // the answer.
    m_presenter->selectCell();
    return true;
}

void Sums1PageWidget::mouseMove(int, int, int x, int y)
{
    m_presenter->mouseMove(x, y);
}

void Sums1PageWidget::rightClick(int, int, int, int)
{
    m_presenter->rightMouseDown();
}

void Sums1PageWidget::doubleClick(int, int)
{
    m_presenter->dblClick();
}

Page* makeSums1Page(PageContext& ctx)
{
    // Made without a parent, so the receiver has to take ownership or put it into a parent widget.
    return new Sums1PageWidget(ctx);
}

void Sums1MenuBarClick(TF1& window)
{
    // The cast gives null when the page is absent or of another type; the click then does nothing.
    if (auto* page = dynamic_cast<Sums1PageWidget*>(window.page(PageSums1)))
        page->chooseTable();
}

}  // namespace zem::gui
