/*
 * Pairs an editable grid with a column of buttons that starts hidden, and leaves the work on both
 * to a presenter. Keys, cell changes, mouse moves and right clicks come from the grid through
 * GridPresenter and are handed on; button clicks call presenter methods directly. The presenter
 * answers through AlgaddPageView, by which it shows the button box, changes captions and moves the
 * focus. The widgets must exist before the presenter is made, and the grid is told of this page
 * only after the presenter is set up.
 */
#include "gui/pages/algadd_page.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/workbench.h"
#include "gui/qt_text.h"

namespace zem::gui {

namespace {

// The handler is a pointer to a presenter method, so one loop can create and connect the whole
// column.
struct ButtonDef {
    const char* name;
    const char* caption;
    void (AlgaddPagePresenter::*handler)();
};

// The order here is the order on the page, top to bottom. The name becomes the object name and the
// key for button(); setSelectButtonCaption() looks up "Button_aat_SelectP", so renaming that entry
// alone would stop its caption from changing.
const ButtonDef kButtons[] = {
    {"Button_aat_CopyTable", "Copy Table", &AlgaddPagePresenter::copyTable},
    {"Button_aat_InsertTable", "Insert Table", &AlgaddPagePresenter::insertTable},
    {"Button_aat_EraseTable", "Erase Table", &AlgaddPagePresenter::eraseTable},
    {"Button_aat_RemoveTable", "Remove Table", &AlgaddPagePresenter::removeTable},
    {"Button_aat_RenumberTables", "Renumber Tables", &AlgaddPagePresenter::renumberTables},
    {"Button_aat_ChooseTableNumber", "Choose new Table Number ", &AlgaddPagePresenter::chooseTableNumber},
    {"Button_aat_MultiplyAllNotUnit", "Multiply all |p|!=1", &AlgaddPagePresenter::multiplyAllNotUnit},
    {"Button_aat_MultiplyAll", "Multiply all p", &AlgaddPagePresenter::multiplyAll},
    {"Button_aat_CopyEntry", "Copy Entry", &AlgaddPagePresenter::copyEntry},
    {"Button_aat_InsertEntry", "Insert Entry", &AlgaddPagePresenter::insertEntry},
    {"Button_aat_EraseEntry", "Erase Entry", &AlgaddPagePresenter::eraseEntry},
    {"Button_aat_RemoveEntry", "Remove Entry", &AlgaddPagePresenter::removeEntry},
    {"Button_aat_RenumberEntries", "Renumber Entries", &AlgaddPagePresenter::renumberEntries},
    {"Button_aat_SelectP", "Select p", &AlgaddPagePresenter::selectP},
    {"Button_aat_MultiplySelected", "Multiply selected p", &AlgaddPagePresenter::multiplySelected},
    {"Button_aat_SetSelected", "Set selected p", &AlgaddPagePresenter::setSelected},
    {"Button_aat_Close", "Close", &AlgaddPagePresenter::close},
};

}  // namespace

AlgaddPageWidget::AlgaddPageWidget(PageContext& ctx)
{
    m_grid = new GridWidget(this);
    m_grid->setObjectName(QStringLiteral("SlAlgadd"));

    m_menu = new QGroupBox(QStringLiteral(" Algadd Table Menu "), this);
    m_menu->setObjectName(QStringLiteral("GroupBox_Algadd_Table_Menu"));
    auto* menuLayout = new QVBoxLayout(m_menu);
    for (const ButtonDef& def : kButtons) {
        auto* b = new QPushButton(QString::fromUtf8(def.caption), m_menu);
        b->setObjectName(QString::fromLatin1(def.name));
        // An auto-default button inside a dialog could be pressed by Enter typed elsewhere.
        b->setAutoDefault(false);
        menuLayout->addWidget(b);
        m_buttons[b->objectName()] = b;
        auto handler = def.handler;
        // m_presenter is still null while this loop runs; the lambda reads it only when a button
        // is clicked.
        connect(b, &QPushButton::clicked, this, [this, handler] { (m_presenter.get()->*handler)(); });
    }
    menuLayout->addStretch(1);
    m_menu->setVisible(false);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_menu);

    // The view interface is a private base, so this conversion has to be written here, inside the
    // class; make_unique could not do it.
    m_presenter = std::make_unique<AlgaddPagePresenter>(ctx.wb, *m_grid, static_cast<AlgaddPageView&>(*this));
    m_presenter->setup();
    m_grid->setEditable(true);
    m_grid->setPresenter(this);
    m_presenter->fill();
    // Replaces the caption from kButtons, which served only until the presenter could be asked.
    setSelectButtonCaption(m_presenter->selectButtonCaption());
}

AlgaddPageWidget::~AlgaddPageWidget()
{
    // The grid is a child widget and is deleted by the QWidget base destructor, after m_presenter
    // and the rest of this class are gone. Detaching it first keeps it from calling back into a
    // destroyed page.
    m_grid->setPresenter(nullptr);
}

QPushButton* AlgaddPageWidget::button(const QString& name) const
{
    // find() leaves the map as it is for an unknown name, where operator[] would add a null entry.
    auto it = m_buttons.find(name);
    return it == m_buttons.end() ? nullptr : it->second;
}

void AlgaddPageWidget::refresh()
{
    m_presenter->fill();
}

void AlgaddPageWidget::shown()
{
    m_presenter->onShow();
}

void AlgaddPageWidget::applyGridLayout(const GridLayout& layout)
{
    m_grid->setDefaultColWidth(layout.algaddDefaultColWidth);
}

void AlgaddPageWidget::setTableMenuVisible(bool visible)
{
    // A button that hides the menu with itself would leave the focus on the
    // tab bar, where typed keys switch pages; the grid takes it back.
    const bool hadFocus = !visible && m_menu->isAncestorOf(QApplication::focusWidget());
    // The focus was examined before this line because Qt moves it on as soon as the focused widget
    // is hidden.
    m_menu->setVisible(visible);
    if (hadFocus)
        focusGrid();
}

void AlgaddPageWidget::setTableMenuCaption(const std::string& caption)
{
    m_menu->setTitle(qs(caption));
}

void AlgaddPageWidget::setSelectButtonCaption(const std::string& caption)
{
    if (QPushButton* b = button(QStringLiteral("Button_aat_SelectP")))
        b->setText(qs(caption));
}

void AlgaddPageWidget::focusGrid()
{
    m_grid->setFocus();
    // As after a move to a cell: what is typed next replaces the cell's text.
    if (QLineEdit* e = m_grid->editor()) {
        e->setFocus();
        e->selectAll();
    }
}

bool AlgaddPageWidget::keyPress(GridKey& key)
{
    // Escape is tested before the filter below, which would drop it if it came without a
    // character.
    if (key.key == Qt::Key_Escape)
        return m_presenter->keyPress(AlgaddPagePresenter::KeyEsc) == KeyResult::Consumed;
    if (key.ctrl || key.alt || key.ch == 0)
        return false;  // arrows, page keys and short-cuts keep their usual meaning
    // The cast brings the code into 0 to 255: a character held as -28 goes on as 228.
    return m_presenter->keyPress(static_cast<unsigned char>(key.ch)) == KeyResult::Consumed;
}

bool AlgaddPageWidget::selectCell(int col, int row)
{
    // The presenter learns of the move but has no say in it; the result is true whatever it does.
    m_presenter->onSelectCell(col, row);
    return true;
}

void AlgaddPageWidget::mouseMove(int, int, int x, int y)
{
    m_presenter->onMouseMove(x, y);
}

void AlgaddPageWidget::rightClick(int, int, int, int)
{
    m_presenter->onRightMouseDown();
}

Page* makeAlgaddPage(PageContext& ctx)
{
    // The page is created without a parent widget, so the caller has to take ownership.
    return new AlgaddPageWidget(ctx);
}

}  // namespace zem::gui
