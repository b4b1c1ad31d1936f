/*
 * Shows one quantity at a time as a picture, chosen by ten radio buttons, beside a left column
 * that holds a color legend or a list. Radio buttons, the ny button and list clicks first change
 * the workbench and then call redraw(), so the core's state decides what appears. redraw() lets
 * Graph2Refresh() fill the main canvas, the small canvas, the list and m_labels, and showLabels()
 * carries those labels to the widgets. m_busy blocks nested drawings, and m_drawnFor lets a resize
 * during a drawing be noticed and made good afterwards.
 */
#include "gui/pages/graph2_page.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app/graph2a_controls.h"
#include "core/app/workbench.h"
#include "core/config/parameter_keywords.h"
#include "core/graphs/annotation.h"
#include "core/views/memory_grid.h"
#include "gui/pages/sl_drawcell.h"
#include "gui/qt_text.h"

namespace zem::gui {

namespace {

// One flat index, 5 * row + column, serves the names, the captions, m_rb and the stored choice
// g2_rb: row 1, column 2 gives 7, which is "RB1qq".
const char* const rb_names[10] = {"RB0qre", "RB0qim", "RB0qq", "RB0qa", "RB0cntAt",
                                  "RB1qre", "RB1qim", "RB1qq", "RB1qa", "RB1cntAt"};

// Width of the whole left column; showLabels() also derives the list's column widths from it.
constexpr int legend_width = 74;
constexpr int cld_width = 40;
constexpr int cld_height = 80;

QLabel* namedLabel(const QString& name, QWidget* parent, int minWidth = 0)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    if (minWidth > 0)
        l->setMinimumWidth(minWidth);
    return l;
}

}  // namespace

Graph2PageWidget::Graph2PageWidget(PageContext& ctx) : m_wb(ctx.wb)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    auto* group = new QButtonGroup(this);
    // Both rows share one group, so a tick in the second row clears one in the first.
    group->setExclusive(true);
    for (int r = 0; r < 2; ++r) {
        auto* row = new QHBoxLayout;
        m_sr[r] = namedLabel(r == 0 ? QStringLiteral("Label_g2_SR1") : QStringLiteral("Label_g2_SR2"), this, 64);
        m_sr[r]->setText(r == 0 ? QStringLiteral("SR1:") : QStringLiteral("SR2:"));
        row->addWidget(m_sr[r]);
        for (int k = 0; k < 5; ++k) {
            const int index = 5 * r + k;
            auto* rb = new QRadioButton(QString::fromLatin1(g2_radio_caption[index]), this);
            rb->setObjectName(QString::fromLatin1(rb_names[index]));
            group->addButton(rb, index);
            connect(rb, &QRadioButton::clicked, this, [this, index] {
                if (m_busy)
                    return;
                // The choice is stored first because showLabels() sets the buttons from g2_rb and
                // would otherwise move the tick back.
                m_wb.graphs.g2_rb = index;
                redraw(true);
            });
            m_rb[index] = rb;
            row->addWidget(rb);
        }
        if (r == 0) {
            m_cnt = namedLabel(QStringLiteral("Label_g2_cnt"), this, 90);
            m_x = namedLabel(QStringLiteral("Label_g2_x"), this, 50);
            row->addWidget(m_cnt);
            row->addWidget(m_x);
        } else {
            m_sep = namedLabel(QStringLiteral("Label_g2_sep"), this, 24);
            m_y = namedLabel(QStringLiteral("Label_g2_y"), this, 50);
            row->addWidget(m_sep);
            row->addWidget(m_y);
        }
        if (r == 0) {
            m_nyButton = new QPushButton(QStringLiteral("set ny:0"), this);
            m_nyButton->setObjectName(QStringLiteral("Button_g2a_ny"));
            connect(m_nyButton, &QPushButton::clicked, this, [this] {
                // The click handler reports whether the picture has to be drawn again.
                if (Button_g2a_nyClick(m_wb))
                    redraw(false);
            });
            row->addWidget(m_nyButton);
        }
        row->addStretch(1);
        layout->addLayout(row);
    }

    auto* body = new QHBoxLayout;
    body->setSpacing(2);
    // The left column keeps its width whether legend or list is shown, so
    // the picture does not change size with the mode.
    auto* left = new QWidget(this);
    left->setFixedWidth(legend_width);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    // Counts down because the layout fills from the top: the highest index ends up uppermost and
    // index 0 at the bottom.
    for (int k = g2_legend_count - 1; k >= 0; --k) {
        m_legend[k] = namedLabel(QStringLiteral("Label_g2_color%1").arg(k), left);
        m_legend[k]->setAutoFillBackground(true);
        leftLayout->addWidget(m_legend[k]);
    }
    m_cld = new GraphImageView(left);
    m_cld->setObjectName(QStringLiteral("Gimage2_cld"));
    m_cld->setFixedSize(cld_width, cld_height);
    leftLayout->addWidget(m_cld);
    m_distribution = namedLabel(QStringLiteral("Label_g2_distribution"), left);
    leftLayout->addWidget(m_distribution);
    m_list = new GridWidget(left);
    m_list->setObjectName(QStringLiteral("Slg2a"));
    m_list->setEditable(false);
    m_list->setFixed(1, 1);
    m_list->setPresenter(this);
    m_list->setDefaultColWidth(34);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setItemDelegate(new SlDrawcellDelegate(m_list, false));  // drawn without highlighting
    // An item view receives its mouse events on the viewport, so a filter on the list itself would
    // miss them.
    m_list->viewport()->installEventFilter(this);
    leftLayout->addWidget(m_list, 1);
    leftLayout->addStretch(0);
    body->addWidget(left);

    m_area = new GraphArea(QStringLiteral("Gimage2"), QStringLiteral("Label_g2_behind_Gimage2"), this);
    body->addWidget(m_area, 1);
    layout->addLayout(body, 1);
    connect(m_area, &GraphArea::resized, this, [this] {
        // Only a visible page whose size differs from the drawn one needs work here.
        if (isVisible() && m_area->size() != m_drawnFor)
            redraw(false);
    });
    // Brings the widgets in line with the still empty m_labels before the first drawing. It
    // touches nearly the whole page, so it has to follow the creation of the widgets.
    showLabels();
    // Saving as SVG or PDF computes and draws the graph once more, on shapes.
    m_area->view()->setExportSource([this](render::PictureCanvas& picture, int w, int h, GraphAnnotation& a) {
        // Labels, small canvas and list are local to the export, so the page on screen keeps its
        // own.
        G2Labels labels;
        render::PictureCanvas cld(cld_width, cld_height);
        // Takes the place of the on-screen list; Graph2Refresh() fills it in the same way.
        MemoryGrid list;
        Graph2Refresh(m_wb, labels, picture, cld, list, w, h, false);
        if (!labels.imageVisible())
            return false;
        // Uses the labels and list that the call above has just filled, so it cannot be moved
        // before it.
        a = Graph2Annotation(m_wb, labels, list);
        return true;
    });
}

void Graph2PageWidget::settle()
{
    // The progress box and the first layout pass can resize the area while
    // a picture is drawn; draw again for the size that stays.
    if (m_area->size() == m_drawnFor)
        return;
    // Waits for the event loop, so that the layout can come to rest, and then checks again whether
    // a drawing is still needed.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !m_busy && m_area->size() != m_drawnFor)
            redraw(false);
    });
}

QLabel* Graph2PageWidget::label(const char* name) const
{
    return findChild<QLabel*>(QString::fromLatin1(name));
}

void Graph2PageWidget::redraw(bool fromRadioButton)
{
    // A request during a drawing is dropped. If the area changed its size meanwhile, settle() asks
    // for another drawing.
    if (m_busy)
        return;
    m_busy = true;
    // Must be read before the drawing starts: a resize in between then shows up as a difference in
    // settle().
    m_drawnFor = m_area->size();
    const QSize px = m_area->drawingSize();
    render::QImageCanvas& cld = m_cld->prepareCanvas();
    const QSize cpx = m_cld->physicalSize(QSize(cld_width, cld_height));
    // Graph2Refresh() is given a width and height for the main picture only, so the small canvas
    // gets its size here beforehand.
    cld.resize(cpx.width(), cpx.height());
    Graph2Refresh(m_wb, m_labels, m_area->view()->prepareCanvas(), cld, *m_list, px.width(), px.height(),
                  fromRadioButton);
    m_area->view()->drawn();
    m_cld->drawn();
    // Keeps the small view at 40 by 80 in the layout, whatever size its canvas has.
    m_cld->setFixedSize(cld_width, cld_height);
    showLabels();
    m_busy = false;
    settle();
}

void Graph2PageWidget::showLabels()
{
    const G2Labels& L = m_labels;
    // The ticked button as the core holds it (the deviating rule may move it).
    for (int i = 0; i < 10; ++i) {
        QSignalBlocker block(m_rb[i]);
        // Qt ignores an attempt to untick the ticked button of an exclusive group; the old tick
        // goes when the new one is set. When the choice moves from 2 to 7, pass 2 changes nothing
        // and pass 7 ticks button 7 and clears button 2.
        m_rb[i]->setChecked(m_wb.graphs.g2_rb == i);
    }
    m_sr[0]->setText(qs(L.sr1));
    m_sr[1]->setText(qs(L.sr2));
    m_cnt->setText(qs(L.cnt));
    m_x->setText(qs(L.x));
    m_y->setText(qs(L.y));
    m_sep->setText(qs(L.sep));
    // Without a text from the core the caption shows the parameter's present value, for example
    // "set ny:3" for 3.
    m_nyButton->setText(
        qs(L.ny_button.empty() ? "set ny:" + std::to_string(m_wb.cpar.kmi(kw::Graph2a_ny)) : L.ny_button));
    for (int k = 0; k < g2_legend_count; ++k) {
        const G2LegendLabel& ll = L.legend[k];
        QPalette pal = m_legend[k]->palette();
        // The background color appears only because the constructor turned on autoFillBackground
        // for these labels.
        pal.setColor(QPalette::Window, QColor(ll.background.r, ll.background.g, ll.background.b));
        pal.setColor(QPalette::WindowText, QColor(ll.font.r, ll.font.g, ll.font.b));
        m_legend[k]->setPalette(pal);
        m_legend[k]->setText(qs(ll.text));
        m_legend[k]->setVisible(L.legendVisible);
    }
    // The small picture and the distribution text come and go with the legend; the list has a flag
    // of its own.
    m_cld->setVisible(L.legendVisible);
    m_distribution->setText(qs(L.distribution));
    m_distribution->setVisible(L.legendVisible);
    m_list->setVisible(L.listVisible);
    // The two columns take 22 and 74 - 26 = 48 pixels, together 70, which leaves 4 of the left
    // column's width free. A list with another number of columns keeps the widths it has.
    if (L.listVisible && m_list->colCount() == 2) {
        m_list->setColWidth(0, 22);
        m_list->setColWidth(1, legend_width - 26);
    }
    m_cnt->setVisible(L.imageVisible());
    m_nyButton->setVisible(L.imageVisible());
    // When there is no picture, this text is what the area shows in its place.
    m_area->status()->setText(qs(L.status));
    m_area->showImage(L.imageVisible());
}

void Graph2PageWidget::listClicked(int row)
{
    // As with the other list handlers, the core function's result decides whether a redraw
    // follows.
    if (Slg2aClick(m_wb, row))
        redraw(false);
}

void Graph2PageWidget::doubleClick(int, int row)
{
    // Qt sends press, release, double click, release. The first release has already counted as a
    // click, and this flag makes the event filter pass over the second.
    m_afterDoubleClick = true;
    if (Slg2aDblClick(m_wb, row))
        redraw(false);
}

void Graph2PageWidget::rightClick(int, int, int, int)
{
    if (Slg2aRightClick(m_wb))
        redraw(false);
}

bool Graph2PageWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The right button works anywhere on the list, also below its rows.
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::RightButton) {
            rightClick(-1, -1, 0, 0);
            // Consumes the press, so the grid does not handle the same right click a second time.
            return true;
        }
    }
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        // The release that ends a double click is not another click.
        if (m_afterDoubleClick) {
            m_afterDoubleClick = false;
            // The flag covers one release only; false still lets the list see the event.
            return false;
        }
        int col = -1, row = -1;
        // cellAt() must find a cell, so a left click beside or below the rows does nothing.
        if (e->button() == Qt::LeftButton && m_list->cellAt(e->position().toPoint(), col, row))
            listClicked(row);
    }
    return Page::eventFilter(watched, event);
}

Page* makeGraph2Page(PageContext& ctx)
{
    return new Graph2PageWidget(ctx);
}

}  // namespace zem::gui
