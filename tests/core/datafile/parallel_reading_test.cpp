// The reading on several threads against the reading on one: random data
// files, with the faults and layouts a file may have, read on one thread and
// then on several with the file cut into blocks and ranges at many places
// (faulty lines at the edges among them). Every reading must show, ask,
// store and keep the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/algadd/step_engine.h"
#include "core/app/data_file_commands.h"
#include "core/base/read_input.h"
#include "core/datafile/data_file_ranges.h"
#include "core/datafile/data_file_writer.h"
#include "core/numbers/ratyp.h"
#include "datafile_fixture.h"
#include "support/failing_input.h"
#include "support/random_store.h"

namespace zem::test {
namespace {

// Everything a reading shows, asks and leaves.
struct Reading {
    bool ok = false;
    std::vector<std::string> messages;
    int beeps = 0;
    std::vector<std::string> progress;
    std::vector<std::string> captions;
    std::string points;  // keys and quantities' bits in store order
    std::string comment;
    std::string saved;          // a save afterwards, without its date line
    bool saveOverAsks = false;  // a save over the file read asks first
};

void expectSame(const Reading& one, const Reading& many)
{
    EXPECT_EQ(one.ok, many.ok);
    EXPECT_EQ(one.messages, many.messages);
    EXPECT_EQ(one.beeps, many.beeps);
    EXPECT_EQ(one.progress, many.progress);
    EXPECT_EQ(one.captions, many.captions);
    EXPECT_TRUE(one.points == many.points) << "the stores differ";
    EXPECT_EQ(one.comment, many.comment);
    EXPECT_TRUE(one.saved == many.saved) << "the saved files differ";
    EXPECT_EQ(one.saveOverAsks, many.saveOverAsks);
}

using Input = FailingInput;

struct How {
    std::int32_t nelast = ReadAllSteps;
    std::vector<MsgAnswer> answers;     // to the questions after faulty lines; then Abort
    std::function<void(Input&)> input;  // a faulty input, else the real calls
};

// The reading line by line on one thread, the reference of the others.
const DataLineSplit ByLines = [] {
    DataLineSplit s;
    s.lineByLine = true;
    return s;
}();

class ParallelReading : public InTempDir {
protected:
    void TearDown() override
    {
        data_line_split() = DataLineSplit();
        set_unbounded_exact(false);
        InTempDir::TearDown();
    }

    // Reads text on `threads` threads, cut by split, in a folder of its own
    // (a file is read and saved over only once).
    Reading read(const std::string& text, int threads, const DataLineSplit& split, const How& how,
                 std::size_t* largestRead = nullptr)
    {
        const std::filesystem::path home = std::filesystem::current_path();
        const std::filesystem::path dir = home / ("r" + std::to_string(m_readings++));
        std::filesystem::create_directory(dir);
        std::filesystem::current_path(dir);
        writeFile("walk.aa1", text);
        data_line_split() = split;

        Reading r;
        ScriptedUi ui;
        {
            Workbench wb(ui, EngineRuntime::Settings{threads, {}});
            wb.fileName = "walk.aa1";
            // Progress every few points, so that many fall inside a range.
            wb.cpar.setkmi_1("File_IO_PointCountPerDisplay", 37);
            ui.messages.clear();
            ui.captions.clear();
            ui.progress.clear();
            ui.beeps = 0;
            ui.answers.assign(how.answers.begin(), how.answers.end());
            Input in;
            if (how.input) {
                how.input(in);
                r.ok = ReadDataFile(wb, how.nelast, in);
            } else {
                r.ok = ReadDataFile(wb, how.nelast);
            }
            if (largestRead)
                *largestRead = in.largestAsked;
            for (const ShownMessage& m : ui.messages)
                r.messages.push_back(m.text);
            r.beeps = ui.beeps;
            for (const ProgressEvent& e : ui.progress)
                r.progress.push_back(std::to_string(e.kind) + " " + std::to_string(e.a) + " " + std::to_string(e.b) +
                                     " " + e.caption);
            r.captions = ui.captions;
            for (const auto& [k, q] : wb.store.map) {
                for (std::int32_t c : k.coo)
                    r.points += std::to_string(c) + " ";
                r.points += Bits(q) + "\n";
            }
            r.comment = wb.comment;

            ui.answers.clear();  // No to every question of the saves
            ui.messages.clear();
            if (SaveDataFile(wb, "copy.aa1", true)) {
                const std::string saved = readFile("copy.aa1");
                r.saved = saved.substr(saved.find('\n'));
            }
            ui.messages.clear();
            SaveDataFile(wb, "walk.aa1", true);
            r.saveOverAsks = !ui.messages.empty();
        }
        std::filesystem::current_path(home);
        return r;
    }

    // The reading line by line, then in blocks on one thread and on several with each split.
    void compare(const std::string& text, const How& how, const std::vector<DataLineSplit>& splits)
    {
        const Reading one = read(text, 1, ByLines, how);
        for (const DataLineSplit& s : splits) {
            for (int threads : {1, 2, 5}) {
                SCOPED_TRACE("range " + std::to_string(s.rangeBytes) + ", first block " +
                             std::to_string(s.firstBlockBytes) + ", blocks " + std::to_string(s.blockBytes) + ", " +
                             std::to_string(threads) + " threads");
                expectSame(one, read(text, threads, s, how));
            }
        }
    }

private:
    int m_readings = 0;
};

// Block and range edges all over a file of some 100 KB, and a split that
// keeps the whole file in one range.
const std::vector<DataLineSplit> Splits = {
    {1, 1, 1},                                                  // a block for every line, one range each
    {40, 97, 997},                                              // ranges of a line or two
    {333, 1000, 4099}, {2000, 6007, 30011}, {DataLineSplit()},  // the file is smaller than one range
};

// A data file as the program writes it: head, parameters, Algadd entries
// and the points of a random store in key order.
std::string savedFile(std::mt19937& rng, const StoreRecipe& recipe)
{
    ScriptedUi ui;
    Workbench wb(ui);
    FillRandomStore(wb.store.map, rng, recipe);
    wb.comment = "a comment\nof two lines";
    wb.cpar.setkmi_1("Sums_lt_precision", 9);
    EXPECT_TRUE(SaveDataFile(wb, "source.aa1", true));
    return readFile("source.aa1");
}

std::string join(const std::vector<std::string>& lines, const std::string& end = "\n")
{
    std::string s;
    for (const std::string& l : lines)
        s += l + end;
    return s;
}

bool isPoint(const std::string& line)
{
    return line.rfind("e_l ", 0) == 0;
}

std::vector<std::size_t> pointIndices(const std::vector<std::string>& lines)
{
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (isPoint(lines[i]))
            at.push_back(i);
    return at;
}

// Replaces the last word (the quantity) of a point line.
std::string withQuantity(const std::string& line, const std::string& q)
{
    return line.substr(0, line.rfind(' ') + 1) + q;
}

class Files {
public:
    explicit Files(std::uint32_t seed) : rng(seed)
    {
        StoreRecipe recipe;
        recipe.points = 2000;
        recipe.steps = 3;
        recipe.k1span = 300;
        text = savedFile(rng, recipe);
        lines = splitLines(text);
        points = pointIndices(lines);
    }

    std::mt19937 rng;
    std::string text;
    std::vector<std::string> lines;
    std::vector<std::size_t> points;

    std::size_t anyPoint() { return points[rng() % points.size()]; }
};

TEST_F(ParallelReading, FilesAsWrittenAndReshapedReadTheSame)
{
    Files f(2024);
    struct Case {
        const char* what;
        std::function<std::string(Files&)> make;
    };
    const Case cases[] = {
        {"as written", [](Files& f) { return f.text; }},
        {"CRLF line ends", [](Files& f) { return join(f.lines, "\r\n"); }},
        {"no line feed after the last line", [](Files& f) { return f.text.substr(0, f.text.size() - 1); }},
        {"comments, blank and parameter lines between the points",
         [](Files& f) {
             static const std::vector<std::string> extra = {
                 "\"a comment line", ";a note",     "", "   ", "Sums_lt_precision 5 0 2147483647 1",
                 "e_xdim_ydim 2 0",  "\" another\r"};
             std::vector<std::string> out;
             for (const std::string& l : f.lines) {
                 out.push_back(l);
                 if (isPoint(l) && f.rng() % 4 == 0)
                     out.push_back(extra[f.rng() % extra.size()]);
             }
             return join(out);
         }},
        {"points out of order",
         [](Files& f) {
             std::vector<std::string> l = f.lines;
             std::vector<std::string> pts;
             for (std::size_t i : f.points)
                 pts.push_back(l[i]);
             std::shuffle(pts.begin(), pts.end(), f.rng);
             for (std::size_t j = 0; j < f.points.size(); ++j)
                 l[f.points[j]] = pts[j];
             return join(l);
         }},
        {"a few points out of order",
         [](Files& f) {
             std::vector<std::string> l = f.lines;
             for (int i = 0; i < 40; ++i)
                 std::swap(l[f.anyPoint()], l[f.anyPoint()]);
             return join(l);
         }},
        {"blanks and tabs around the words, CR inside point lines",
         [](Files& f) {
             std::vector<std::string> l = f.lines;
             for (std::size_t i : f.points) {
                 if (f.rng() % 3 == 0)
                     l[i] = "  \t" + l[i] + " \t";
                 else if (f.rng() % 3 == 0)
                     l[i].replace(l[i].find(' ', 4), 1, "\r");
             }
             return join(l);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        compare(c.make(f), How{}, Splits);
    }
}

// Files of points only, one with a CR inside every line: nothing else tells
// whether the file is one of this program's, which a save over it must ask.
TEST_F(ParallelReading, AFileIsRecognisedByItsPointLinesAlone)
{
    Files f(77);
    std::vector<std::string> plain, withCr;
    for (std::size_t i : f.points) {
        plain.push_back(f.lines[i]);
        std::string l = f.lines[i];
        l.replace(l.find(' ', 4), 1, "\r");
        withCr.push_back(l);
    }
    for (const auto* lines : {&plain, &withCr}) {
        SCOPED_TRACE(lines == &plain ? "points" : "points with a CR inside");
        const Reading one = read(join(*lines), 1, ByLines, How{});
        EXPECT_EQ(one.saveOverAsks, lines == &withCr);
        EXPECT_TRUE(one.ok);
        for (const DataLineSplit& s : Splits)
            for (int threads : {1, 4})
                expectSame(one, read(join(*lines), threads, s, How{}));
    }
}

// Faulty lines, taken or not: the same questions in the same order with the
// same line numbers, and the same store after each answer.
TEST_F(ParallelReading, FaultyLinesAskTheSameQuestions)
{
    Files f(99);
    std::vector<std::string> l = f.lines;
    const std::vector<std::size_t>& p = f.points;
    const std::size_t n = p.size();
    const std::size_t first = p[n / 3];
    const std::size_t again = p[2 * n / 3];
    l[first] = withQuantity(l[first], "0");                    // a zero quantity
    l[p[n / 3 + 50]] = withQuantity(l[p[n / 3 + 50]], "abc");  // no number
    l[p[n / 2]] = "e_l 0 1 2";                                 // words missing
    l[p[n / 2 + 100]] = "e_lpd x";                             // a faulty tag line
    l[again] = l[p[n / 2 + 3]];                                // a point again: occupied
    l[p[n / 4 + 1]] = l[p[n / 4]];                             // the same point twice in a row
    l.push_back(l[p[0]]);                                      // and the first one at the end
    const std::string text = join(l);

    // The first faulty line and the point met again at the start and at the
    // end of a block and a range, and a block edge inside them.
    std::vector<DataLineSplit> splits = Splits;
    for (std::size_t line : {first, again}) {
        std::size_t at = 0;
        for (std::size_t i = 0; i < line; ++i)
            at += l[i].size() + 1;
        for (std::size_t edge : {at - 1, at, at + 1, at + l[line].size(), at + l[line].size() + 1})
            splits.push_back({edge / 2, edge, 1 << 20});
    }

    // Going on after the first `yes` faulty lines, stopping at the next.
    for (const std::size_t yes : {0, 2, 4, 7}) {
        SCOPED_TRACE("going on after " + std::to_string(yes));
        const How how{ReadAllSteps, std::vector<MsgAnswer>(yes, MsgAnswer::Yes), {}};
        compare(text, how, splits);
    }
    // Each of them was met.
    const Reading all = read(text, 1, ByLines, How{ReadAllSteps, std::vector<MsgAnswer>(7, MsgAnswer::Yes), {}});
    EXPECT_EQ(all.messages.size(), 7u);
    EXPECT_TRUE(all.ok);
}

// Reading up to a step ends at the first point beyond it, also right after
// a faulty line the reading went on after.
TEST_F(ParallelReading, ReadingUpToAStepEndsAtTheSameLine)
{
    Files f(5);
    std::vector<std::string> l = f.lines;
    std::size_t beyond = 0;
    for (std::size_t i : f.points) {
        const std::size_t n = l[i].find(' ', 4) + 1;  // the step follows the lattice
        if (!beyond && l[i].compare(n, 2, "2 ") == 0)
            beyond = i;
    }
    ASSERT_GT(beyond, f.points.front());
    std::vector<std::string> faulty = l;
    faulty[beyond - 1] = withQuantity(l[beyond - 1], "0");
    const How upTo1{1, std::vector<MsgAnswer>(5, MsgAnswer::Yes), {}};
    for (const auto* lines : {&l, &faulty}) {
        SCOPED_TRACE(lines == &l ? "in order" : "after a faulty line");
        const Reading one = read(join(*lines), 1, ByLines, upTo1);
        EXPECT_TRUE(one.ok);
        EXPECT_EQ(one.messages.size(), lines == &l ? 0u : 1u);
        compare(join(*lines), upTo1, Splits);
    }
}

// A failure part-way is "Error reading" and nothing is kept, wherever it
// falls; a file that ends early loses its cut line.
TEST_F(ParallelReading, ReadFailuresEndAlike)
{
    Files f(31);
    const std::size_t n = f.text.size();
    for (const int error : {EIO, 0}) {
        for (const std::size_t failAt : {std::size_t(0), std::size_t(1), n / 3, n / 2 + 17, n - 1}) {
            SCOPED_TRACE(std::string(error ? "I/O error" : "end") + " at byte " + std::to_string(failAt));
            const How how{ReadAllSteps, {}, [=](Input& in) {
                              in.failAt = failAt;
                              in.error = error;
                              in.chunk = 4093;
                          }};
            const Reading one = read(f.text, 1, ByLines, how);
            EXPECT_FALSE(one.ok);
            ASSERT_EQ(one.messages.size(), 1u);
            EXPECT_EQ(one.messages.front().rfind("Error reading walk.aa1: ", 0), 0u) << one.messages.front();
            EXPECT_TRUE(one.points.empty());
            compare(f.text, how, Splits);
        }
    }
}

// The unbounded exact mode's long fractions come in whole on every thread.
TEST_F(ParallelReading, LongFractionsOfTheUnboundedMode)
{
    Files f(8);
    std::vector<std::string> l = f.lines;
    for (std::size_t i : f.points)
        if (f.rng() % 3 == 0)
            l[i] = withQuantity(l[i], "-123456789012345678901234567890/" + std::to_string(f.rng() % 1000 + 1) +
                                          "98765432109876543211+7/5i");
    set_unbounded_exact(true);
    compare(join(l), How{}, Splits);
}

// The reading on one thread and on several takes the file in the blocks it
// is given (the reading line by line asks for 64 KB at a time).
TEST_F(ParallelReading, TheFileComesInBlocks)
{
    Files f(3);
    const How how{ReadAllSteps, {}, [](Input&) {}};
    const std::string byLines = read(f.text, 1, ByLines, how).points;
    for (int threads : {1, 3}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        std::size_t largest = 0;
        const Reading r = read(f.text, threads, {100, 1000, 4000}, how, &largest);
        EXPECT_TRUE(r.ok);
        EXPECT_LE(largest, 4000u);
        EXPECT_EQ(r.points, byLines);
    }
}

}  // namespace
}  // namespace zem::test
