/*
 * Turns the graph options' texts into numbers, applies them to a workbench and writes the drawn
 * graph as picture, legend and CSV. The parsers throw UsageError for a text they refuse; their
 * results travel in GraphChoices and GraphRequest. ApplyGraphChoices has to run before WriteGraph,
 * which draws from the workbench's state. WriteGraph draws once, and its outputs share that
 * drawing: the pictures use the canvas or the annotation, the CSV the graph's own values. It stops
 * at the first output that fails, and those written before it stay.
 */
#include "batch/graph_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>

#include "batch/batch_commands.h"
#include "core/app/workbench.h"
#include "core/config/mirrored_controls.h"
#include "core/config/parameter_keywords.h"
#include "core/graphs/annotation.h"
#include "core/graphs/graph1.h"
#include "core/graphs/graph2.h"
#include "core/numbers/ratyp.h"
#include "core/views/memory_grid.h"
#include "render/picture_canvas.h"
#include "render/picture_export.h"

namespace zem::batch {

namespace {

namespace fs = std::filesystem;

// The position of a word is the curve number used for g1_checked, for the curves of a range and in
// ParseValue, so the order can't be changed here alone.
const char* const curveWords[G1CurveCount] = {"re", "im", "qq", "qa", "cnt"};

void quietQt(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Qt's own notes (runtime folder, fonts) are not the user's business.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fputs((text.toStdString() + "\n").c_str(), stderr);
}

// Fonts need the application object; the offscreen platform needs no
// display. It lives as long as the command that draws.
std::unique_ptr<QGuiApplication> makeGuiApplication()
{
    // Installed before the application is made, so that messages from its start are filtered too.
    qInstallMessageHandler(quietQt);
    // A null result means that an application already exists; the caller then owns nothing and
    // leaves it alive.
    if (QGuiApplication::instance())
        return nullptr;
    // QGuiApplication keeps referring to argc and argv for as long as it lives, so they are static
    // and not locals of this call.
    static int argc = 1;
    static char name[] = "zem-batch";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

std::string trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    // Text of blanks only has no last character to measure to, so it is answered before the length
    // is computed.
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

int fail(std::ostream& err, const std::string& text)
{
    err << "zem-batch: " << text << "\n";
    return ExitFailed;
}

std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep))
        parts.push_back(part);
    // getline gives no empty part after a final separator. It is added here so that "1.re," yields
    // "1.re" and "", and the callers refuse the trailing comma. Empty text yields no parts at all.
    if (!text.empty() && text.back() == sep)
        parts.push_back("");
    return parts;
}

// Range 1 or 2 and a word from "R.WORD".
bool rangeAndWord(const std::string& text, int& r, std::string& word)
{
    const auto dot = text.find('.');
    // The dot must be the second character, which also proves that text[0] exists. "2.cnt" gives r
    // = 1 and "cnt"; "1." passes with an empty word, which curveIndex then rejects.
    if (dot != 1 || (text[0] != '1' && text[0] != '2'))
        return false;
    r = text[0] - '1';
    word = text.substr(2);
    return true;
}

int curveIndex(const std::string& word)
{
    for (int c = 0; c < G1CurveCount; ++c)
        if (word == curveWords[c])
            return c;
    return -1;
}

// Columns and rows of the CSV of Graph2: every lattice step when the
// picture has a pixel for each, else every pixel. (coordinate, pixel)
std::vector<std::pair<double, int>> g2Steps(std::int32_t lo, std::int32_t hi, double ppi, int pixels)
{
    std::vector<std::pair<double, int>> s;
    // Taken in 64 bits because the difference of two 32-bit bounds can overflow 32 bits.
    const std::int64_t span = std::int64_t(hi) - lo;
    // Only the steps strictly between lo and hi count, span - 1 of them. With lo 0, hi 4, ppi 100
    // and 400 pixels these are 1, 2 and 3 at pixels 100, 200 and 300. The cap at pixels - 1 keeps
    // rounding from running past the picture.
    if (span - 1 <= pixels) {
        for (std::int64_t j = 1; j < span; ++j)
            s.push_back({double(lo + j), std::min(int(double(j) * ppi), pixels - 1)});
    } else {
        // With more steps than pixels each pixel is listed with the coordinate at its start,
        // beginning at lo itself: at ppi 0.5, pixel 3 stands for lo + 6.
        for (int p = 0; p < pixels; ++p)
            s.push_back({lo + p / ppi, p});
    }
    return s;
}

// The first line holds the x coordinates and each later line starts with its y, rising from ymin.
// Coordinates are only labels; the values are fetched by pixel.
std::string g2Csv(const G2Par& g)
{
    const auto xs = g2Steps(g.xmin, g.xmax, g.xpix_per_icoo, g.hpixcount);
    const auto ys = g2Steps(g.ymin, g.ymax, g.ypix_per_icoo, g.vpixcount);
    std::string s = "y";
    for (const auto& x : xs)
        s += "," + double_to_text(x.first);
    s += "\n";
    for (const auto& y : ys) {
        s += double_to_text(y.first);
        for (const auto& x : xs)
            s += "," + double_to_text(g.val(x.second, y.second));
        s += "\n";
    }
    return s;
}

// Writes one line for each pixel column, with every curve of the ranges rfirst to rlast and
// without asking which are ticked. The header loop and the value loop must keep the same nesting,
// or the names no longer fit the numbers.
std::string g1Csv(const G1Par& g)
{
    std::string s = "column,x";
    for (int r = g.rfirst; r <= g.rlast; ++r)
        for (int c = 0; c < G1CurveCount; ++c)
            s += ",r" + std::to_string(r + 1) + "_" + curveWords[c];
    s += "\n";
    for (int p = 0; p < g.hpixcount; ++p) {
        s += std::to_string(p) + "," + double_to_text(g.xmin + p / g.pix_per_icoo);
        for (int r = g.rfirst; r <= g.rlast; ++r)
            for (int c = 0; c < G1CurveCount; ++c)
                s += "," + double_to_text(g.range[std::size_t(r)].curves[std::size_t(c)].val[std::size_t(p)]);
        s += "\n";
    }
    return s;
}

bool writeOut(std::ostream& out, std::ostream& err, const std::string& path, const std::string& bytes,
              const SaveChecks& checks)
{
    if (path == "-") {
        out << bytes;
        // Tells only whether the stream has accepted the bytes; main flushes standard output later
        // and checks again.
        return bool(out);
    }
    std::string error;
    if (!WriteFileReplacing(path, bytes, error, checks)) {
        fail(err, "cannot write " + path + ": " + error);
        return false;
    }
    return true;
}

bool writePicture(std::ostream& out, std::ostream& err, const std::string& path, const render::ExportRequest& request,
                  const SaveChecks& checks)
{
    render::ImageFormat format = render::ImageFormat::Png;
    render::imageFormatFromName(path, format);
    std::string bytes, error;
    // The whole picture is made in memory first, so a failed rendering never touches the target
    // file.
    if (!render::renderPicture(request, format, bytes, error)) {
        fail(err, path + " was not written: " + error);
        return false;
    }
    return writeOut(out, err, path, bytes, checks);
}

}  // namespace

void GraphMaxSize(bool graph1, int& width, int& height)
{
    width = graph1 ? G1Chainsize : max_hpixcount;
    height = graph1 ? 10000 : max_vpixcount;
}

void ParseGraphSize(bool graph1, const std::string& text, int& w, int& h)
{
    const auto x = text.find('x');
    std::int32_t a = 0, b = 0;
    if (x == std::string::npos || !parse_int32(text.substr(0, x), a) || !parse_int32(text.substr(x + 1), b))
        throw UsageError{"--size: '" + text + "' is not WIDTHxHEIGHT"};
    int mw = 0, mh = 0;
    GraphMaxSize(graph1, mw, mh);
    if (a < 16 || b < 16)
        throw UsageError{"--size: '" + text + "' is too small; the smallest size is 16x16"};
    if (a > mw || b > mh)
        throw UsageError{"--size: " + text + " is larger than " + (graph1 ? "Graph1" : "Graph2") +
                         " draws; the largest size is " + std::to_string(mw) + "x" + std::to_string(mh) +
                         " (--scale makes the picture larger)"};
    // Set only after all tests have passed, so a refused text leaves the caller's size as it was.
    w = a;
    h = b;
}

double ParseGraphScale(const std::string& text)
{
    double v = 0;
    if (!parse_double(text, v) || v < 0.25 || v > 8)
        throw UsageError{"--scale: '" + text + "' is not a number in 0.25..8"};
    return v;
}

void CheckPictureName(const std::string& option, const std::string& path)
{
    render::ImageFormat f;
    if (!render::imageFormatFromName(path, f))
        throw UsageError{option + ": '" + path + "' does not end in .png, .svg or .pdf"};
}

// The name must match exactly. The index returned is the one ApplyGraphChoices hands to
// SetGraphAxis.
int ParseCoordinate(const std::string& option, const std::string& text)
{
    for (int i = 0; i < MaxDimCount; ++i)
        if (LkCooName(i) == text)
            return i;
    throw UsageError{option + ": unknown coordinate " + text + " (n, k1..k30, l)"};
}

// "1.re,2.cnt" gives the pairs {0, 0} and {1, 4}. "none" gives an empty list, which unticks all
// curves once curvesGiven is set. A curve named twice stays twice in the list, and ticking it
// again changes nothing.
std::vector<std::pair<int, int>> ParseCurves(const std::string& text)
{
    std::vector<std::pair<int, int>> curves;
    if (text == "none")
        return curves;
    for (const std::string& part : split(text, ',')) {
        int r = 0;
        std::string word;
        const int c = rangeAndWord(part, r, word) ? curveIndex(word) : -1;
        if (c < 0)
            throw UsageError{"--curves: '" + part + "' is not R.CURVE (R 1 or 2; CURVE re, im, qq, qa or cnt)"};
        curves.push_back({r, c});
    }
    return curves;
}

int ParseValue(const std::string& text)
{
    int r = 0;
    std::string word;
    const int c = rangeAndWord(text, r, word) ? curveIndex(word) : -1;
    if (c < 0)
        throw UsageError{"--value: '" + text + "' is not R.VALUE (R 1 or 2; VALUE re, im, qq, qa or cnt)"};
    // Five values belong to each range, so "1.qq" is 0 * 5 + 2 = 2 and "2.qa" is 1 * 5 + 3 = 8.
    return r * 5 + c;
}

std::string ParseStates(const std::string& text)
{
    std::string states;
    for (const std::string& part : split(text, ',')) {
        if (part != "b" && part != "r" && part != "0")
            throw UsageError{"--states: '" + part + "' is not b (blue), r (red) or 0 (not drawn)"};
        states += part;
    }
    // Empty text has no parts and is refused here. The upper limit bounds the index with which
    // ApplyGraphChoices fills g2at.states.
    if (states.empty() || states.size() > std::size_t(nyabs_max))
        throw UsageError{"--states: give 1 to " + std::to_string(nyabs_max) + " states"};
    return states;
}

void ApplyGraphChoices(Workbench& wb, const GraphChoices& c)
{
    if (c.table >= 0) {
        // The table is switched before current() is called below, so that the axis choices go to
        // the chosen table and not to the one that was current before.
        wb.s1.index = c.table;
        wb.cpar.setkmi_1(kw::Sums1_DefaultTableIndex, c.table);
    }
    RangeTable& t = wb.s1.current();
    if (c.x1 >= 0)
        SetGraphAxis(t, true, 0, c.x1);
    if (c.x2 >= 0)
        SetGraphAxis(t, true, 1, c.x2);
    if (c.y1 >= 0)
        SetGraphAxis(t, false, 0, c.y1);
    if (c.y2 >= 0)
        SetGraphAxis(t, false, 1, c.y2);
    // The flag is needed beside the list because an empty list can mean "untick everything". The
    // old ticks are cleared first, so the given curves replace them.
    if (c.curvesGiven) {
        for (auto& r : wb.graphs.g1_checked)
            r.fill(false);
        for (const auto& [r, k] : c.curves)
            wb.graphs.g1_checked[std::size_t(r)][std::size_t(k)] = true;
    }
    if (c.value >= 0) {
        wb.graphs.g2_rb = c.value;
        SaveGraph2RadioButton(wb.cpar, wb.graphs);
    }
    // An unchanged value causes no reset. The states are set after this step, so the reset can't
    // undo them.
    if (c.nyGiven && c.ny != wb.cpar.kmi(kw::Graph2a_ny)) {
        wb.cpar.setkmi_1(kw::Graph2a_ny, c.ny);
        wb.g2at.reset(std::abs(c.ny));
    }
    if (!c.states.empty()) {
        // Curves beyond the given states are set to 0: "b,0,r" gives 1, 0, 2 and then zeros.
        wb.g2at.states.fill(0);
        for (std::size_t i = 0; i < c.states.size(); ++i)
            wb.g2at.states[i] = std::int8_t(c.states[i] == 'b' ? 1 : c.states[i] == 'r' ? 2 : 0);
    }
}

int WriteGraph(Workbench& wb, const GraphRequest& r, std::ostream& out, std::ostream& err)
{
    // Declared before the canvases so that it is destroyed after them.
    const auto app = makeGuiApplication();
    render::PictureCanvas image(r.width, r.height);
    GraphAnnotation annotation;
    std::string csv;
    if (r.graph1) {
        G1Par g;
        Graph1Refresh(wb, g, image, r.width, r.height, true);
        if (!g.labels.imageVisible)
            return fail(err, trimmed(g.labels.behind));
        annotation = Graph1Annotation(wb, g);
        if (!r.csv.empty())
            csv = g1Csv(g);
    } else {
        render::PictureCanvas cld(40, 80);
        MemoryGrid list;
        G2Labels labels;
        // The G2Par is reachable only inside this callback, so the CSV text is built there and
        // kept until the pictures are written.
        Graph2Refresh(wb, labels, image, cld, list, r.width, r.height, false, [&](const G2Par& g) {
            if (!r.csv.empty() && g.valid)
                csv = g2Csv(g);
        });
        if (!labels.imageVisible())
            return fail(err, trimmed(labels.status));
        annotation = Graph2Annotation(wb, labels, list);
    }
    render::ExportRequest request;
    request.plot = &image;
    request.scale = r.scale;
    if (r.annotate)
        request.annotation = &annotation;
    if (!r.out.empty() && !writePicture(out, err, r.out, request, r.save))
        return ExitFailed;
    // The legend has no plot and always gets the annotation, whether or not the main picture shows
    // it.
    if (!r.legend.empty()) {
        render::ExportRequest side;
        side.annotation = &annotation;
        side.sideBlockOnly = true;
        side.scale = r.scale;
        if (!writePicture(out, err, r.legend, side, r.save))
            return ExitFailed;
    }
    if (!r.csv.empty() && !writeOut(out, err, r.csv, csv, r.save))
        return ExitFailed;
    return ExitOk;
}

// Passes the bytes to SaveFile as a writer callback, with write() so that zero bytes in a picture
// count as data. The error text is set only on failure.
bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error, const SaveChecks& checks)
{
    const SaveResult r = SaveFile(
        path, [&](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); }, checks);
    if (!r.ok)
        error = r.reason;
    return r.ok;
}

}  // namespace zem::batch
