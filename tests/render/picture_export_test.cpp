/*
 * Checks that a graph recorded on a PictureCanvas can be written as PNG, SVG or PDF without
 * changing what it shows. The tests fill the store, let the Graph1 or Graph2 refresh draw on the
 * recording canvas, and pass that canvas to renderPicture in an ExportRequest. PNG output is
 * decoded and compared pixel by pixel, often with a QImageCanvas that got the same drawing calls;
 * SVG and PDF output is searched for its shapes, texts and page size. The later tests add the
 * annotation around the plot, which is built from the labels a refresh left behind, so the refresh
 * has to come first.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <map>
#include <set>

#include "core/app/workbench.h"
#include "core/graphs/annotation.h"
#include "core/graphs/drawing.h"
#include "core/graphs/graph1.h"
#include "core/graphs/graph2.h"
#include "render/picture_canvas.h"
#include "render/picture_export.h"
#include "render/qimage_canvas.h"
#include "support/fake_grid.h"
#include "support/scripted_ui.h"

namespace zem {
namespace {

using render::ExportRequest;
using render::ImageFormat;
using render::PictureCanvas;
using render::QImageCanvas;

// Exports and decodes again, so the comparison covers the file and not just the drawing. Both
// sides of a comparison are brought to RGB32, because QImage's == also depends on the format. A
// failed export is reported here and yields a null image.
QImage pngOf(const ExportRequest& r)
{
    std::string bytes, error;
    EXPECT_TRUE(render::renderPicture(r, ImageFormat::Png, bytes, error)) << error;
    QImage img;
    img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "PNG");
    return img.convertToFormat(QImage::Format_RGB32);
}

// Elements of an SVG file: counts by name, the texts, the root's size.
struct Svg {
    std::map<QString, int> count;
    std::vector<QString> texts;
    QString width, height;
    bool wellFormed = false;
    // Kept in lower case, so colours can be looked up as "#rrggbb" however the writer spells them.
    std::set<QString> fills;
};

// Reads the file in a single pass. A parse error also ends the loop, and only the check after it
// tells an error from a normal end.
Svg parseSvg(const std::string& bytes)
{
    Svg s;
    QXmlStreamReader xml(QByteArray(bytes.data(), qsizetype(bytes.size())));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        ++s.count[name];
        if (name == QLatin1String("svg")) {
            s.width = xml.attributes().value(QLatin1String("width")).toString();
            s.height = xml.attributes().value(QLatin1String("height")).toString();
        }
        const QString fill = xml.attributes().value(QLatin1String("fill")).toString();
        if (!fill.isEmpty())
            s.fills.insert(fill.toLower());
        // Reading the text moves the reader to the closing tag, so the attributes have to be taken
        // before this. Elements nested in a text are swallowed by it and do not show up in the
        // counts.
        if (name == QLatin1String("text"))
            s.texts.push_back(xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
    }
    s.wellFormed = !xml.hasError();
    return s;
}

struct Export : ::testing::Test {
    test::ScriptedUi ui;
    Workbench wb{ui};

    // Points of a walk in the k1-k2 plane: Range 1 covers all of it,
    // Graph2 draws k1 across and k2 up.
    void plane()
    {
        // The bounds of k2 are opened both ways, so all the points from y=-3 to 3 are drawn.
        RangeTable& t = wb.s1.current();
        t.r1min[2] = RangeUnboundedMin;
        t.r1max[2] = RangeUnboundedMax;
        t.iy1g2 = 2;
        for (int x = -4; x <= 4; ++x)
            for (int y = -3; y <= 3; ++y)
                if ((x + y) % 2 == 0) {
                    // Only sites with an even x+y are set, 31 of the 63, which leaves gaps in the
                    // plot. The values run from 15/7 at (1, -3) to 40/7 at (4, 2).
                    Lk k;
                    k.coo[1] = x;
                    k.coo[2] = y;
                    wb.store.map.set_point(k, ratyp(x * x + 2 * y + 20, 7));
                }
    }
    // Nine points along k1 with values that rise from 1/3 at x=0 to 17/3 at x=4 and fall back to
    // 1/3 at x=8.
    void line()
    {
        for (int x = 0; x <= 8; ++x) {
            Lk k;
            k.coo[1] = x;
            wb.store.map.set_point(k, ratyp(x * (8 - x) + 1, 3));
        }
    }
};

TEST_F(Export, RasterReplayGivesTheImageCanvasPixels)
{
    // Graph1 (lines, text, rectangles) and Graph2 (single pixels and grid on top).
    line();
    wb.graphs.g1_checked[0] = {true, false, true, true, true};
    G1Par g1a, g1b;
    // The same refresh runs twice, once straight into pixels and once into a recording. Each run
    // has its own parameter object, so nothing carries over from the first to the second.
    QImageCanvas direct;
    PictureCanvas picture;
    Graph1Refresh(wb, g1a, direct, 333, 211, true);
    Graph1Refresh(wb, g1b, picture, 333, 211, true);
    ASSERT_TRUE(g1a.labels.imageVisible);
    // Guards against a comparison of two nearly empty pictures, which would pass without testing
    // much.
    EXPECT_GT(picture.lineCount(), 1000u);
    EXPECT_GT(picture.textCount(), 4u);
    ExportRequest r;
    r.plot = &picture;
    EXPECT_TRUE(pngOf(r) == direct.image().convertToFormat(QImage::Format_RGB32));

    // The points of line() lie in the same plane and would mix with those of plane().
    wb.store.map.clear();
    plane();
    wb.cpar.setkmi_1("Graph2_color_mode", 3);
    G2Labels la, lb;
    // Graph2Refresh also draws on a second, small canvas; it is recorded and compared like the
    // plot.
    QImageCanvas direct2, cld1(16, 64);
    PictureCanvas picture2, cld2(16, 64);
    test::FakeGrid list1, list2;
    Graph2Refresh(wb, la, direct2, cld1, list1, 300, 180, false);
    Graph2Refresh(wb, lb, picture2, cld2, list2, 300, 180, false);
    ASSERT_TRUE(la.legendVisible) << la.status;
    r.plot = &picture2;
    EXPECT_TRUE(pngOf(r) == direct2.image().convertToFormat(QImage::Format_RGB32));
    r.plot = &cld2;
    EXPECT_TRUE(pngOf(r) == cld1.image().convertToFormat(QImage::Format_RGB32));
}

TEST_F(Export, SvgHasTheShapesAndTextsOfThePicture)
{
    plane();
    wb.cpar.setkmi_1("Graph2_color_mode", 1);
    G2Labels labels;
    PictureCanvas img, cld(16, 64);
    test::FakeGrid list;
    Graph2Refresh(wb, labels, img, cld, list, 240, 160, false);
    ASSERT_TRUE(labels.legendVisible) << labels.status;
    ExportRequest r;
    r.plot = &img;
    std::string bytes, error;
    ASSERT_TRUE(render::renderPicture(r, ImageFormat::Svg, bytes, error)) << error;
    const Svg svg = parseSvg(bytes);
    ASSERT_TRUE(svg.wellFormed);
    EXPECT_TRUE(svg.width.startsWith(QLatin1String("240"))) << svg.width.toStdString();
    EXPECT_TRUE(svg.height.startsWith(QLatin1String("160"))) << svg.height.toStdString();
    // Every grid label as text, none as a picture of text.
    std::vector<QString> expected;
    // The texts are compared as a list, so their order and number have to match too, not just
    // their wording.
    for (const std::string& t : img.texts())
        expected.push_back(QString::fromStdString(t));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(svg.texts, expected);
    EXPECT_EQ(svg.count.count(QStringLiteral("image")), 0u);
    // The colour boxes as filled shapes in the map's colours: mode 1 at
    // white offset 25 starts at (63, 0, 0) and ends in white.
    EXPECT_TRUE(svg.fills.count(QStringLiteral("#3f0000"))) << bytes.substr(0, 2000);
    EXPECT_TRUE(svg.fills.count(QStringLiteral("#ffffff")));
    // Grid lines as strokes.
    auto n = [&](const char* e) {
        // Looks a name up without adding it to the map. Strokes may be written as either of two
        // elements, so their counts are added.
        auto it = svg.count.find(QLatin1String(e));
        return it == svg.count.end() ? 0 : it->second;
    };
    EXPECT_GT(n("polyline") + n("path"), 5);
}

// The size follows from 96 pixels to 72 points: 480 x 320 pixels become 360 x 240 points, and
// scale 2 doubles both. The page count looks for the type name followed by a line end, a space or
// a slash, so the /Pages node of the page tree is not counted as a page.
TEST_F(Export, PdfIsOnePageOfThePicturesSize)
{
    line();
    G1Par g;
    PictureCanvas img;
    Graph1Refresh(wb, g, img, 480, 320, true);
    ASSERT_TRUE(g.labels.imageVisible);
    struct Case {
        double scale;
        double w, h;  // points: 96 pixels are 72 points
    } cases[] = {{1, 360, 240}, {2, 720, 480}};
    for (const Case& c : cases) {
        ExportRequest r;
        r.plot = &img;
        r.scale = c.scale;
        std::string bytes, error;
        ASSERT_TRUE(render::renderPicture(r, ImageFormat::Pdf, bytes, error)) << error;
        // A search from the end that may only match at position 0 is a test for how the file
        // begins.
        EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
        const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
        // Latin-1 maps each byte to one character, so the binary parts of the file cannot upset
        // the search.
        const auto m = box.match(QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
        ASSERT_TRUE(m.hasMatch());
        EXPECT_NEAR(m.captured(1).toDouble(), c.w, 1.0) << c.scale;
        EXPECT_NEAR(m.captured(2).toDouble(), c.h, 1.0) << c.scale;
        // Exactly one page.
        EXPECT_EQ(
            QString::fromLatin1(bytes.data(), qsizetype(bytes.size())).count(QStringLiteral("/Type /Page\n")) +
                QString::fromLatin1(bytes.data(), qsizetype(bytes.size())).count(QStringLiteral("/Type /Page\r")) +
                QString::fromLatin1(bytes.data(), qsizetype(bytes.size())).count(QStringLiteral("/Type /Page ")) +
                QString::fromLatin1(bytes.data(), qsizetype(bytes.size())).count(QStringLiteral("/Type /Page/")),
            1);
    }
}

TEST_F(Export, ScaleGrowsLinesAndTextNotTheData)
{
    PictureCanvas c(40, 30);
    c.setPenColor(colors::white);
    c.setBrushColor(colors::white);
    // A white ground over the whole canvas gives the pixels beside the line and the dot a known
    // colour.
    c.rectangle(0, 0, 40, 30);
    c.setPenColor(colors::red);
    c.moveTo(5, 10);
    c.lineTo(30, 10);
    c.setPixel(2, 2, colors::blue);
    ExportRequest r;
    r.plot = &c;
    const QImage one = pngOf(r);
    r.scale = 3;
    const QImage three = pngOf(r);
    ASSERT_EQ(one.size(), QSize(40, 30));
    ASSERT_EQ(three.size(), QSize(120, 90));
    // Drops the alpha byte, so pixels compare with plain 0xrrggbb values.
    auto at = [](const QImage& i, int x, int y) { return i.pixel(x, y) & 0xffffff; };
    EXPECT_EQ(at(one, 10, 10), 0xff0000u);
    EXPECT_EQ(at(one, 10, 11), 0xffffffu);
    // The line is three pixels thick, the single pixel a 3 x 3 block.
    int red = 0;
    // Column 45 is x=15 of the original, well inside the line from 5 to 30. The rows 25 to 39
    // reach past the line on both sides, so a thicker line would be noticed.
    for (int y = 25; y < 40; ++y)
        red += at(three, 45, y) == 0xff0000u;
    EXPECT_EQ(red, 3);
    // The dot at (2, 2) covers 6 to 8 in both directions at scale 3; column 9, checked after the
    // loop, is white again.
    for (int y = 6; y < 9; ++y)
        for (int x = 6; x < 9; ++x)
            EXPECT_EQ(at(three, x, y), 0x0000ffu) << x << "," << y;
    EXPECT_EQ(at(three, 9, 7), 0xffffffu);

    std::string bytes, error;
    // A scale of zero has to be refused, and so does one that makes the picture too large; in that
    // case the message has to name the limit of 20000.
    r.scale = 0;
    EXPECT_FALSE(render::renderPicture(r, ImageFormat::Png, bytes, error));
    r.scale = 1000;  // 40000 pixels wide
    EXPECT_FALSE(render::renderPicture(r, ImageFormat::Png, bytes, error));
    EXPECT_NE(error.find("20000"), std::string::npos) << error;
}

TEST_F(Export, ManyDistinctPixelsGoIntoAVectorFileAsOneImage)
{
    // A noisy field has too many runs for rectangles; a few boxes do not.
    PictureCanvas noisy(400, 400), boxes(400, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            // The first colour part changes by 7 from one pixel to the next, modulo 256, so no two
            // neighbours in a row are equal and each run is a single pixel long.
            noisy.setPixel(x, y, rgb((x * 7 + y * 13) % 256, (x * y) % 256, 9));
            // Two plain halves of 200 x 400 pixels, which can be written as one rectangle each.
            boxes.setPixel(x, y, x < 200 ? colors::red : colors::lime);
        }
    std::string bytes, error;
    ExportRequest r;
    r.plot = &noisy;
    ASSERT_TRUE(render::renderPicture(r, ImageFormat::Svg, bytes, error)) << error;
    Svg s = parseSvg(bytes);
    // The whole field has to become a single embedded image, not one for each row or block.
    EXPECT_EQ(s.count[QStringLiteral("image")], 1);
    r.plot = &boxes;
    ASSERT_TRUE(render::renderPicture(r, ImageFormat::Svg, bytes, error)) << error;
    s = parseSvg(bytes);
    EXPECT_EQ(s.count.count(QStringLiteral("image")), 0u);
    EXPECT_TRUE(s.fills.count(QStringLiteral("#ff0000")));
    EXPECT_TRUE(s.fills.count(QStringLiteral("#00ff00")));
    // Two rectangles, not 400 rows of runs.
    EXPECT_LT(bytes.size(), 20000u);
}

// Only the part after the last dot of the file name counts, in upper or lower case. A name without
// a dot, a dot that belongs to a folder and a dot with nothing after it all give no format.
TEST(ImageFormat, ByExtension)
{
    struct Case {
        const char* name;
        bool known;
        ImageFormat format;
    } cases[] = {
        {"a.png", true, ImageFormat::Png},   {"dir/B.SVG", true, ImageFormat::Svg},
        {"x.y.Pdf", true, ImageFormat::Pdf}, {"graph.jpg", false, ImageFormat::Png},
        {"png", false, ImageFormat::Png},    {"d.pdf/graph", false, ImageFormat::Png},
        {"graph.", false, ImageFormat::Png},
    };
    for (const Case& c : cases) {
        ImageFormat f = ImageFormat::Png;
        EXPECT_EQ(render::imageFormatFromName(c.name, f), c.known) << c.name;
        // For an unknown extension only the result is checked; the format in the table is then
        // just a filler.
        if (c.known) {
            EXPECT_EQ(f, c.format) << c.name;
        }
    }
}

TEST_F(Export, AnnotatedGraph2HasThePagesLabelsAroundTheSamePlot)
{
    plane();
    wb.cpar.setkmi_1("Graph2_color_mode", 2);
    G2Labels labels;
    PictureCanvas img, cld(16, 64);
    test::FakeGrid list;
    Graph2Refresh(wb, labels, img, cld, list, 260, 170, false);
    ASSERT_TRUE(labels.legendVisible) << labels.status;
    // The annotation is taken from the labels and the list filled by the refresh above, not from
    // the recorded picture.
    const GraphAnnotation a = Graph2Annotation(wb, labels, list);
    EXPECT_EQ(a.xName, "x=k1");
    EXPECT_EQ(a.yName, "y=k2");
    ASSERT_EQ(a.scale.size(), std::size_t(g2_legend_count));
    ASSERT_EQ(a.lines.size(), 1u);
    EXPECT_EQ(a.lines[0].heading, "SR1:");
    EXPECT_EQ(a.lines[0].notes[0], "Re(q)");
    EXPECT_EQ(a.lines[0].notes[1], labels.cnt);

    ExportRequest plain, annotated;
    plain.plot = annotated.plot = &img;
    annotated.annotation = &a;
    const QImage p = pngOf(plain);
    const QImage q = pngOf(annotated);
    PictureCanvas frame;
    // The layout is computed here a second time from the same annotation and plot size, so it
    // tells where the export has put the plot.
    const AnnotationLayout l = LayoutAnnotation(frame, a, img.width(), img.height());
    ASSERT_EQ(q.size(), QSize(l.width, l.height));
    EXPECT_GT(l.plotX, 0);
    EXPECT_GT(l.plotY, 0);
    // The part cut out at the plot's place must equal the export without annotation, so the frame
    // neither covers nor shifts the plot.
    EXPECT_TRUE(q.copy(l.plotX, l.plotY, img.width(), img.height()) == p);

    // The frame's texts are the page's: 21 values, the axis names, cnt.
    DrawAnnotation(frame, a, l);
    // Only the annotation was drawn on this canvas, so a text found here cannot come from the
    // plot's own grid labels.
    const std::vector<std::string> t = frame.texts();
    for (const G2LegendLabel& label : labels.legend)
        EXPECT_NE(std::find(t.begin(), t.end(), label.text), t.end()) << label.text;
    for (const std::string& s : {std::string("x=k1"), std::string("y=k2"), labels.cnt, std::string("SR1:")})
        EXPECT_NE(std::find(t.begin(), t.end(), s), t.end()) << s;
    // The scale's boxes in their colours, top label (index 20) first.
    const int top = l.plotY;
    // The rows of the scale are one text height plus 2 apart. Label 20 is in the first row and
    // label 0 twenty rows below it; the extra pixel steps inside the box.
    const QRgb c20 = q.pixel(7, top + 1) & 0xffffff;
    const QRgb c0 = q.pixel(7, top + 20 * (PictureCanvas::textHeightOf() + 2) + 1) & 0xffffff;
    const Color b20 = labels.legend[20].background, b0 = labels.legend[0].background;
    EXPECT_EQ(c20, QRgb((b20.r << 16) | (b20.g << 8) | b20.b));
    EXPECT_EQ(c0, QRgb((b0.r << 16) | (b0.g << 8) | b0.b));

    // The legend file alone: the scale without the plot.
    ExportRequest side;
    // No plot is set in this request; the annotation alone is enough for the side block.
    side.annotation = &a;
    side.sideBlockOnly = true;
    const QImage s = pngOf(side);
    EXPECT_LT(s.width(), 200);
    // All 21 rows of the scale have to fit into the height.
    EXPECT_GE(s.height(), 21 * (PictureCanvas::textHeightOf() + 2));
}

TEST_F(Export, Graph1KeyNamesEachDrawnCurveInItsColour)
{
    line();
    RangeTable& t = wb.s1.current();
    // Range 2 gets the bounds of Range 1, so both curves run over the same nine points.
    t.r2min = t.r1min;
    t.r2max = t.r1max;
    t.ix2g = 1;
    // The flags choose the curves of each range. The first and the fourth give Re(q) and |q| for
    // Range 1, and the single flag set for Range 2 gives one olive key.
    wb.graphs.g1_checked[0] = {true, false, false, true, false};
    wb.graphs.g1_checked[1] = {false, false, true, false, false};
    G1Par g;
    PictureCanvas img;
    Graph1Refresh(wb, g, img, 300, 200, true);
    ASSERT_TRUE(g.labels.imageVisible);
    GraphAnnotation a = Graph1Annotation(wb, g);
    ASSERT_EQ(a.lines.size(), 2u);
    EXPECT_EQ(a.lines[0].heading, "SR1:");
    ASSERT_EQ(a.lines[0].keys.size(), 2u);
    EXPECT_EQ(a.lines[0].keys[0].name, "Re(q)");
    EXPECT_EQ(a.lines[0].keys[0].color, colors::purple);
    EXPECT_EQ(a.lines[0].keys[1].name, "|q|");
    EXPECT_EQ(a.lines[0].keys[1].color, colors::black);
    EXPECT_EQ(a.lines[1].heading, "SR2:");
    ASSERT_EQ(a.lines[1].keys.size(), 1u);
    EXPECT_EQ(a.lines[1].keys[0].color, colors::olive);
    // The count 9 is the number of points set by line().
    EXPECT_EQ(a.lines[0].notes, (std::vector<std::string>{"cnt=9", "x=k1"}));
    EXPECT_EQ(a.xName, "x=k1");
    EXPECT_TRUE(a.scale.empty());

    // The swatches carry the curves' colours in the picture.
    ExportRequest r;
    r.plot = &img;
    r.annotation = &a;
    const QImage q = pngOf(r);
    std::set<QRgb> seen;
    PictureCanvas frame;
    const AnnotationLayout l = LayoutAnnotation(frame, a, img.width(), img.height());
    // Only the rows above the plot are searched, because the curves inside it have the same
    // colours and would hide a missing swatch.
    for (int y = 0; y < l.plotY; ++y)
        for (int x = 0; x < q.width(); ++x)
            seen.insert(q.pixel(x, y) & 0xffffff);
    EXPECT_TRUE(seen.count(0x800080));  // purple
    EXPECT_TRUE(seen.count(0x808000));  // olive

    // Black and white: every key black.
    wb.cpar.setkmi_1("Graph1_OnlyBlackWhite", 1);
    // The setting takes effect when the annotation is built, so no new refresh is needed.
    a = Graph1Annotation(wb, g);
    for (const AnnotationLine& line : a.lines)
        for (const AnnotationKey& k : line.keys)
            EXPECT_EQ(k.color, colors::black);
}

TEST_F(Export, Graph2aListNamesTheCurvesAndTheirColours)
{
    plane();
    // The setting and the table get the same count, 3, before the refresh that draws the curves.
    wb.cpar.setkmi_1("Graph2a_ny", 3);
    wb.g2at.reset(3);
    G2Labels labels;
    PictureCanvas img, cld(16, 64);
    test::FakeGrid list;
    Graph2Refresh(wb, labels, img, cld, list, 260, 170, false);
    ASSERT_TRUE(labels.listVisible) << labels.status;
    const GraphAnnotation a = Graph2Annotation(wb, labels, list);
    EXPECT_TRUE(a.scale.empty());
    EXPECT_EQ(a.listHeading, "y = k2");
    ASSERT_EQ(a.list.size(), 3u);
    // An entry's name is its number, two spaces and its text. Of the three, the one with b is
    // blue, the one with r is red, and the plain 0 in the middle has no swatch.
    EXPECT_EQ(a.list[0].name, "1  b3");
    EXPECT_EQ(a.list[0].color, colors::blue);
    EXPECT_FALSE(a.list[1].swatch);
    EXPECT_EQ(a.list[2].name, "3  r-3");
    EXPECT_EQ(a.list[2].color, colors::red);
    // The vertical name is left out here; the variable k2 stands in the heading of the list
    // instead.
    EXPECT_TRUE(a.yName.empty());
    ExportRequest side;
    side.annotation = &a;
    side.sideBlockOnly = true;
    std::string bytes, error;
    ASSERT_TRUE(render::renderPicture(side, ImageFormat::Svg, bytes, error)) << error;
    const Svg s = parseSvg(bytes);
    // The side block holds the heading and then the entries in list order, with no text from the
    // plot.
    EXPECT_EQ(s.texts, (std::vector<QString>{"y = k2", "1  b3", "2  0", "3  r-3"}));
}

}  // namespace
}  // namespace zem
