/*
 * Shows a drawn graph and lets the user copy or save it. A page draws on the canvas from
 * prepareCanvas() at the size physicalSize() gives, then calls drawn(), which fits the widget to
 * the image; paintEvent() only copies that image to the screen. Saving runs from
 * contextMenuEvent() through the file dialog to saveTo(), which either encodes the canvas as it
 * stands or has the export source draw the graph again. GraphArea holds the view and a status
 * label and shows one of them at a time.
 */
#include "gui/pages/graph_image_view.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

#include <ostream>

#include "core/base/save_target.h"
#include "render/picture_export.h"

namespace zem::gui {

GraphImageView::GraphImageView(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background first, so paintEvent() has to fill the widget itself
    // while there is no image.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize GraphImageView::physicalSize(const QSize& logical) const
{
    const qreal dpr = devicePixelRatioF();
    // Fractions are cut off: 401 x 300 logical at a ratio of 1.5 gives 601 x 450 physical pixels.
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
    // The way back from physicalSize(): an image 1200 pixels wide at a ratio of 1.5 makes the
    // widget 800 wide, so image and screen pixels match.
    resize(QSize(int(img.width() / dpr), int(img.height() / dpr)));
    // A new drawing of the same size causes no resize, so the repaint is asked for explicitly.
    update();
}

bool GraphImageView::saveTo(const QString& path, bool annotate, QString* error)
{
    // Stores the reason if the caller wants one and gives false, so that each error exit is a
    // single return.
    auto failed = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    render::ImageFormat format;
    // The name is checked first: a wrong ending fails before anything is drawn or written.
    if (!render::imageFormatFromName(path.toStdString(), format))
        return failed(tr("The name must end in .png, .svg or .pdf."));
    const QImage& img = m_canvas.image();
    std::string bytes, why;
    // Only a plain PNG takes the screen's pixels; an annotated PNG is drawn again like SVG and
    // PDF.
    if (format == render::ImageFormat::Png && !annotate) {
        // The bitmap exactly as the page shows it.
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        if (img.isNull() || !img.save(&buffer, "PNG"))
            return failed(tr("There is no picture to save."));
        bytes.assign(data.constData(), std::size_t(data.size()));
    } else {
        render::PictureCanvas picture;
        GraphAnnotation annotation;
        // An empty std::function throws when called, so a missing source is tested first. The
        // canvas' size in physical pixels is passed on, which gives the new drawing the
        // proportions of the one on the screen.
        if (!m_source || !m_source(picture, img.width(), img.height(), annotation))
            return failed(tr("There is no picture to save."));
        render::ExportRequest request;
        // The request only points to picture and annotation; both must live until renderPicture()
        // returns.
        request.plot = &picture;
        if (annotate)
            request.annotation = &annotation;
        if (!render::renderPicture(request, format, bytes, why))
            return failed(QString::fromStdString(why));
    }
    // The rules of every save of the program: no device or FIFO replaced,
    // links followed, owner and hard links kept, read-only files asked about.
    SaveChecks checks;
    // Any answer but Yes counts as a refusal, closing the box included.
    checks.ask = [this](const std::string& question) {
        return QMessageBox::question(this, tr("Save image"), QString::fromStdString(question)) == QMessageBox::Yes;
    };
    // The bytes are complete by now, so a failed rendering has returned before the target file is
    // touched.
    const SaveResult r = SaveFile(
        path.toStdString(),
        [&](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); }, checks);
    if (!r.ok)
        return failed(QString::fromStdString(r.reason));
    return true;
}

bool GraphImageView::svgAvailable()
{
    return true;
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
    // Set on the local copy, so the canvas' own image keeps its ratio. With it a 1200 pixel wide
    // image covers 800 logical units at a ratio of 1.5 and is not scaled.
    img.setDevicePixelRatio(devicePixelRatioF());
    p.drawImage(QPoint(0, 0), img);
}

void GraphImageView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* save = menu.addAction(tr("Save image as..."));
    QAction* copy = menu.addAction(tr("Copy image"));
    // exec() gives null when the menu is dismissed, and then neither branch below runs. When
    // saveImageAs() has set the flag, the menu is built but not shown.
    QAction* chosen = m_saveChosen ? save : menu.exec(event->globalPos());
    if (chosen == copy) {
        copyToClipboard();
    } else if (chosen == save) {
        const QString png = tr("PNG images (*.png)");
        const QString svg = tr("SVG images (*.svg)");
        const QString pdf = tr("PDF documents (*.pdf)");
        QFileDialog dialog(this, tr("Save image as"), QStringLiteral("graph.png"),
                           png + QStringLiteral(";;") + svg + QStringLiteral(";;") + pdf);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Our own dialog, so that it can carry the annotation choice.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto* annotate = new QCheckBox(tr("With axis names, counts, curve key and colour scale"), &dialog);
        // The check box gets a new last row across all columns (span -1). This relies on Qt's own
        // dialog having a grid layout, hence the cast and its test.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(annotate, grid->rowCount(), 0, 1, -1);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        QString file = dialog.selectedFiles().constFirst();
        const QString filter = dialog.selectedNameFilter();
        const QString ext = filter == svg   ? QStringLiteral(".svg")
                            : filter == pdf ? QStringLiteral(".pdf")
                                            : QStringLiteral(".png");
        render::ImageFormat f;
        // A known ending in the typed name wins over the filter: "a.svg" stays SVG under the PNG
        // filter, while "a" under the PDF filter becomes "a.pdf".
        if (!render::imageFormatFromName(file.toStdString(), f))
            file += ext;
        QString why;
        if (!saveTo(file, annotate->isChecked(), &why))
            QMessageBox::warning(this, tr("Save image"),
                                 tr("The image could not be written to\n%1\n%2").arg(file, why));
    }
}

void GraphImageView::saveImageAs()
{
    // The menu's own way, as if its first item had been chosen.
    m_saveChosen = true;
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), mapToGlobal(QPoint(0, 0)));
    // Called directly, this returns only after the dialog is closed, so the flag holds for the
    // whole save and is cleared afterwards.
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
    // Nothing is drawn yet, so the area starts with the status label.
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
    // Only the label follows the area here. The picture keeps its size until it is drawn again,
    // which a receiver of resized() can do.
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
