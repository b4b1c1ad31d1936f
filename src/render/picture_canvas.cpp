/*
 * Records drawing calls as a list of shapes and replays them through a QPainter, so the same
 * picture can go to raster or vector output. Each shape stores the colours in force when it was
 * drawn, and the list order is the paint order. Single pixels are gathered in image layers that
 * shapes refer to by index. Text is measured and painted with the same font, so the recorded boxes
 * fit.
 */
#include "render/picture_canvas.h"

#include <QFontMetrics>
#include <QPolygonF>
#include <map>

namespace zem::render {

namespace {

// Text is measured on an image, as the image canvas measures it.
const QImage& measureDevice()
{
    // Font metrics depend on the resolution of the device, so a fixed one gives the same sizes
    // whatever the picture is painted on later.
    static const QImage img(1, 1, QImage::Format_RGB32);
    return img;
}

QPen linePen(Color c)
{
    // Width 1 in picture pixels: one device pixel unscaled, thicker when the
    // painter scales the picture up.
    QPen pen(qcolor(c));
    pen.setWidth(1);
    // A square cap reaches half a pen width past each end, so the end pixels of a line are covered
    // too.
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Beyond this many rectangles the single pixels go into a file as an image.
constexpr std::size_t maxPixelRects = 60000;

struct PixelRect {
    int x, y, w, h;
    QRgb c;
};

// Runs of equal pixels along each row, joined with the same run of the row
// above into one rectangle. Stops counting past the limit.
std::vector<PixelRect> pixelRects(const QImage& layer, std::size_t limit)
{
    std::vector<PixelRect> rects;
    // A run that the next row may extend; x1 is one past its last pixel. It holds an index because
    // pointers into rects would break when the vector grows.
    struct Open {
        int x1;
        QRgb c;
        std::size_t index;
    };
    // Runs of the previous and the current row, keyed by their first x.
    std::map<int, Open> above, here;
    for (int y = 0; y < layer.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        here.clear();
        for (int x = 0; x < layer.width();) {
            const QRgb c = line[x];
            int e = x + 1;
            while (e < layer.width() && line[e] == c)
                ++e;
            // Alpha 0 marks pixels never set; they give no rectangle.
            if (qAlpha(c) != 0) {
                auto it = above.find(x);
                // Start, end and colour must all agree. A run over x 2 to 4 in rows 4, 5 and 6
                // becomes one rectangle at (2, 4), 3 wide and 3 high.
                if (it != above.end() && it->second.x1 == e && it->second.c == c) {
                    rects[it->second.index].h += 1;
                    here[x] = it->second;
                } else {
                    rects.push_back({x, y, e - x, 1, c});
                    // The list then has limit + 1 entries, which tells the caller that it is
                    // incomplete.
                    if (rects.size() > limit)
                        return rects;
                    here[x] = Open{e, c, rects.size() - 1};
                }
            }
            x = e;
        }
        // A run missing from this row is no longer in above, so a gap ends its rectangle.
        std::swap(above, here);
    }
    return rects;
}

}  // namespace

PictureCanvas::PictureCanvas(int w, int h)
{
    resize(w, h);
}

QFont PictureCanvas::font()
{
    QFont f;
    f.setPointSize(8);
    return f;
}

int PictureCanvas::textWidthOf(const std::string& text)
{
    return QFontMetrics(font(), &measureDevice()).horizontalAdvance(qtext(text));
}

int PictureCanvas::textHeightOf()
{
    return QFontMetrics(font(), &measureDevice()).height();
}

void PictureCanvas::resize(int w, int h)
{
    // Negative sizes count as 0. The recorded picture is dropped, shapes and layers together,
    // because shapes hold layer indexes.
    m_w = w > 0 ? w : 0;
    m_h = h > 0 ? h : 0;
    m_shapes.clear();
    m_layers.clear();
}

// Fills in the kind and the coordinates; the caller adds colours and text through the reference at
// once, before a further add.
PictureCanvas::Shape& PictureCanvas::add(Shape::Kind kind, int x1, int y1, int x2, int y2)
{
    Shape& s = m_shapes.emplace_back();
    s.kind = kind;
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    return s;
}

void PictureCanvas::lineTo(int x, int y)
{
    add(Shape::Line, m_x, m_y, x, y).pen = m_pen;
    // The end becomes the current position, so successive calls make a connected path that paint
    // can join.
    m_x = x;
    m_y = y;
}

void PictureCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    // x2 and y2 lie outside the rectangle, so equal corners enclose nothing and are not recorded.
    if (x2 <= x1 || y2 <= y1)
        return;
    Shape& s = add(Shape::Rect, x1, y1, x2, y2);
    s.pen = m_pen;
    s.brush = m_brush;
}

void PictureCanvas::textOut(int x, int y, const std::string& text)
{
    // The box is fixed at recording time and later serves as both background and text area.
    Shape& s = add(Shape::Text, x, y, x + textWidthOf(text), y + textHeightOf());
    s.brush = m_brush;
    s.font = m_fontColor;
    s.text = text;
}

int PictureCanvas::textWidth(const std::string& text)
{
    return textWidthOf(text);
}

int PictureCanvas::textHeight(const std::string&)
{
    return textHeightOf();
}

void PictureCanvas::setPixel(int x, int y, Color c)
{
    if (x < 0 || y < 0 || x >= m_w || y >= m_h)
        return;
    // Successive pixels share one layer; any other shape in between starts a new one, which keeps
    // the paint order. Pixel, pixel, line, pixel gives three shapes and two layers.
    if (m_shapes.empty() || m_shapes.back().kind != Shape::Pixels) {
        QImage layer(m_w, m_h, QImage::Format_ARGB32);
        // Transparent, so earlier shapes show through wherever no pixel is set.
        layer.fill(Qt::transparent);
        m_layers.push_back(std::move(layer));
        add(Shape::Pixels, 0, 0, 0, 0).layer = int(m_layers.size()) - 1;
    }
    QImage& layer = m_layers[std::size_t(m_shapes.back().layer)];
    // qRgb sets alpha to 255, which is how pixelRects tells set pixels from empty ones.
    reinterpret_cast<QRgb*>(layer.scanLine(y))[x] = qRgb(c.r, c.g, c.b);
}

void PictureCanvas::paintLayer(QPainter& p, const QImage& layer, Target target) const
{
    if (target == Target::Vector) {
        const std::vector<PixelRect> rects = pixelRects(layer, maxPixelRects);
        // A longer list was cut off, so the whole layer is drawn as an image instead.
        if (rects.size() <= maxPixelRects) {
            for (const PixelRect& r : rects)
                p.fillRect(QRect(r.x, r.y, r.w, r.h), QColor(qRed(r.c), qGreen(r.c), qBlue(r.c)));
            return;
        }
    }
    p.drawImage(QPoint(0, 0), layer);
}

void PictureCanvas::paint(QPainter& p, Target target) const
{
    // The caller's pen, font, hints and clipping come back with the restore at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(font());
    p.fillRect(QRect(0, 0, m_w, m_h), Qt::white);
    p.setClipRect(QRect(0, 0, m_w, m_h));
    // A raster line covers the pixels right of and below its points; a
    // vector line lies on the pixel centres to cover the same ones.
    const double o = target == Target::Vector ? 0.5 : 0.0;
    for (std::size_t i = 0; i < m_shapes.size(); ++i) {
        const Shape& s = m_shapes[i];
        switch (s.kind) {
        case Shape::Line:
            p.setPen(linePen(s.pen));
            if (target == Target::Raster) {
                p.drawLine(s.x1, s.y1, s.x2, s.y2);
            } else {
                // Joined lines of one pen go out as one polyline.
                QPolygonF poly;
                poly << QPointF(s.x1 + o, s.y1 + o) << QPointF(s.x2 + o, s.y2 + o);
                while (i + 1 < m_shapes.size()) {
                    const Shape& n = m_shapes[i + 1];
                    // The next line must start where the latest joined one ends, so the test uses
                    // m_shapes[i] and not s, which stays the first line. Afterwards i is at the
                    // last line used and the outer loop goes on behind it.
                    if (n.kind != Shape::Line || n.pen != s.pen || n.x1 != m_shapes[i].x2 || n.y1 != m_shapes[i].y2)
                        break;
                    poly << QPointF(n.x2 + o, n.y2 + o);
                    ++i;
                }
                p.drawPolyline(poly);
            }
            break;
        case Shape::Rect:
            p.fillRect(QRect(s.x1, s.y1, s.x2 - s.x1, s.y2 - s.y1), qcolor(s.brush));
            p.setPen(linePen(s.pen));
            if (target == Target::Raster) {
                // The outline lies inside the filled area: for x from 0 to 10 the vertical sides
                // are at 0 and 9.
                p.drawLine(s.x1, s.y1, s.x2 - 1, s.y1);
                p.drawLine(s.x2 - 1, s.y1, s.x2 - 1, s.y2 - 1);
                p.drawLine(s.x2 - 1, s.y2 - 1, s.x1, s.y2 - 1);
                p.drawLine(s.x1, s.y2 - 1, s.x1, s.y1);
            } else {
                p.setBrush(Qt::NoBrush);
                // The same outline on pixel centres: 0 to 10 becomes 0.5 to 9.5, and a pen of
                // width 1 then covers exactly 0 to 10.
                p.drawRect(QRectF(s.x1 + o, s.y1 + o, s.x2 - s.x1 - 1, s.y2 - s.y1 - 1));
            }
            break;
        case Shape::Text: {
            const QRect box(s.x1, s.y1, s.x2 - s.x1, s.y2 - s.y1);
            // Text is opaque: its box is filled with the brush colour first.
            p.fillRect(box, qcolor(s.brush));
            p.setPen(qcolor(s.font));
            p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, qtext(s.text));
            break;
        }
        case Shape::Pixels: paintLayer(p, m_layers[std::size_t(s.layer)], target); break;
        }
    }
    p.restore();
}

std::size_t PictureCanvas::lineCount() const
{
    std::size_t n = 0;
    // Counts the recorded lines, also those that paint joins into one polyline.
    for (const Shape& s : m_shapes)
        n += s.kind == Shape::Line;
    return n;
}

std::size_t PictureCanvas::textCount() const
{
    return texts().size();
}

// Returns copies in drawing order, with repeated texts kept.
const std::vector<std::string> PictureCanvas::texts() const
{
    std::vector<std::string> t;
    for (const Shape& s : m_shapes)
        if (s.kind == Shape::Text)
            t.push_back(s.text);
    return t;
}

}  // namespace zem::render
