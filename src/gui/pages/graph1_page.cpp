/*
 * Draws the curves of two ranges into one picture, with a row of check boxes and labels for each
 * range. A core function paints on the view's canvas and fills m_g, then showLabels() copies
 * m_g.labels to the widgets. The ticks belong to the workbench: a click writes them there, and
 * redraw() reads them back. m_busy keeps a second drawing from starting inside the first, and
 * m_drawnFor holds the area size used, so that a resize can be told from a size already drawn.
 */
#include "gui/pages/graph1_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app/workbench.h"
#include "core/graphs/annotation.h"

namespace zem::gui {

namespace {

// Indexed by row and curve like m_cb and g1_checked, so box_names[1][2] is "CB1qq". Each row needs
// one name per curve; a larger G1CurveCount would leave null pointers at its end.
const char* const box_names[2][G1CurveCount] = {
    {"CB0qre", "CB0qim", "CB0qq", "CB0qa", "CB0cntAt"},
    {"CB1qre", "CB1qim", "CB1qq", "CB1qa", "CB1cntAt"},
};

// With minWidth 0 the label keeps Qt's own minimum; a positive value reserves room so that short
// texts do not shift the row.
QLabel* namedLabel(const char* name, QWidget* parent, int minWidth = 0)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    if (minWidth > 0)
        l->setMinimumWidth(minWidth);
    return l;
}

}  // namespace

Graph1PageWidget::Graph1PageWidget(PageContext& ctx) : m_wb(ctx.wb)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    const char* srNames[2] = {"Label_g1_SR1", "Label_g1_SR2"};
    const char* cntNames[2] = {"Label_g1_cnt1", "Label_g1_cnt2"};
    const char* xNames[2] = {"Label_g1_x1", "Label_g1_x2"};
    for (int r = 0; r < 2; ++r) {
        auto* row = new QHBoxLayout;
        m_sr[r] = namedLabel(srNames[r], this, 64);
        m_sr[r]->setText(r == 0 ? QStringLiteral("SR1:") : QStringLiteral("SR2:"));
        row->addWidget(m_sr[r]);
        for (int k = 0; k < G1CurveCount; ++k) {
            auto* cb = new QCheckBox(QString::fromLatin1(g1_curve_caption[k]), this);
            cb->setObjectName(QString::fromLatin1(box_names[r][k]));
            const Color c = g1_curve_color(r, k);
            // The caption takes the color of its curve, so the boxes also serve as a legend.
            cb->setStyleSheet(QStringLiteral("QCheckBox { color: rgb(%1, %2, %3); }").arg(c.r).arg(c.g).arg(c.b));
            // clicked is sent for user clicks but not for setChecked(), so updating the boxes from
            // the core does not start a drawing. r and k are captured by value because the loop
            // variables are gone by then.
            connect(cb, &QCheckBox::clicked, this, [this, r, k](bool on) { boxClicked(r, k, on); });
            m_cb[r][k] = cb;
            row->addWidget(cb);
        }
        m_cnt[r] = namedLabel(cntNames[r], this, 90);
        m_x[r] = namedLabel(xNames[r], this, 50);
        row->addWidget(m_cnt[r]);
        row->addWidget(m_x[r]);
        if (r == 0) {
            m_oplot = new ClickLabel(QStringLiteral("T"), this);
            m_oplot->setObjectName(QStringLiteral("Label_g1_oplot"));
            m_oplot->setToolTip(tr("Plot one curve against the other"));
            m_oplot->setMinimumWidth(14);
            // Stays hidden until a drawing sets oplotVisible in its labels.
            m_oplot->hide();
            connect(m_oplot, &ClickLabel::clicked, this, &Graph1PageWidget::oplotClicked);
            row->addWidget(m_oplot);
        } else {
            m_sep = namedLabel("Label_g1_sep", this, 24);
            row->addWidget(m_sep);
        }
        row->addStretch(1);
        layout->addLayout(row);
    }
    m_area = new GraphArea(QStringLiteral("Gimage1"), QStringLiteral("Label_g1_behind_Gimage1"), this);
    layout->addWidget(m_area, 1);
    connect(m_area, &GraphArea::resized, this, [this] {
        // A hidden page can skip this, since shown() redraws anyway.
        if (isVisible() && m_area->size() != m_drawnFor)
            redraw(true);
    });
    // Saving as SVG or PDF draws the last computation once more, on shapes.
    m_area->view()->setExportSource([this](render::PictureCanvas& picture, int w, int h, GraphAnnotation& a) {
        // Without a valid computation there is nothing to export.
        if (!m_g.valid)
            return false;
        // The export has its own size, so it works on a copy and leaves the block behind the
        // on-screen picture and labels unchanged.
        G1Par g = m_g;
        Graph1Refresh(m_wb, g, picture, w, h, false);
        // The drawing ended in a status text instead of a picture.
        if (!g.labels.imageVisible)
            return false;
        a = Graph1Annotation(m_wb, g);
        return true;
    });
}

void Graph1PageWidget::settle()
{
    // The progress box and the first layout pass can resize the area while
    // a picture is drawn; draw again for the size that stays.
    if (m_area->size() == m_drawnFor)
        return;
    // A zero timer fires once control is back in the event loop, when pending layout work can
    // finish first. The conditions are tested again there, because by then the page may be hidden
    // or already redrawn.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !m_busy && m_area->size() != m_drawnFor)
            redraw(true);
    });
}

QLabel* Graph1PageWidget::label(const char* name) const
{
    // Gives null if no label has that object name.
    return findChild<QLabel*>(QString::fromLatin1(name));
}

void Graph1PageWidget::redraw(bool recalculate)
{
    // A call that arrives during a drawing is dropped; if it came from a resize, settle() makes up
    // for it at the end.
    if (m_busy)
        return;
    m_busy = true;
    // The boxes show what the core holds (ApplyParameters may have set it).
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < G1CurveCount; ++k) {
            // The ticks are only being copied from the core here, so the boxes must not send
            // signals about it.
            QSignalBlocker block(m_cb[r][k]);
            m_cb[r][k]->setChecked(m_wb.graphs.g1_checked[r][k]);
        }
    // Noted before drawing, so that a resize during the drawing leaves a difference for settle()
    // to find.
    m_drawnFor = m_area->size();
    const QSize px = m_area->drawingSize();
    Graph1Refresh(m_wb, m_g, m_area->view()->prepareCanvas(), px.width(), px.height(), recalculate);
    m_area->view()->drawn();
    showLabels();
    m_busy = false;
    settle();
}

void Graph1PageWidget::showLabels()
{
    const G1Labels& L = m_g.labels;
    m_sr[0]->setText(QString::fromStdString(L.sr1));
    m_sr[1]->setText(QString::fromStdString(L.sr2));
    m_cnt[0]->setText(QString::fromStdString(L.cnt1));
    m_cnt[1]->setText(QString::fromStdString(L.cnt2));
    m_x[0]->setText(QString::fromStdString(L.x1));
    m_x[1]->setText(QString::fromStdString(L.x2));
    m_sep->setText(QString::fromStdString(L.sep));
    m_oplot->setText(QString::fromStdString(L.oplot));
    m_oplot->setVisible(L.oplotVisible);
    m_area->status()->setText(QString::fromStdString(L.behind));
    // Switches between the picture and the status label filled just above.
    m_area->showImage(L.imageVisible);
}

void Graph1PageWidget::boxClicked(int r, int curve, bool on)
{
    if (m_busy)
        return;
    // Stored before drawing, because the next redraw() sets the boxes from this array and would
    // otherwise undo the click.
    m_wb.graphs.g1_checked[r][curve] = on;
    m_busy = true;
    const QSize px = m_area->drawingSize();
    m_drawnFor = m_area->size();
    Graph1CheckBoxClick(m_wb, m_g, m_area->view()->prepareCanvas(), px.width(), px.height());
    m_area->view()->drawn();
    showLabels();
    m_busy = false;
}

void Graph1PageWidget::oplotClicked()
{
    if (m_busy)
        return;
    m_busy = true;
    const QSize px = m_area->drawingSize();
    // Graph1OplotClick() carries out the switch; showLabels() then picks up the label's new text
    // and visibility.
    Graph1OplotClick(m_wb, m_g, m_area->view()->prepareCanvas(), px.width(), px.height());
    m_area->view()->drawn();
    showLabels();
    m_busy = false;
}

Page* makeGraph1Page(PageContext& ctx)
{
    return new Graph1PageWidget(ctx);
}

}  // namespace zem::gui
