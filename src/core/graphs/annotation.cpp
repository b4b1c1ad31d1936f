/*
 * Turns the labels and curve states of a drawn graph into a GraphAnnotation, then places and
 * paints it around an empty plot area. Graph1Annotation or Graph2Annotation collects the texts,
 * LayoutAnnotation measures them, and DrawAnnotation paints them by that layout; DrawSideBlock
 * needs no layout. Drawing measures the text again instead of storing sizes, so layout and drawing
 * need canvases with the same font. The helpers for size and for drawing repeat the same offsets
 * and must be changed in pairs.
 */
#include "core/graphs/annotation.h"

#include <algorithm>

#include "core/base/grid.h"
#include "core/config/parameter_keywords.h"
#include "core/graphs/graph1.h"
#include "core/graphs/graph2.h"
#include "core/graphs/graph_context.h"

namespace zem {

namespace {

// Pixels: `margin` is the white border of the picture, `gap` the space between neighbouring items.
constexpr int margin = 6;
constexpr int gap = 8;
const Color frame = rgb(64, 64, 64);

std::string rangeCurveName(const std::string& heading, const char* caption)
{
    return heading + " " + caption;
}

struct Metrics {
    int th;      // text height
    int line;    // height of one line
    int swatch;  // side of a colour square
};

// A text height of 13 gives lines of 15 and colour squares of 9. The lower bounds keep the sizes
// positive when the canvas reports no text height.
Metrics metrics(Canvas& c)
{
    Metrics m;
    m.th = std::max(1, c.textHeight("Ag"));
    m.line = m.th + 2;
    m.swatch = std::max(6, m.th - 4);
    return m;
}

// Adds up the same steps that DrawAnnotation takes along x. Each item brings a trailing gap and
// the last one is taken off again: a heading of 20 and a key of 30 with a square of 9 give 28 + 50
// - 8 = 70. An empty line gives 0, not -8.
int lineWidth(Canvas& c, const Metrics& m, const AnnotationLine& l)
{
    int w = 0;
    if (!l.heading.empty())
        w += c.textWidth(l.heading) + gap;
    for (const AnnotationKey& k : l.keys)
        w += (k.swatch ? m.swatch + 3 : 0) + c.textWidth(k.name) + gap;
    for (const std::string& n : l.notes)
        w += c.textWidth(n) + gap;
    return std::max(0, w - gap);
}

// Size of the colour scale or the curve list.
void sideSize(Canvas& c, const Metrics& m, const GraphAnnotation& a, int& w, int& h)
{
    // Zero width is the sign for "no side block" that the callers test. When both a scale and a
    // list are filled, the scale wins, here and in drawSide.
    w = h = 0;
    if (!a.scale.empty()) {
        for (const G2LegendLabel& l : a.scale)
            w = std::max(w, c.textWidth(l.text));
        // The 8 is the 4 pixels that drawSide leaves before the text, and as many after it.
        w = std::max(w + 8, 40);
        h = int(a.scale.size()) * m.line;
        return;
    }
    if (!a.listHeading.empty() || !a.list.empty()) {
        w = c.textWidth(a.listHeading);
        // Room for the square is counted even for a key without one, because drawSide indents the
        // names alike to keep them in a column.
        for (const AnnotationKey& k : a.list)
            w = std::max(w, m.swatch + 3 + c.textWidth(k.name));
        // The extra row is the heading's, kept even when the heading is empty.
        h = int(1 + a.list.size()) * m.line;
    }
}

void text(Canvas& c, int x, int y, const std::string& s, Color background, Color font)
{
    c.setBrushColor(background);
    c.setFontColor(font);
    c.textOut(x, y, s);
}

void swatch(Canvas& c, const Metrics& m, int x, int y, Color color)
{
    c.setPenColor(frame);
    c.setBrushColor(color);
    const int top = y + (m.line - m.swatch) / 2;
    c.rectangle(x, top, x + m.swatch, top + m.swatch);
}

void drawSide(Canvas& c, const Metrics& m, const GraphAnnotation& a, int x, int y, int w)
{
    if (!a.scale.empty()) {
        // Index 0 at the bottom, as the page stacks the labels.
        const int n = int(a.scale.size());
        for (int k = 0; k < n; ++k) {
            const G2LegendLabel& l = a.scale[std::size_t(k)];
            // With 21 labels and lines of 15, label 0 starts at y + 300 and label 20 at y.
            const int top = y + (n - 1 - k) * m.line;
            // The pen takes the band's own colour, so no outline separates neighbouring bands.
            c.setPenColor(l.background);
            c.setBrushColor(l.background);
            c.rectangle(x, top, x + w, top + m.line);
            text(c, x + 4, top + 1, l.text, l.background, l.font);
        }
        return;
    }
    text(c, x, y + 1, a.listHeading, colors::white, colors::black);
    int top = y + m.line;
    for (const AnnotationKey& k : a.list) {
        if (k.swatch)
            swatch(c, m, x, top, k.color);
        text(c, x + m.swatch + 3, top + 1, k.name, colors::white, colors::black);
        top += m.line;
    }
}

}  // namespace

GraphAnnotation Graph1Annotation(const GraphContext& cx, const G1Par& g)
{
    GraphAnnotation a;
    const G1Labels& L = g.labels;
    const bool bw = cx.cpar.kmi(kw::Graph1_OnlyBlackWhite) != 0;
    const std::string heading[2] = {L.sr1, L.sr2};
    const std::string cnt[2] = {L.cnt1, L.cnt2};
    const std::string x[2] = {L.x1, L.x2};
    // Ranges with at least one checked curve; the choice of the x name below depends on it.
    std::vector<int> drawn;
    std::vector<std::string> curveNames;
    for (int r = 0; r < 2; ++r) {
        AnnotationLine line;
        line.heading = heading[r];
        for (int c = 0; c < G1CurveCount; ++c) {
            const G1CurveData& d = g.range[std::size_t(r)].curves[std::size_t(c)];
            if (!d.checked)
                continue;
            line.keys.push_back({g1_curve_caption[std::size_t(c)], bw ? colors::black : d.color});
            curveNames.push_back(rangeCurveName(heading[r], g1_curve_caption[std::size_t(c)]));
        }
        // A range without checked curves gets no line, so its count and x text are left out too.
        if (line.keys.empty())
            continue;
        line.notes = {cnt[r], x[r]};
        drawn.push_back(r);
        a.lines.push_back(std::move(line));
    }
    // A separator made of blanks counts as none. Otherwise it goes once, after the notes of the
    // last line.
    if (!L.sep.empty() && L.sep.find_first_not_of(' ') != std::string::npos && !a.lines.empty())
        a.lines.back().notes.push_back(L.sep);

    // The two curves may come from one range or from both. Names were collected by range, then by
    // caption order, so the first one found is the x axis.
    if (L.oplotVisible && L.oplot == "o" && curveNames.size() == 2) {
        // One curve against the other: the axes carry the curves' names,
        // the key the one pen of the plot.
        a.xName = "x=" + curveNames[0];
        a.yName = "y=" + curveNames[1];
        const Color pen = bw ? colors::black : colors::red;
        for (AnnotationLine& l : a.lines)
            for (AnnotationKey& k : l.keys)
                k.color = pen;
        return a;
    }
    // Two drawn ranges with different x texts need both, told apart by heading: "x=k1 (SR1:)  x=k2
    // (SR2:)". With equal texts or a single range one text is enough; with nothing drawn the name
    // stays empty.
    if (drawn.size() == 2 && x[0] != x[1])
        a.xName = x[0] + " (" + heading[0] + ")  " + x[1] + " (" + heading[1] + ")";
    else if (!drawn.empty())
        a.xName = x[std::size_t(drawn.front())];
    return a;
}

GraphAnnotation Graph2Annotation(const GraphContext& cx, const G2Labels& L, const Grid& list)
{
    GraphAnnotation a;
    const int rb = cx.graphs.g2_rb;
    AnnotationLine line;
    // Choices from 5 up belong to the second range, lower ones to the first.
    line.heading = rb >= 5 ? L.sr2 : L.sr1;
    if (rb >= 0 && rb <= 9)
        line.notes.push_back(g2_radio_caption[std::size_t(rb)]);
    line.notes.push_back(L.cnt);
    if (L.sep.find_first_not_of(' ') != std::string::npos)
        line.notes.push_back(L.sep);
    a.xName = L.x;
    if (L.listVisible) {
        // The curves along x; their y values are in the list.
        a.listHeading = list.cell(1, 0);
        for (int row = 1; row < list.rowCount(); ++row) {
            // Row 0 of the list is its header, so row 1 belongs to states[0]. Rows past the end of
            // the state table count as state 0, which keeps the name but shows no colour square.
            const int state = row - 1 < nyabs_max ? cx.g2at.states[std::size_t(row - 1)] : 0;
            AnnotationKey k{list.cell(0, row) + "  " + list.cell(1, row), state == 1 ? colors::blue : colors::red,
                            state != 0};
            a.list.push_back(std::move(k));
        }
    } else {
        a.yName = L.y;
        if (L.legendVisible)
            a.scale.assign(L.legend.begin(), L.legend.end());
    }
    a.lines.push_back(std::move(line));
    return a;
}

// Stacks margin, text lines, y name, plot and x name downwards, with the side block to the left of
// the plot. With lines of 15, two text lines, a y name and a side block 40 wide, the plot starts
// at x = 6 + 40 + 8 = 54 and y = 6 + 34 + 15 = 55.
AnnotationLayout LayoutAnnotation(Canvas& canvas, const GraphAnnotation& a, int plotW, int plotH)
{
    const Metrics m = metrics(canvas);
    AnnotationLayout l;
    l.plotW = std::max(0, plotW);
    l.plotH = std::max(0, plotH);
    int linesW = 0;
    for (const AnnotationLine& line : a.lines)
        linesW = std::max(linesW, lineWidth(canvas, m, line));
    int sideW = 0, sideH = 0;
    sideSize(canvas, m, a, sideW, sideH);
    const int topH = int(a.lines.size()) * m.line + (a.lines.empty() ? 0 : gap / 2);
    l.plotX = margin + (sideW > 0 ? sideW + gap : 0);
    l.plotY = margin + topH + (a.yName.empty() ? 0 : m.line);
    const int xNameW = canvas.textWidth(a.xName);
    // The widest of three parts decides: the plot, the text lines from the left margin, or the x
    // name from the plot's left edge.
    l.width = std::max({l.plotX + l.plotW + margin, 2 * margin + linesW, l.plotX + xNameW + margin});
    // The side block starts level with the plot and may reach below it, so the taller of the two
    // sets the height.
    l.height = std::max(l.plotY + l.plotH + (a.xName.empty() ? 0 : m.line + 2) + margin, l.plotY + sideH + margin);
    return l;
}

void DrawAnnotation(Canvas& c, const GraphAnnotation& a, const AnnotationLayout& l)
{
    const Metrics m = metrics(c);
    // Resizing leaves the content undefined, so the whole area is painted white before any text;
    // the pen is white too, or the rectangle would get an outline.
    c.resize(l.width, l.height);
    c.setPenColor(colors::white);
    c.setBrushColor(colors::white);
    c.rectangle(0, 0, l.width, l.height);

    int y = margin;
    for (const AnnotationLine& line : a.lines) {
        int x = margin;
        if (!line.heading.empty()) {
            text(c, x, y + 1, line.heading, colors::white, colors::black);
            x += c.textWidth(line.heading) + gap;
        }
        for (const AnnotationKey& k : line.keys) {
            if (k.swatch) {
                swatch(c, m, x, y, k.color);
                x += m.swatch + 3;
            }
            text(c, x, y + 1, k.name, colors::white, colors::black);
            x += c.textWidth(k.name) + gap;
        }
        for (const std::string& n : line.notes) {
            text(c, x, y + 1, n, colors::white, colors::black);
            x += c.textWidth(n) + gap;
        }
        y += m.line;
    }
    if (!a.yName.empty())
        text(c, l.plotX, l.plotY - m.line + 1, a.yName, colors::white, colors::black);
    if (!a.xName.empty()) {
        // Centred under the plot, kept inside the picture.
        const int w = c.textWidth(a.xName);
        // A name wider than the plot starts at the plot's left edge: 160 on a plot of 100 would
        // begin 30 pixels too far left. The layout has reserved the width to the right.
        const int x = std::max(l.plotX, l.plotX + (l.plotW - w) / 2);
        text(c, x, l.plotY + l.plotH + 2, a.xName, colors::white, colors::black);
    }
    int sideW = 0, sideH = 0;
    sideSize(c, m, a, sideW, sideH);
    if (sideW > 0)
        drawSide(c, m, a, margin, l.plotY, sideW);
}

bool DrawSideBlock(Canvas& c, const GraphAnnotation& a)
{
    const Metrics m = metrics(c);
    int w = 0, h = 0;
    sideSize(c, m, a, w, h);
    // Tested before resizing, so a canvas without a side block to show keeps its size and content.
    if (w <= 0)
        return false;
    c.resize(w + 2 * margin, h + 2 * margin);
    c.setPenColor(colors::white);
    c.setBrushColor(colors::white);
    c.rectangle(0, 0, c.width(), c.height());
    drawSide(c, m, a, margin, margin, w);
    return true;
}

}  // namespace zem
