#pragma once
// A Canvas that keeps what is drawn as a list of shapes, so one drawing can
// be painted on any Qt paint device: an image, an SVG or a PDF. Text sizes
// are those of QImageCanvas, so the picture's geometry is the same on every
// device; painted on an image it gives QImageCanvas's pixels.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "render/drawing_state.h"

namespace zem::render {

class PictureCanvas : public DrawingState {
public:
    explicit PictureCanvas(int w = 0, int h = 0);

    int width() const override { return m_w; }
    int height() const override { return m_h; }
    void resize(int w, int h) override;

    void lineTo(int x, int y) override;
    void rectangle(int x1, int y1, int x2, int y2) override;
    void textOut(int x, int y, const std::string& text) override;
    int textWidth(const std::string& text) override;
    int textHeight(const std::string& text) override;
    void setPixel(int x, int y, Color c) override;

    // How the shapes are painted. Raster: each line as the image canvas
    // draws it. Vector: lines joined into polylines on pixel centres, runs
    // of equal single pixels as rectangles (or one embedded image when
    // there are too many runs for a vector file).
    enum class Target { Raster, Vector };
    // Paints the picture with its top-left corner at the painter's origin,
    // one picture pixel per painter unit; the painter's transform may scale.
    void paint(QPainter& p, Target target) const;

    // The font of all text; the same family and size as QImageCanvas.
    static QFont font();
    // Text width and height in picture pixels.
    static int textWidthOf(const std::string& text);
    static int textHeightOf();

    // Counts, for tests and for choosing how to write a file.
    std::size_t lineCount() const;
    std::size_t textCount() const;
    const std::vector<std::string> texts() const;

private:
    struct Shape {
        enum Kind { Line, Rect, Text, Pixels } kind = Line;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        Color pen, brush, font;
        std::string text;
        int layer = -1;  // Pixels: index into m_layers
    };

    // A new shape at the end of the list, its other fields at their defaults.
    Shape& add(Shape::Kind kind, int x1, int y1, int x2, int y2);
    void paintLayer(QPainter& p, const QImage& layer, Target target) const;

    int m_w = 0;
    int m_h = 0;
    std::vector<Shape> m_shapes;
    std::vector<QImage> m_layers;  // single pixels, transparent elsewhere
};

}  // namespace zem::render
