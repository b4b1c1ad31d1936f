/*
 * Turns a drawn graph, its annotation or both into the bytes of a PNG, SVG or PDF. compose decides
 * what goes into the picture and its unscaled size, paintComposite replays that on a painter, and
 * renderPicture sets up the device for the format and collects its output in memory. exportSize
 * uses the same compose and rounding, so it reports the W and H that renderPicture works with.
 */
#include "render/picture_export.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <optional>

namespace zem::render {

namespace {

// The pictures of one export and where each goes, in picture pixels.
struct Composite {
    int width = 0;
    int height = 0;
    PictureCanvas frame;  // the annotation (or the side block alone)
    bool hasFrame = false;
    // Borrowed from the request, which must outlive the composite; null when only the side block
    // is drawn.
    const PictureCanvas* plot = nullptr;
    // Where the plot's top-left corner lies in the picture; 0,0 unless an annotation layout moves
    // it.
    int plotX = 0;
    int plotY = 0;
};

// Expects a default-constructed c. On false, error holds the reason and c must not be painted.
bool compose(const ExportRequest& r, Composite& c, std::string& error)
{
    // This case needs no plot: c.plot stays null, so paintComposite draws the frame alone.
    if (r.sideBlockOnly) {
        if (!r.annotation || !DrawSideBlock(c.frame, *r.annotation)) {
            error = "the graph has no colour scale or curve list";
            return false;
        }
        c.hasFrame = true;
        c.width = c.frame.width();
        c.height = c.frame.height();
        return true;
    }
    if (!r.plot) {
        error = "nothing was drawn";
        return false;
    }
    c.plot = r.plot;
    if (r.annotation) {
        // The layout comes first: DrawAnnotation needs it, and the total size and the plot's
        // offset are taken from it.
        const AnnotationLayout l = LayoutAnnotation(c.frame, *r.annotation, r.plot->width(), r.plot->height());
        DrawAnnotation(c.frame, *r.annotation, l);
        c.hasFrame = true;
        c.width = l.width;
        c.height = l.height;
        c.plotX = l.plotX;
        c.plotY = l.plotY;
    } else {
        c.width = r.plot->width();
        c.height = r.plot->height();
    }
    return true;
}

// The plot is painted after the frame and so covers it where they overlap. The offset is in
// picture pixels because the caller has already scaled the painter: at scale 2 a plotX of 30 lands
// on device pixel 60.
void paintComposite(QPainter& p, const Composite& c, PictureCanvas::Target target)
{
    if (c.hasFrame)
        c.frame.paint(p, target);
    if (c.plot) {
        p.save();
        p.translate(c.plotX, c.plotY);
        c.plot->paint(p, target);
        p.restore();
    }
}

// The generator gives the size in millimetres; a picture of pixels says
// pixels, so that viewers show it one to one.
void svgSizeInPixels(QByteArray& svg, int w, int h)
{
    const qsizetype start = svg.indexOf("<svg");
    const qsizetype end = start < 0 ? -1 : svg.indexOf('>', start);
    if (end < 0)
        return;
    // Only the opening tag is edited, without its '>', since elements further down have width and
    // height attributes of their own.
    QString tag = QString::fromUtf8(svg.mid(start, end - start));
    tag.replace(QRegularExpression(QStringLiteral("\\bwidth=\"[^\"]*\"")), QStringLiteral("width=\"%1\"").arg(w));
    tag.replace(QRegularExpression(QStringLiteral("\\bheight=\"[^\"]*\"")), QStringLiteral("height=\"%1\"").arg(h));
    svg.replace(start, end - start, tag.toUtf8());
}

// Rounds up, but first takes off a sliver so that floating error adds no pixel: 100 * 1.1 is
// slightly above 110 in a double and still gives 110, while 101 * 1.5 = 151.5 gives 152.
int scaled(int v, double s)
{
    return int(std::ceil(v * s - 1e-9));
}

}  // namespace

bool imageFormatFromName(const std::string& path, ImageFormat& format)
{
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "a.b/c" has no extension. On false, format
    // is left as it was.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    if (ext == "png")
        format = ImageFormat::Png;
    else if (ext == "svg")
        format = ImageFormat::Svg;
    else if (ext == "pdf")
        format = ImageFormat::Pdf;
    else
        return false;
    return true;
}

const char* imageFormatName(ImageFormat format)
{
    switch (format) {
    case ImageFormat::Png: return "png";
    case ImageFormat::Svg: return "svg";
    case ImageFormat::Pdf: return "pdf";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

void exportSize(const ExportRequest& request, int& width, int& height)
{
    Composite c;
    std::string error;
    // Both stay 0 when there is nothing to compose; the reason is dropped.
    width = height = 0;
    if (!compose(request, c, error))
        return;
    width = scaled(c.width, request.scale);
    height = scaled(c.height, request.scale);
}

bool renderPicture(const ExportRequest& request, ImageFormat format, std::string& bytes, std::string& error)
{
    bytes.clear();
    // Written as a negation so that NaN fails too; infinity needs the second test.
    if (!(request.scale > 0) || !std::isfinite(request.scale)) {
        error = "the scale must be a positive number";
        return false;
    }
    Composite c;
    if (!compose(request, c, error))
        return false;
    const double s = request.scale;
    const int W = scaled(c.width, s);
    const int H = scaled(c.height, s);
    if (W <= 0 || H <= 0) {
        error = "the picture has no pixels";
        return false;
    }
    // Tested before a device is made, because the PNG image takes 4 bytes a pixel: 20000x20000 is
    // already 1.6 GB.
    if (W > maxExportSide || H > maxExportSide) {
        error = "the picture would be " + std::to_string(W) + "x" + std::to_string(H) +
                " pixels; the largest side is " + std::to_string(maxExportSide);
        return false;
    }

    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    bool ok = false;
    switch (format) {
    case ImageFormat::Png: {
        QImage img(W, H, QImage::Format_RGB32);
        // A new QImage has undefined contents, and the shapes need not cover every pixel.
        img.fill(Qt::white);
        {
            // The inner block ends the painter before the image is saved. Scaling the painter, not
            // a finished image, draws text at the full output resolution.
            QPainter p(&img);
            p.scale(s, s);
            paintComposite(p, c, PictureCanvas::Target::Raster);
        }
        ok = img.save(&buffer, "PNG");
        break;
    }
    case ImageFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(W, H));
        svg.setViewBox(QRect(0, 0, W, H));
        // Text is measured at the image's 96 dots per inch.
        svg.setResolution(96);
        svg.setTitle(QStringLiteral("zem graph"));
        QPainter p;
        if (p.begin(&svg)) {
            p.scale(s, s);
            paintComposite(p, c, PictureCanvas::Target::Vector);
            ok = p.end();
        }
        // Must follow p.end(), which completes the document in data.
        if (ok)
            svgSizeInPixels(data, W, H);
        break;
    }
    case ImageFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(96);
        pdf.setCreator(QStringLiteral("zem"));
        pdf.setTitle(QStringLiteral("zem graph"));
        // One page of the picture's size: a pixel is 1/96 inch.
        const QPageSize page(QSizeF(W * 72.0 / 96.0, H * 72.0 / 96.0), QPageSize::Point, QString(),
                             QPageSize::ExactMatch);
        pdf.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter p;
        // If begin fails, ok stays false and the common test below reports it.
        if (p.begin(&pdf)) {
            // The device may round the page to whole points.
            p.scale(double(pdf.width()) / c.width, double(pdf.height()) / c.height);
            paintComposite(p, c, PictureCanvas::Target::Vector);
            ok = p.end();
        }
        break;
    }
    }
    if (!ok || data.isEmpty()) {
        error = std::string("the ") + imageFormatName(format) + " picture could not be made";
        return false;
    }
    bytes.assign(data.constData(), std::size_t(data.size()));
    return true;
}

}  // namespace zem::render
