/*
 * Builds the page of two grids and passes their key, selection and mouse events to one shared
 * LatticeEditor. Two small presenters translate the general grid events into the editor's separate
 * methods for each grid. Construction has a fixed order: the grids, the editor working on them,
 * then the presenters that refer to the editor. The page itself only keeps the label and the cell
 * colours in step with the workbench's inverted flag, checked on each redrawEditor().
 */
#include "gui/pages/lattices_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdlib>

#include "core/app/workbench.h"

namespace zem::gui {

namespace {

// Forwards the events of Slq to the presenter.
class SlqEvents : public GridPresenter {
public:
    // Keeps a reference only, so the editor must outlive the presenter.
    explicit SlqEvents(LatticeEditor& ed) : m_ed(ed) {}
    bool keyPress(GridKey& key) override
    {
        if (key.ch == 0 || key.ctrl || key.alt)
            return false;  // navigation and short-cuts stay with the grid and the menu
        return m_ed.slqKeyPress(key.ch) == KeyResult::Consumed;
    }
    bool selectCell(int, int) override
    {
        // The cell's position is dropped, as the editor's method takes none.
        m_ed.slqSelectCell();
        return true;
    }
    void mouseMove(int, int, int x, int y) override { m_ed.slqMouseMove(x, y); }

private:
    LatticeEditor& m_ed;
};

class SldimEvents : public GridPresenter {
public:
    explicit SldimEvents(LatticeEditor& ed) : m_ed(ed) {}
    bool keyPress(GridKey& key) override
    {
        // The same rule as for Slq: only plain characters go to the editor, anything else is
        // reported as not handled.
        if (key.ch == 0 || key.ctrl || key.alt)
            return false;
        return m_ed.sldimKeyPress(key.ch) == KeyResult::Consumed;
    }
    bool selectCell(int, int) override
    {
        m_ed.sldimSelectCell();
        return true;
    }
    void mouseMove(int, int, int x, int y) override { m_ed.sldimMouseMove(x, y); }

private:
    LatticeEditor& m_ed;
};

// Sum of the differences in red, green and blue: 0 for equal colours, 765 between black and white.
int colourDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// True for the widget itself or any descendant, such as a cell editor open in a grid.
// isAncestorOf() does not count the widget itself, hence the separate comparison.
bool inside(const QWidget* w, const QWidget* focus)
{
    return focus && (focus == w || w->isAncestorOf(focus));
}

}  // namespace

QColor invertedCellBackground(const QPalette& normal)
{
    const QColor base = normal.color(QPalette::Active, QPalette::Base);
    const QColor tint = normal.color(QPalette::Active, QPalette::Highlight);
    const qreal w = 0.35;
    // 65 % base and 35 % highlight. White with a highlight of (0, 120, 215) gives about (166, 208,
    // 241), a distance of about 150 from white, so neither fallback below is used.
    QColor mixed =
        QColor::fromRgbF(base.redF() * (1 - w) + tint.redF() * w, base.greenF() * (1 - w) + tint.greenF() * w,
                         base.blueF() * (1 - w) + tint.blueF() * w);
    // A style whose highlight lies close to its base: shade the base instead.
    if (colourDistance(mixed, base) < 60)
        mixed = base.lightness() > 127 ? base.darker(135) : base.lighter(180);
    // Scaling the brightness cannot move a black base, as lighter() leaves black black; a fixed
    // grey is the last resort.
    if (colourDistance(mixed, base) < 60)
        mixed = base.lightness() > 127 ? QColor(Qt::darkGray) : QColor(Qt::lightGray);
    return mixed;
}

LatticesPageWidget::LatticesPageWidget(PageContext& ctx) : m_wb(ctx.wb)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    m_sldim = new GridWidget(this);
    m_sldim->setObjectName(QStringLiteral("Sldim"));
    layout->addWidget(m_sldim);

    auto* right = new QVBoxLayout;
    m_label = new QLabel(QStringLiteral("quantities"), this);
    m_label->setObjectName(QStringLiteral("Label_quantities"));
    right->addWidget(m_label);
    m_slq = new GridWidget(this);
    m_slq->setObjectName(QStringLiteral("Slq"));
    right->addWidget(m_slq, 1);
    layout->addLayout(right, 1);

    m_editor = std::make_unique<LatticeEditor>(m_wb, *m_sldim, *m_slq);
    m_sldim->setDefaultColWidth(64);
    // Two default columns of 64 and 32 more, 160 in all.
    m_sldim->setFixedWidth(2 * 64 + 32);
    m_sldimEvents = std::make_unique<SldimEvents>(*m_editor);
    m_slqEvents = std::make_unique<SlqEvents>(*m_editor);
    m_sldim->setPresenter(m_sldimEvents.get());
    m_slq->setPresenter(m_slqEvents.get());
    m_sldim->setCurrent(1, 2);
    m_slq->setCurrent(1, 1);

    // The signal covers the whole application, so both ends are tested: slqEnter() runs only when
    // the focus comes from outside Slq, not when it moves between the grid and its own children.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (inside(m_slq, now) && !inside(m_slq, old))
            m_editor->slqEnter();
    });
    m_editor->redrawGrids();
}

LatticesPageWidget::~LatticesPageWidget()
{
    // The presenters are members and die before the child grids, which the QWidget base deletes
    // later; the grids must not keep pointers to them.
    m_sldim->setPresenter(nullptr);
    m_slq->setPresenter(nullptr);
}

void LatticesPageWidget::showInvertedMark()
{
    // Starts as false, matching the plain label set by the constructor. The palettes are touched
    // only on a change, so the tint is mixed from the normal colours and not from an already
    // tinted base.
    if (m_wb.inverted == m_shownInverted)
        return;
    m_shownInverted = m_wb.inverted;
    if (m_wb.inverted) {
        m_label->setText(QStringLiteral("   nonzero quantities inverted   "));
        m_label->setAutoFillBackground(true);
        QPalette p = m_label->palette();
        p.setColor(QPalette::Window, Qt::black);
        p.setColor(QPalette::WindowText, Qt::white);
        m_label->setPalette(p);
        QPalette g = m_slq->palette();
        g.setColor(QPalette::Base, invertedCellBackground(g));
        m_slq->setPalette(g);
    } else {
        m_label->setText(QStringLiteral("quantities"));
        m_label->setAutoFillBackground(false);
        // A default palette removes the overrides, so label and grid take their inherited colours
        // again.
        m_label->setPalette(QPalette());
        m_slq->setPalette(QPalette());
    }
}

void LatticesPageWidget::redrawEditor()
{
    showInvertedMark();
    m_editor->redrawGrids();
}

void LatticesPageWidget::refresh()
{
    // The view refresh has redrawn the editor already.
}

void LatticesPageWidget::shown()
{
    // The layouts size both grids to the page.
    m_editor->pageShow();
}

void LatticesPageWidget::applyGridLayout(const GridLayout& layout)
{
    m_slq->setSize(layout.slqColCount, layout.slqRowCount);
    m_slq->setDefaultColWidth(layout.slqDefaultColWidth);
    m_editor->redrawGrids();
}

// The page is made without a parent; the caller has to give it one or delete it.
Page* makeLatticesPage(PageContext& ctx)
{
    return new LatticesPageWidget(ctx);
}

}  // namespace zem::gui
