#include "gui/pages/graph_image_view.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#ifdef ZEM_HAVE_SVG
#include <QSvgGenerator>
#endif

namespace zem::gui {

GraphImageView::GraphImageView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize GraphImageView::physicalSize(const QSize& logical) const
{
    const qreal dpr = devicePixelRatioF();
    return QSize(int(logical.width() * dpr), int(logical.height() * dpr));
}

render::QImageCanvas& GraphImageView::prepareCanvas()
{
    m_canvas.setFontScale(devicePixelRatioF());
    return m_canvas;
}

void GraphImageView::drawn()
{
    const qreal dpr = devicePixelRatioF();
    const QImage& img = m_canvas.image();
    resize(QSize(int(img.width() / dpr), int(img.height() / dpr)));
    update();
}

bool GraphImageView::saveTo(const QString& path)
{
    const QImage& img = m_canvas.image();
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
#ifdef ZEM_HAVE_SVG
        // The picture itself, embedded pixel for pixel.
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(img.size());
        svg.setViewBox(QRect(QPoint(0, 0), img.size()));
        svg.setTitle(QStringLiteral("zem graph"));
        QPainter p;
        if (!p.begin(&svg))
            return false;
        p.drawImage(QPoint(0, 0), img);
        return p.end();
#else
        return false;
#endif
    }
    return img.save(path, "PNG");
}

bool GraphImageView::svgAvailable()
{
#ifdef ZEM_HAVE_SVG
    return true;
#else
    return false;
#endif
}

void GraphImageView::copyToClipboard()
{
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->setImage(m_canvas.image());
}

void GraphImageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QImage img = m_canvas.image();  // shared copy
    if (img.isNull()) {
        p.fillRect(rect(), palette().window());
        return;
    }
    img.setDevicePixelRatio(devicePixelRatioF());
    p.drawImage(QPoint(0, 0), img);
}

void GraphImageView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* save = menu.addAction(tr("Save image as..."));
    QAction* copy = menu.addAction(tr("Copy image"));
    QAction* chosen = m_saveChosen ? save : menu.exec(event->globalPos());
    if (chosen == copy) {
        copyToClipboard();
    } else if (chosen == save) {
        const QString png = tr("PNG images (*.png)");
        const QString svg = tr("SVG images (*.svg)");
        QString filter = png;
        const QString path = QFileDialog::getSaveFileName(this, tr("Save image as"), QStringLiteral("graph.png"),
                                                          svgAvailable() ? png + QStringLiteral(";;") + svg : png,
                                                          &filter);
        if (path.isEmpty())
            return;
        QString file = path;
        const bool asSvg = filter == svg || file.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
        const QString ext = asSvg ? QStringLiteral(".svg") : QStringLiteral(".png");
        if (!file.endsWith(ext, Qt::CaseInsensitive))
            file += ext;
        if (!saveTo(file))
            QMessageBox::warning(this, tr("Save image"), tr("The image could not be written to\n%1").arg(file));
    }
}

void GraphImageView::saveImageAs()
{
    // The menu's own way, as if its first item had been chosen.
    m_saveChosen = true;
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0));
    contextMenuEvent(&event);
    m_saveChosen = false;
}

void GraphImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

GraphArea::GraphArea(const QString& imageName, const QString& labelName, QWidget* parent)
    : QWidget(parent), m_view(new GraphImageView(this)), m_status(new QLabel(this))
{
    m_view->setObjectName(imageName);
    m_status->setObjectName(labelName);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_status->setWordWrap(true);
    m_view->setToolTip(tr("Right-click: Save image as... or Copy image\nCtrl+Shift+S: Save image as..."));
    setMinimumSize(1, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    showImage(false);
}

void GraphArea::showImage(bool image)
{
    m_view->setVisible(image);
    m_status->setVisible(!image);
}

void GraphArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_status->setGeometry(rect());
    emit resized();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

}  // namespace zem::gui
