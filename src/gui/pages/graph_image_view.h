#pragma once
// A graph's picture: the core draws into the canvas in physical pixels, the
// widget shows it one to one. Right-click offers saving and copying it.

#include <QLabel>
#include <QWidget>
#include <functional>

#include "core/graphs/annotation.h"
#include "render/picture_canvas.h"
#include "render/qimage_canvas.h"

namespace zem::gui {

class GraphImageView : public QWidget {
    Q_OBJECT
public:
    explicit GraphImageView(QWidget* parent = nullptr);

    render::QImageCanvas& canvas() { return m_canvas; }
    // The canvas with its text scaled for the screen, ready to draw on.
    render::QImageCanvas& prepareCanvas();
    // The drawing size for a given area: its logical size times the
    // screen's pixel ratio.
    QSize physicalSize(const QSize& logical) const;
    // Call after drawing: adopt the canvas' size and repaint.
    void drawn();
    // Draws the page's graph again on a picture of the given size and
    // gives what the page shows around it; false when nothing is drawn.
    using ExportSource =
        std::function<bool(render::PictureCanvas& picture, int width, int height, GraphAnnotation& annotation)>;
    void setExportSource(ExportSource source) { m_source = std::move(source); }
    // Saves the picture in the format its name ends in (.png, .svg, .pdf):
    // a plain PNG exactly as drawn, SVG and PDF with real lines and text;
    // annotated with the axis names, counts, curve key and colour scale.
    // False (with the reason in error) for another name or a failed write.
    bool saveTo(const QString& path, bool annotate = false, QString* error = nullptr);
    static bool svgAvailable();
    void copyToClipboard();
    // The right-click menu's "Save image as...", without the menu.
    void saveImageAs();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    render::QImageCanvas m_canvas;
    ExportSource m_source;
    bool m_saveChosen = false;
};

// The place of a graph: the picture at the top left, or the status label in
// its place. Children are placed by hand so that a large picture never
// keeps the window from shrinking.
class GraphArea : public QWidget {
    Q_OBJECT
public:
    explicit GraphArea(const QString& imageName, const QString& labelName, QWidget* parent = nullptr);

    GraphImageView* view() const { return m_view; }
    QLabel* status() const { return m_status; }
    // The picture's size in physical pixels for the whole area.
    QSize drawingSize() const { return m_view->physicalSize(size()); }
    void showImage(bool image);

signals:
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    GraphImageView* m_view;
    QLabel* m_status;
};

// A label that reacts to a click (Label_g1_oplot).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace zem::gui
