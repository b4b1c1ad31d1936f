#pragma once
// The graphs' Canvas on a QImage. Drawing is pixel-exact in image pixels
// (no antialiasing, cosmetic 1-pixel pen); the GUI shows the image as is.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <memory>

#include "render/drawing_state.h"

namespace zem::render {

class QImageCanvas : public DrawingState {
public:
    explicit QImageCanvas(int w = 0, int h = 0);
    ~QImageCanvas() override;

    int width() const override { return m_img.width(); }
    int height() const override { return m_img.height(); }
    void resize(int w, int h) override;

    void setPenColor(Color c) override;

    void lineTo(int x, int y) override;
    void rectangle(int x1, int y1, int x2, int y2) override;
    void textOut(int x, int y, const std::string& text) override;
    int textWidth(const std::string& text) override;
    int textHeight(const std::string& text) override;
    void setPixel(int x, int y, Color c) override;

    // Text size follows the screen's pixel ratio when the image is shown in
    // physical pixels.
    void setFontScale(double scale);
    // The finished picture (any open painting is ended first).
    const QImage& image();
    Color pixel(int x, int y) const;

private:
    QPainter& painter();
    void endPainting();

    QImage m_img;
    std::unique_ptr<QPainter> m_painter;
    QFont m_font;
};

}  // namespace zem::render
