// zem-batch's graph commands as a user runs them: pictures in three
// formats, the annotation, the numbers behind a picture, the choices of
// the graph pages as options.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QXmlStreamReader>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch_run.h"

namespace {

namespace fs = std::filesystem;

using Result = zem::test::BatchResult;
using zem::test::shellQuote;
using zem::test::slurp;

// Collects the contents of the text elements in document order, with blanks at the ends trimmed.
// Words in nested elements count too; without IncludeChildElements a child would be a parse error.
// Broken XML also ends the loop, since atEnd() turns true on an error, so wellFormed is set after
// it and the texts found until then are still returned.
std::vector<std::string> svgTexts(const std::string& bytes, bool* wellFormed = nullptr)
{
    std::vector<std::string> t;
    QXmlStreamReader xml(QByteArray(bytes.data(), qsizetype(bytes.size())));
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
            t.push_back(xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().toStdString());
    if (wellFormed)
        *wellFormed = !xml.hasError();
    return t;
}

// Compares whole texts, so "0" is not found in "0.09766".
bool has(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

class GraphOutput : public zem::test::BatchFolder {
protected:
    // A walk along k1, p = 1/2 each way, `steps` steps.
    void lineWalk(int steps)
    {
        // The file must exist before set can fill its table, and the table must be filled before
        // run. After n steps the point k1 = 2j - n holds C(n, j) / 2^n.
        ASSERT_EQ(run({"new", "-o", "line.aa1"}).code, 0);
        ASSERT_EQ(run({"set", "line.aa1", "--entry", "0", "p=1/2", "dk1=-1", "--entry", "1", "p=1/2", "dk1=1"}).code,
                  0);
        ASSERT_EQ(run({"run", "line.aa1", "--steps", std::to_string(steps)}).code, 0);
    }
    // A walk in the k1-k2 plane, p = 1/4 to each neighbour.
    void planeWalk(int steps)
    {
        ASSERT_EQ(run({"new", "-o", "plane.aa1"}).code, 0);
        // The four weights add up to 1, and a point holds the number of paths to it divided by
        // 4^steps.
        ASSERT_EQ(run({"set", "plane.aa1", "--entry", "0", "p=1/4", "dk1=1", "--entry", "1", "p=1/4", "dk1=-1",
                       "--entry", "2", "p=1/4", "dk2=1", "--entry", "3", "p=1/4", "dk2=-1"})
                      .code,
                  0);
        ASSERT_EQ(run({"run", "plane.aa1", "--steps", std::to_string(steps)}).code, 0);
    }
    // The plane's last step, k1 across, k2 up.
    std::vector<std::string> planeArgs(const std::string& out) const
    {
        // Callers append further options to this list. --x is left out: the default is k1, as the
        // annotation x=k1 shows.
        return {"graph2",  "plane.aa1", "--step",     "last",       "--y", "k2",
                "--range", "0",         "r1min.k2=-", "r1max.k2=+", "-o",  out};
    }
};

TEST_F(GraphOutput, FormatFollowsTheExtension)
{
    lineWalk(4);
    struct Case {
        const char* name;
        // The bytes the file has to begin with, so the format is judged by the content. G.PDF
        // checks that the case of the extension does not matter.
        const char* start;
    } cases[] = {{"g.png", "\x89PNG"}, {"g.svg", "<?xml"}, {"G.PDF", "%PDF-"}};
    for (const Case& c : cases) {
        Result r = run({"graph1", "line.aa1", "--step", "4", "-o", c.name, "--size", "300x200"});
        ASSERT_EQ(r.code, 0) << c.name << r.err;
        // rfind from position 0 can match at the very start and nowhere else, which makes it a
        // prefix test.
        EXPECT_EQ(slurp(file(c.name)).rfind(c.start, 0), 0u) << c.name;
    }
    bool ok = false;
    const std::vector<std::string> texts = svgTexts(slurp(file("g.svg")), &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(has(texts, "0")) << "the origin's lettering";
    EXPECT_EQ(QImage(QString::fromStdString(file("g.png"))).size(), QSize(300, 200));

    // An unknown extension is a usage error and writes nothing.
    for (const char* bad : {"g.jpg", "g", "g.svg.txt"}) {
        // The last extension decides, so g.svg.txt is refused although .svg is in the name.
        Result r = run({"graph1", "line.aa1", "-o", bad});
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_NE(r.err.find("does not end in .png, .svg or .pdf"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(file(bad)));
    }
    // m.png is a valid name, but the legend's is not. Both must be checked before anything is
    // drawn, or the picture would be left behind by a failed command.
    Result l = run({"graph2", "line.aa1", "-o", "m.png", "--legend", "l.gif"});
    EXPECT_EQ(l.code, 2);
    EXPECT_FALSE(fs::exists(file("m.png")));
}

TEST_F(GraphOutput, SizeBeyondWhatTheGraphDrawsIsRefused)
{
    lineWalk(2);
    struct Case {
        const char* cmd;
        const char* size;
        int code;
        const char* message;
    } cases[] = {
        {"graph1", "5000x300", 0, nullptr},
        {"graph1", "5001x300", 2, "the largest size is 5000x10000"},
        {"graph2", "3000x2000", 0, nullptr},
        {"graph2", "3001x200", 2, "the largest size is 3000x2000"},
        {"graph2", "300x2001", 2, "the largest size is 3000x2000"},
        {"graph2", "15x100", 2, "the smallest size is 16x16"},
        {"graph1", "axb", 2, "is not WIDTHxHEIGHT"},
    };
    // The cases stand on both sides of a limit: 5000 wide passes for graph1 and 5001 does not, and
    // graph2 has smaller limits of its own. A refused size must name the limit in its message.
    for (const Case& c : cases) {
        Result r = run({c.cmd, "line.aa1", "--step", "2", "-o", "s.png", "--size", c.size});
        EXPECT_EQ(r.code, c.code) << c.cmd << " " << c.size << r.err;
        if (c.message) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        }
        if (c.code == 0) {
            int w = 0, h = 0;
            std::sscanf(c.size, "%dx%d", &w, &h);
            EXPECT_EQ(QImage(QString::fromStdString(file("s.png"))).size(), QSize(w, h)) << c.size;
        }
        // Removed so that the next case cannot find this one's picture. For a refused size there
        // is no file, which fs::remove accepts.
        fs::remove(file("s.png"));
    }
    // Larger pictures come from the scale: fonts and lines grow with them.
    Result r = run({"graph2", "line.aa1", "--step", "2", "-o", "big.png", "--size", "3000x2000", "--scale", "2"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The limit holds for the size before scaling: 3000x2000 passes and comes out twice as large
    // in each direction.
    EXPECT_EQ(QImage(QString::fromStdString(file("big.png"))).size(), QSize(6000, 4000));
    EXPECT_EQ(run({"graph1", "line.aa1", "-o", "x.png", "--scale", "9"}).code, 2);
}

TEST_F(GraphOutput, AnnotatedGraph2OfAPlaneWalkInOneCommand)
{
    // Seen along k1 + k2 and k1 - k2, the plane walk is two independent line walks. Six steps give
    // each 7 positions, hence 7 * 7 = 49 points, and the value at the origin is the square of the
    // line walk's.
    planeWalk(6);
    std::vector<std::string> a = planeArgs("walk.pdf");
    a.push_back("--annotate");
    Result r = run(a);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string pdf = slurp(file("walk.pdf"));
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    // Its words are text, not pictures of text.
    if (zem::test::succeeds("command -v pdftotext")) {
        // Run where the tool is installed; elsewhere the SVG below checks the words.
        ASSERT_EQ(shell("pdftotext walk.pdf walk.txt"), 0);
        const std::string words = slurp(file("walk.txt"));
        for (const char* w : {"x=k1", "y=k2", "cnt=49", "0.09766", "SR1:"})
            EXPECT_NE(words.find(w), std::string::npos) << w << " in " << words;
    }
    // The same picture as SVG shows what the PDF says: axis names, count,
    // and the 21 values of the colour scale, the largest 1/16 on top.
    a = planeArgs("walk.svg");
    a.push_back("--annotate");
    ASSERT_EQ(run(a).code, 0);
    bool ok = false;
    const std::vector<std::string> t = svgTexts(slurp(file("walk.svg")), &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(has(t, "x=k1"));
    EXPECT_TRUE(has(t, "y=k2"));
    EXPECT_TRUE(has(t, "SR1:"));
    EXPECT_TRUE(has(t, "Re(q)"));
    // Step 6 of the plane walk has its points where k1 + k2 is even, |k1| + |k2| <= 6.
    EXPECT_TRUE(has(t, "cnt=49"));
    // P(0, 0) at step 6 = (C(6,3) / 2^6)^2 = (20/64)^2 = 0.09765625, the largest.
    EXPECT_TRUE(has(t, "0.09766")) << "the top of the colour scale";
    EXPECT_TRUE(has(t, "0"));
    // Without --annotate the picture is the page's alone.
    a.pop_back();
    // --annotate was pushed last, so pop_back takes away just that. The run writes walk.svg again,
    // and the missing x=k1 shows that the axis names come from the annotation.
    ASSERT_EQ(run(a).code, 0);
    EXPECT_FALSE(has(svgTexts(slurp(file("walk.svg"))), "x=k1"));
}

TEST_F(GraphOutput, AxesCurvesAndValueChosenOnTheCommandLine)
{
    planeWalk(2);
    // --x n on the default table (x=k1, y=n) swaps the axes, as key A does.
    Result r =
        run({"graph2", "plane.aa1", "--x", "n", "--annotate", "-o", "s.svg", "--range", "0", "r1min.n=-", "r1max.n=+"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> t = svgTexts(slurp(file("s.svg")));
    EXPECT_TRUE(has(t, "x=n"));
    EXPECT_TRUE(has(t, "y=k1"));

    // Counts instead of values: the picture now carries cntAt, and the annotation counts the
    // points of one row of the plane.
    r = run({"graph2", "plane.aa1", "--step", "2", "--value", "1.cnt", "--annotate", "-o", "c.svg"});
    ASSERT_EQ(r.code, 0) << r.err;
    t = svgTexts(slurp(file("c.svg")));
    EXPECT_TRUE(has(t, "cntAt"));
    EXPECT_TRUE(has(t, "cnt=3")) << "k2 = 0 at step 2: k1 = -2, 0, 2";

    // Curves from two ranges in one picture, each range with its own x axis. The annotation names
    // the chosen curves, and Im(q), which was not chosen, must be absent.
    r = run({"graph1", "plane.aa1", "--step", "2", "--curves", "1.re,1.cnt,2.qq", "--range", "0", "r2min.k1=-",
             "r2max.k1=+", "--x2", "k2", "--annotate", "-o", "k.svg"});
    ASSERT_EQ(r.code, 0) << r.err;
    t = svgTexts(slurp(file("k.svg")));
    for (const char* s : {"SR1:", "Re(q)", "cntAt", "SR2:", "|q|^2", "x=k1 (SR1:)  x=k2 (SR2:)"})
        EXPECT_TRUE(has(t, s)) << s;
    EXPECT_FALSE(has(t, "Im(q)"));

    // Each row has one mistake, and the message has to name the option or the part that is wrong.
    // --y is known to graph2 but not to graph1.
    struct Bad {
        std::vector<std::string> args;
        const char* message;
    } bad[] = {
        {{"graph1", "plane.aa1", "-o", "b.png", "--curves", "3.re"}, "--curves: '3.re' is not R.CURVE"},
        {{"graph1", "plane.aa1", "-o", "b.png", "--curves", "1.xx"}, "--curves: '1.xx' is not R.CURVE"},
        {{"graph2", "plane.aa1", "-o", "b.png", "--value", "qq"}, "--value: 'qq' is not R.VALUE"},
        {{"graph2", "plane.aa1", "-o", "b.png", "--y", "k31"}, "--y: unknown coordinate k31"},
        {{"graph2", "plane.aa1", "-o", "b.png", "--states", "b,x"}, "--states: 'x' is not b (blue)"},
        {{"graph2", "plane.aa1", "-o", "b.png", "--ny", "100"}, "--ny: '100' is not an integer in -99..99"},
        {{"graph1", "plane.aa1", "-o", "b.png", "--y", "k1"}, "unknown option --y"},
        {{"graph1", "plane.aa1", "-o", "b.png", "--range", "0", "r3min.k1=0"}, "--range: unknown box r3min"},
        {{"graph1", "plane.aa1"}, "graph1: -o OUT.png|OUT.svg|OUT.pdf (or --csv) is required"},
    };
    for (const Bad& b : bad) {
        Result e = run(b.args);
        EXPECT_EQ(e.code, 2) << b.message;
        EXPECT_NE(e.err.find(b.message), std::string::npos) << e.err;
        // The check of the arguments comes before the drawing, so a refused command leaves no
        // picture.
        EXPECT_FALSE(fs::exists(file("b.png")));
    }
}

TEST_F(GraphOutput, Graph2aCurveListAsLegend)
{
    planeWalk(4);
    std::vector<std::string> a = planeArgs("m.png");
    // --ny 3 asks for three curves, and --states gives one state to each in turn: b, 0 and r. The
    // legend goes to a file of its own beside m.png.
    for (const char* w : {"--ny", "3", "--states", "b,0,r", "--legend", "list.svg"})
        a.push_back(w);
    Result r = run(a);
    ASSERT_EQ(r.code, 0) << r.err;
    // y = 4, 0, -4: curve 1 at the largest y, blue; curve 3 red; curve 2 off.
    EXPECT_EQ(svgTexts(slurp(file("list.svg"))), (std::vector<std::string>{"y = k2", "1  b4", "2  0", "3  r-4"}));
    // The colour map's legend is its scale with 21 values.
    a = planeArgs("m.png");
    a.push_back("--legend");
    a.push_back("scale.svg");
    ASSERT_EQ(run(a).code, 0);
    // The list was built anew without --ny and --states, so this is the map again and the texts
    // are the numbers along its scale.
    EXPECT_EQ(svgTexts(slurp(file("scale.svg"))).size(), 21u);
}

// Python's csv module reads the numbers back as floats.
bool python()
{
    return zem::test::succeeds("python3 -c 'import csv'");
}

TEST_F(GraphOutput, CsvHoldsTheNumbersBehindThePicture)
{
    lineWalk(4);
    // --csv alone is enough here, no -o is needed. The width of 400 sets the number of rows, one
    // for each column of the picture.
    Result r = run({"graph1", "line.aa1", "--step", "4", "--size", "400x100", "--csv", "g1.csv"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Step 4 along k1: C(4, j) / 16 at x = 2j - 4.
    std::ifstream in(file("g1.csv"));
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header, "column,x,r1_re,r1_im,r1_qq,r1_qa,r1_cnt");
    std::map<double, double> re, cnt;
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        ++rows;
        std::vector<double> v;
        std::stringstream ss(line);
        std::string cell;
        // Splitting at commas is enough, as the cells are plain numbers. stod throws on anything
        // else, which fails the test.
        while (std::getline(ss, cell, ','))
            v.push_back(std::stod(cell));
        ASSERT_EQ(v.size(), 7u) << line;
        // Most columns fall between lattice points. Those with a whole x are kept, and as whole
        // doubles they can be looked up exactly below.
        if (v[1] == std::floor(v[1])) {
            re[v[1]] = v[2];
            cnt[v[1]] = v[6];
        }
    }
    EXPECT_EQ(rows, 400);
    const double binom[5] = {1, 4, 6, 4, 1};
    // For j = 1 this is x = -2 with 4/16 = 0.25. Sixteenths are exact in binary, so the comparison
    // needs no tolerance. A column that is missing reads as 0 from the map and fails, since no
    // expected number is 0.
    for (int j = 0; j <= 4; ++j) {
        EXPECT_EQ(re[2 * j - 4], binom[j] / 16) << j;
        EXPECT_EQ(cnt[2 * j - 4], 1) << j;
    }

    planeWalk(2);
    std::vector<std::string> a = planeArgs("p.png");
    a.push_back("--csv");
    // "-" sends the table to standard output, where it is read from r.out.
    a.push_back("-");
    r = run(a);
    ASSERT_EQ(r.code, 0) << r.err;
    std::stringstream m(r.out);
    std::getline(m, header);
    EXPECT_EQ(header, "y,-2,-1,0,1,2");
    std::map<std::pair<int, int>, double> box;
    // The rows start at the lowest y and rise by one, each with its y in the first cell. Five rows
    // leave y at 3, which is checked after the loop.
    int y = -2;
    while (std::getline(m, line)) {
        std::stringstream ss(line);
        std::string cell;
        std::getline(ss, cell, ',');
        EXPECT_EQ(std::stoi(cell), y);
        for (int x = -2; x <= 2; ++x) {
            ASSERT_TRUE(std::getline(ss, cell, ','));
            box[{x, y}] = std::stod(cell);
        }
        ++y;
    }
    EXPECT_EQ(y, 3);
    // Of the 16 paths of two steps, 4 return to the origin, 1 reaches (2, 0) and 2 reach (1, 1),
    // one for each order of the moves. (1, 0) has an odd k1 + k2 and cannot be reached in two
    // steps, yet the table has a 0 for it.
    EXPECT_EQ(box[std::make_pair(0, 0)], 0.25);
    EXPECT_EQ(box[std::make_pair(2, 0)], 1.0 / 16);
    EXPECT_EQ(box[std::make_pair(1, 1)], 2.0 / 16);
    EXPECT_EQ(box[std::make_pair(1, 0)], 0);

    // Placed after the other checks, so that they run without Python as well.
    if (!python())
        GTEST_SKIP() << "python3 is not installed";
    std::ofstream(file("check.py")) << "import csv, sys\n"
                                       "rows = list(csv.reader(open(sys.argv[1])))\n"
                                       "vals = [float(c) for r in rows[1:] for c in r]\n"
                                       "print(len(rows) - 1, len(vals))\n";
    ASSERT_EQ(shell("python3 check.py g1.csv > py.out 2>&1"), 0) << slurp(file("py.out"));
    // 400 rows of 7 cells are 2800 numbers, the head not counted.
    EXPECT_EQ(slurp(file("py.out")), "400 2800\n");
}

}  // namespace
