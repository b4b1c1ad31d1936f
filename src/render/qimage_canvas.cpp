/*
 * Draws on a QImage through a painter that is opened by the first drawing call and kept for the
 * next ones. Whatever replaces the image, writes its bits or hands it out ends that painter first.
 * Pen, font and position live outside the painter, so a new one carries on where the last stopped.
 */
#include "render/qimage_canvas.h"

#include <QFontMetrics>

namespace zem::render {

QImageCanvas::QImageCanvas(int w, int h)
{
    m_font.setPointSize(8);
    resize(w, h);
}

QImageCanvas::~QImageCanvas()
{
    endPainting();
}

void QImageCanvas::resize(int w, int h)
{
    endPainting();
    // An unchanged size keeps the picture as drawn; only a new image starts white.
    if (w == m_img.width() && h == m_img.height() && !m_img.isNull())
        return;
    m_img = QImage(w > 0 ? w : 0, h > 0 ? h : 0, QImage::Format_RGB32);
    m_img.fill(Qt::white);
}

// Callers check for a null image first, since a painter cannot begin on one.
QPainter& QImageCanvas::painter()
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_img);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
        m_painter->setFont(m_font);
        QPen pen(qcolor(m_pen));
        pen.setWidth(0);  // cosmetic: one pixel whatever the transform
        m_painter->setPen(pen);
    }
    return *m_painter;
}

void QImageCanvas::endPainting()
{
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
}

void QImageCanvas::setPenColor(Color c)
{
    // Remembered even with no painter open; painter() applies it later.
    m_pen = c;
    if (m_painter) {
        QPen pen(qcolor(c));
        pen.setWidth(0);
        m_painter->setPen(pen);
    }
}

void QImageCanvas::lineTo(int x, int y)
{
    if (!m_img.isNull())
        painter().drawLine(m_x, m_y, x, y);
    // The position moves even when there is no image to draw on.
    m_x = x;
    m_y = y;
}

// With 0,0,10,5 the pixels x 0..9 and y 0..4 are painted; an empty or reversed rectangle draws
// nothing.
void QImageCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    if (m_img.isNull() || x2 <= x1 || y2 <= y1)
        return;
    QPainter& p = painter();
    p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), qcolor(m_brush));
    // The outline on the rectangle's own border pixels (right and bottom exclusive).
    p.drawLine(x1, y1, x2 - 1, y1);
    p.drawLine(x2 - 1, y1, x2 - 1, y2 - 1);
    p.drawLine(x2 - 1, y2 - 1, x1, y2 - 1);
    p.drawLine(x1, y2 - 1, x1, y1);
}

void QImageCanvas::textOut(int x, int y, const std::string& text)
{
    if (m_img.isNull())
        return;
    QPainter& p = painter();
    const QString s = qtext(text);
    const QFontMetrics fm(m_font, &m_img);
    const QRect box(x, y, fm.horizontalAdvance(s), fm.height());
    p.fillRect(box, qcolor(m_brush));
    // lineTo and rectangle rely on the painter's current pen, so the text colour must not stay in
    // it.
    const QPen saved = p.pen();
    p.setPen(qcolor(m_fontColor));
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
    p.setPen(saved);
}

int QImageCanvas::textWidth(const std::string& text)
{
    return QFontMetrics(m_font, &m_img).horizontalAdvance(qtext(text));
}

int QImageCanvas::textHeight(const std::string&)
{
    return QFontMetrics(m_font, &m_img).height();
}

void QImageCanvas::setPixel(int x, int y, Color c)
{
    // Also covers a null image, whose width and height are 0.
    if (x < 0 || y < 0 || x >= m_img.width() || y >= m_img.height())
        return;
    // Straight into the bits: a painter must not be mid-way.
    endPainting();
    // Format_RGB32 holds one QRgb per pixel, which makes the cast valid.
    reinterpret_cast<QRgb*>(m_img.scanLine(y))[x] = qRgb(c.r, c.g, c.b);
}

void QImageCanvas::setFontScale(double scale)
{
    // The open painter has the old font; the next one takes the new size. A scale of 1.5 gives 12
    // points.
    endPainting();
    m_font.setPointSizeF(8 * (scale > 0 ? scale : 1));
}

// The reference is to the live image, so later drawing changes what the caller sees.
const QImage& QImageCanvas::image()
{
    endPainting();
    return m_img;
}

// x and y must lie inside the image; unlike setPixel, this does not check them.
Color QImageCanvas::pixel(int x, int y) const
{
    const QRgb v = m_img.pixel(x, y);
    return rgb(qRed(v), qGreen(v), qBlue(v));
}

}  // namespace zem::render
