#include "batch/batch_commands.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>

#include "batch/terminal_ui.h"
#include "core/algadd/algadd_commands.h"
#include "core/algadd/algadd_run.h"
#include "core/algadd/memory_control.h"
#include "core/algadd/step_engine.h"
#include "core/combsearch/comb_search.h"
#include "core/datafile/data_file_reader.h"
#include "core/datafile/data_file_writer.h"
#include "core/lattice/area_init.h"
#include "core/lattice/init_commands.h"
#include "core/numbers/ratyp.h"
#include "core/shell/defaults.h"
#include "core/shell/info.h"
#include "core/shell/workbench.h"
#ifdef ZEM_BATCH_RENDER
#include <QGuiApplication>
#include <cstdio>

#include "core/graphs/graph1.h"
#include "core/graphs/graph2.h"
#include "render/qimage_canvas.h"
#endif
#include "core/sums/sums1.h"
#include "core/sums/sums2.h"
#include "core/views/memory_grid.h"
#include "core/views/sums_results_grid.h"

namespace zem::batch {

namespace fs = std::filesystem;

std::string UsageText() {
    return "usage: zem-batch [--yes] [--warnlevel N] COMMAND ...\n"
           "\n"
           "commands:\n"
           "  new -o FILE [--init one|one_1|test|area] [--set KEY=VALUE ...]\n"
           "  set FILE [KEY=VALUE ...] [--table T] [--entry I FIELD=VALUE ...]\n"
           "      [--range T BOX.COORD=VALUE ...] [--point \"l n k1 ... = q\"] [-o OUT]\n"
           "  info FILE\n"
           "  run FILE --steps N [--table T] [--mode plain|del|outside-s1|tracking]\n"
           "      [--threads N] [-o OUT]\n"
           "  sums1 FILE [--table T] [--csv]\n"
           "  sums2 FILE [--csv]\n"
           "  list FILE [--from N] [--csv]\n"
           "  comb FILE --elements A --order B [-o OUT]\n"
           "  graph1 FILE -o OUT.png [--size WxH]\n"
           "  graph2 FILE -o OUT.png [--size WxH] [--legend LEGEND.png]\n"
           "\n"
           "options:\n"
           "  --yes          answer Yes to every question (default: No)\n"
           "  --warnlevel N  warn level 0..4 (default 2)\n"
           "  --help         this text\n"
           "  --version      the program version\n"
           "\n"
           "Entry fields: p ldest l dn dk1..dk30. Range boxes: r1min r1max r2min r2max,\n"
           "coordinates n k1..k30 l, values integers or - and + for no bound.\n"
           "A run uses every core unless --threads or the environment variable ZEM_THREADS\n"
           "says otherwise; the results are the same bit for bit.\n"
           "Exit codes: 0 success, 1 the command failed, 2 usage error.\n";
}

namespace {

// The command-line words of one subcommand.
class Words {
public:
    explicit Words(std::vector<std::string> w) : m_w(std::move(w)) {}
    bool done() const { return m_i >= m_w.size(); }
    const std::string& peek() const { return m_w[m_i]; }
    std::string take() { return m_w[m_i++]; }
    std::string value(const std::string& option) {
        if (done()) throw UsageError{option + " needs a value"};
        return take();
    }

private:
    std::vector<std::string> m_w;
    std::size_t m_i = 0;
};

int intValue(const std::string& option, const std::string& text, int lo = IntBoundMin, int hi = IntBoundMax) {
    std::int32_t v = 0;
    if (!parse_int32(text, v) || v < lo || v > hi)
        throw UsageError{option + ": '" + text + "' is not an integer in " + std::to_string(lo) + ".." +
                         std::to_string(hi)};
    return v;
}

// Coordinate index from its name: "n", "k1".."k30", "l".
int coordinateIndex(const std::string& name) {
    for (int i = 0; i < MaxDimCount; ++i)
        if (LkCooName(i) == name) return i;
    return -1;
}

struct Session {
    std::ostream& out;
    std::ostream& err;
    TerminalUi ui;
    std::unique_ptr<Workbench> wb;

    Session(std::ostream& o, std::ostream& e, bool yes, int wl) : out(o), err(e), ui(e) {
        ui.answerYes = yes;
        ui.showProgress = ::isatty(STDERR_FILENO) != 0;
        wb = std::make_unique<Workbench>(ui);
        ui.shell = &wb->shell;
        wb->shell.setWl(wl);
    }

    int fail(const std::string& text) {
        err << "zem-batch: " << text << "\n";
        return ExitFailed;
    }

    // Reads a data file completely; false after telling why.
    bool load(const std::string& path) {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            fail("cannot read " + path + ": " + (fs::exists(path, ec) ? "not a regular file" : "no such file"));
            return false;
        }
        std::ifstream probe(path);
        if (!probe) {
            fail("cannot read " + path + ": permission denied");
            return false;
        }
        wb->fileName = path;
        if (!ReadDataFile(*wb, ReadAllSteps)) {
            fail("reading " + path + " failed");
            return false;
        }
        return true;
    }

    bool save(const std::string& path) {
        const int refusals = ui.refusals;
        const bool ok = SaveDataFile(*wb, path, true);
        if (ui.refusals > refusals) {
            fail(path + " was not written: the question was answered No (give --yes to answer Yes)");
            return false;
        }
        if (!ok) {
            fail("writing " + path + " failed; an existing file was left as it was");
            return false;
        }
        return true;
    }

    // KEY=VALUE for the registry, checked before anything is set.
    void setParameter(const std::string& word) {
        const auto eq = word.find('=');
        if (eq == std::string::npos || eq == 0) throw UsageError{"'" + word + "' is not KEY=VALUE"};
        const std::string key = word.substr(0, eq), text = word.substr(eq + 1);
        const MMI* rec = wb->cpar.find(key);
        if (!rec) throw UsageError{"unknown parameter " + key};
        std::int32_t v = 0;
        if (!parse_int32(text, v)) throw UsageError{key + ": '" + text + "' is not an integer"};
        if (v < rec->min || v > rec->max)
            throw UsageError{key + "=" + text + " is out of range [" + std::to_string(rec->min) + ".." +
                             std::to_string(rec->max) + "]"};
        wb->cpar.setkmi_1(key, v);
    }
};

int cmdNew(Session& s, Words& w) {
    std::string out, init = "one";
    std::vector<std::string> sets;
    while (!w.done()) {
        const std::string a = w.take();
        if (a == "-o")
            out = w.value(a);
        else if (a == "--init")
            init = w.value(a);
        else if (a == "--set")
            sets.push_back(w.value(a));
        else
            throw UsageError{"new: unknown argument " + a};
    }
    if (out.empty()) throw UsageError{"new: -o FILE is required"};
    static const std::map<std::string, std::function<void(Workbench&)>> inits = {
        {"one", InitOne}, {"one_1", InitOneOne}, {"test", InitForTest}, {"area", InitArea}};
    auto it = inits.find(init);
    if (it == inits.end()) throw UsageError{"new: --init must be one, one_1, test or area, not " + init};
    for (const auto& kv : sets) s.setParameter(kv);
    s.wb->cpar.ApplyParameters();
    it->second(*s.wb);
    s.wb->fileName = fs::path(out).filename().string();
    return s.save(out) ? ExitOk : ExitFailed;
}

// "l n k1 ... = q": coordinates in table order, missing ones 0.
void setPoint(Workbench& wb, const std::string& text) {
    const auto eq = text.find('=');
    if (eq == std::string::npos) throw UsageError{"--point: '" + text + "' has no '= q'"};
    std::istringstream coords(text.substr(0, eq));
    Lk key;
    std::string word;
    int t = 0;
    while (coords >> word) {
        if (t >= MaxDimCount) throw UsageError{"--point: more than 32 coordinates"};
        key.coo[sl_icoo(t++)] = intValue("--point", word);
    }
    if (t == 0) throw UsageError{"--point: no coordinates in '" + text + "'"};
    cotyp q;
    std::string qt = text.substr(eq + 1);
    if (!q.from_text(qt)) throw UsageError{"--point: '" + qt + "' is not a quantity"};
    wb.store.map.set_point(key, q);
}

void setEntryField(AlgaddEntry& e, const std::string& word) {
    const auto eq = word.find('=');
    if (eq == std::string::npos) throw UsageError{"--entry: '" + word + "' is not FIELD=VALUE"};
    const std::string f = word.substr(0, eq), v = word.substr(eq + 1);
    if (f == "p") {
        cotyp q;
        if (!q.from_text(v)) throw UsageError{"--entry: p='" + v + "' is not a quantity"};
        e.p = q;
    } else if (f == "ldest") {
        e.ldest = intValue("ldest", v);
    } else if (f == "l") {
        e.coo[LkIndexL] = intValue("l", v);
    } else if (f == "dn") {
        e.coo[LkIndexN] = intValue("dn", v);
    } else if (f.size() > 2 && f.rfind("dk", 0) == 0) {
        const int i = coordinateIndex(f.substr(1));
        if (i < 1 || i > 30) throw UsageError{"--entry: unknown field " + f};
        e.coo[i] = intValue(f, v);
    } else {
        throw UsageError{"--entry: unknown field " + f};
    }
}

void setRangeField(RangeTable& r, const std::string& word) {
    const auto eq = word.find('='), dot = word.find('.');
    if (eq == std::string::npos || dot == std::string::npos || dot > eq)
        throw UsageError{"--range: '" + word + "' is not BOX.COORD=VALUE"};
    const std::string box = word.substr(0, dot), coord = word.substr(dot + 1, eq - dot - 1), v = word.substr(eq + 1);
    std::array<std::int32_t, MaxDimCount>* target = box == "r1min"   ? &r.r1min
                                                    : box == "r1max" ? &r.r1max
                                                    : box == "r2min" ? &r.r2min
                                                    : box == "r2max" ? &r.r2max
                                                                     : nullptr;
    if (!target) throw UsageError{"--range: unknown box " + box + " (r1min r1max r2min r2max)"};
    const int i = coordinateIndex(coord);
    if (i < 0) throw UsageError{"--range: unknown coordinate " + coord};
    (*target)[i] = v == "-" ? RangeUnboundedMin : v == "+" ? RangeUnboundedMax : intValue(word, v);
}

int cmdSet(Session& s, Words& w) {
    if (w.done()) throw UsageError{"set: FILE is required"};
    const std::string path = w.take();
    std::string out = path;
    // Check the whole command line before the file is read.
    struct Edit {
        enum Kind { Param, Entry, Range, Point } kind;
        int table, index;
        std::string text;
    };
    std::vector<Edit> edits;
    int table = -1, entry = -1, range = -1;
    enum { None, InEntry, InRange } ctx = None;
    while (!w.done()) {
        const std::string a = w.take();
        if (a == "-o") {
            out = w.value(a);
            ctx = None;
        } else if (a == "--table") {
            table = intValue(a, w.value(a), 0, Algadd_TableCount - 1);
            ctx = None;
        } else if (a == "--entry") {
            entry = intValue(a, w.value(a), 0, Algadd_EntryCount - 1);
            ctx = InEntry;
        } else if (a == "--range") {
            range = intValue(a, w.value(a), 0, Sums1TableCount - 1);
            ctx = InRange;
        } else if (a == "--point") {
            edits.push_back({Edit::Point, 0, 0, w.value(a)});
            ctx = None;
        } else if (a.rfind("-", 0) == 0) {
            throw UsageError{"set: unknown argument " + a};
        } else if (ctx == InEntry) {
            edits.push_back({Edit::Entry, table, entry, a});
        } else if (ctx == InRange) {
            edits.push_back({Edit::Range, range, 0, a});
        } else {
            edits.push_back({Edit::Param, 0, 0, a});
        }
    }
    if (edits.empty()) throw UsageError{"set: nothing to change"};
    if (!s.load(path)) return ExitFailed;
    Workbench& wb = *s.wb;
    for (const Edit& e : edits) switch (e.kind) {
            case Edit::Param: s.setParameter(e.text); break;
            case Edit::Entry:
                setEntryField(wb.aat.tables[e.table < 0 ? wb.aat.aanr : e.table][e.index], e.text);
                break;
            case Edit::Range: setRangeField(wb.s1.tables[e.table], e.text); break;
            case Edit::Point: setPoint(wb, e.text); break;
        }
    wb.cpar.ApplyParameters();
    return s.save(out) ? ExitOk : ExitFailed;
}

int cmdInfo(Session& s, Words& w) {
    if (w.done()) throw UsageError{"info: FILE is required"};
    const std::string path = w.take();
    if (!w.done()) throw UsageError{"info: unexpected argument " + w.peek()};
    if (!s.load(path)) return ExitFailed;
    s.out << "file: " << path << "\n";
    std::ifstream in(path);
    std::string line;
    for (int i = 0; i < 12 && std::getline(in, line); ++i) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("e_dt", 0) == 0 || line.rfind("e_lpd", 0) == 0) s.out << line << "\n";
    }
    s.out << LatticeReport(s.wb->store.map);
    if (s.wb->aat.aa_last_steps > 0 || s.wb->aat.aa_last_seconds > 0) s.out << "\n";
    s.out << "\n";
    return ExitOk;
}

int cmdComb(Session& s, Words& w) {
    if (w.done()) throw UsageError{"comb: FILE is required"};
    const std::string path = w.take();
    std::string out = CombResultFileName;
    int a = -1, b = -1;
    while (!w.done()) {
        const std::string o = w.take();
        if (o == "--elements")
            a = intValue(o, w.value(o), 1);
        else if (o == "--order")
            b = intValue(o, w.value(o), 1);
        else if (o == "-o")
            out = w.value(o);
        else
            throw UsageError{"comb: unknown argument " + o};
    }
    if (a < 0 || b < 0) throw UsageError{"comb: --elements A and --order B are required"};
    if (!s.load(path)) return ExitFailed;
    return SearchComb(*s.wb, a, b, out) ? ExitOk : ExitFailed;
}

int cmdRun(Session& s, Words& w) {
    if (w.done()) throw UsageError{"run: FILE is required"};
    const std::string path = w.take();
    std::string out = path, mode = "plain";
    int steps = -1, table = -1;
    while (!w.done()) {
        const std::string o = w.take();
        if (o == "--steps")
            steps = intValue(o, w.value(o), 0);
        else if (o == "--table")
            table = intValue(o, w.value(o), 0, Algadd_TableCount - 1);
        else if (o == "--mode")
            mode = w.value(o);
        else if (o == "-o")
            out = w.value(o);
        else if (o == "--threads")
            set_algadd_threads(intValue(o, w.value(o), 1, 1024));
        else
            throw UsageError{"run: unknown argument " + o};
    }
    if (steps < 0) throw UsageError{"run: --steps N is required"};
    int m = AlgaddPlain;
    if (mode == "del")
        m = AlgaddDelAllButLast;
    else if (mode == "outside-s1")
        m = AlgaddDelOutsideSums1;
    else if (mode == "tracking")
        m = AlgaddTracking;
    else if (mode != "plain")
        throw UsageError{"run: --mode must be plain, del, outside-s1 or tracking, not " + mode};
    // Ctrl+C from here on is the Break button: pressed while the file is
    // read, it stops the run after its first step.
    TerminalUi::clearInterrupt();
    TerminalUi::installInterruptHandler();
    if (!s.load(path)) return ExitFailed;
    Workbench& wb = *s.wb;
    if (table >= 0) wb.aat.aanr = table;
    std::string explanation;
    if (m == AlgaddDelAllButLast) explanation = DelAllButLastExplanation;
    if (m == AlgaddDelOutsideSums1) explanation = sums1_explanation(wb);
    if (m == AlgaddTracking) explanation = tracking_explanation(wb);
    DoAlgadd(wb, wb.aat.aanr, m, explanation, steps);
    if (wb.shell.breakFlag()) s.err << "zem-batch: run stopped by the user; saving what was computed\n";
    return s.save(out) ? ExitOk : ExitFailed;
}

int cmdList(Session& s, Words& w) {
    if (w.done()) throw UsageError{"list: FILE is required"};
    const std::string path = w.take();
    bool csv = false;
    bool from = false;
    int n0 = 0;
    while (!w.done()) {
        const std::string o = w.take();
        if (o == "--csv")
            csv = true;
        else if (o == "--from") {
            n0 = intValue(o, w.value(o));
            from = true;
        } else
            throw UsageError{"list: unknown argument " + o};
    }
    if (!s.load(path)) return ExitFailed;
    const Lmap& map = s.wb->store.map;
    // Columns in table order (l, n, k1, ...) up to the last one used.
    int last = 2;
    for (const auto& p : map)
        for (int t = MaxDimCount - 1; t > last; --t)
            if (p.first.coo[sl_icoo(t)] != 0) {
                last = t;
                break;
            }
    const char* sep = csv ? "," : " ";
    for (int t = 0; t <= last; ++t) s.out << (t ? sep : "") << LkCooName(sl_icoo(t));
    s.out << (csv ? ",q" : " = q") << "\n";
    for (auto it = from ? map.lower_bound([&] { Lk k = Lk_min(); k.coo[0] = n0; return k; }()) : map.begin();
         it != map.end(); ++it) {
        for (int t = 0; t <= last; ++t) s.out << (t ? sep : "") << it->first.coo[sl_icoo(t)];
        s.out << (csv ? "," : " = ") << it->second.to_file_text() << "\n";
    }
    return ExitOk;
}

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string csvCell(const std::string& s) {
    const std::string t = trimmed(s);
    if (t.find_first_of(",\"\n") == std::string::npos) return t;
    std::string q = "\"";
    for (char c : t) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// The grid as the page shows it: columns padded to their widest cell, or CSV.
void printGrid(std::ostream& out, const Grid& g, bool csv) {
    std::vector<std::size_t> width(static_cast<std::size_t>(g.colCount()), 0);
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c) width[c] = std::max(width[c], g.cell(c, r).size());
    for (int r = 0; r < g.rowCount(); ++r) {
        std::string line;
        for (int c = 0; c < g.colCount(); ++c) {
            const std::string cell = g.cell(c, r);
            if (csv) {
                line += (c ? "," : "") + csvCell(cell);
            } else {
                line += (c ? "  " : "") + cell;
                if (c + 1 < g.colCount()) line.append(width[c] - cell.size(), ' ');
            }
        }
        if (!csv) line = line.substr(0, line.find_last_not_of(' ') + 1);
        out << line << "\n";
    }
}

SumsTextStyle sumsStyle(const Workbench& wb) {
    return {wb.cpar.kmi("Sums_ShowAsFloat") != 0, static_cast<int>(wb.cpar.kmi("Sums_lt_precision"))};
}

int cmdSums(Session& s, Words& w, bool sums1) {
    const std::string name = sums1 ? "sums1" : "sums2";
    if (w.done()) throw UsageError{name + ": FILE is required"};
    const std::string path = w.take();
    bool csv = false;
    int table = -1;
    while (!w.done()) {
        const std::string o = w.take();
        if (o == "--csv")
            csv = true;
        else if (o == "--table" && sums1)
            table = intValue(o, w.value(o), 0, Sums1TableCount - 1);
        else
            throw UsageError{name + ": unknown argument " + o};
    }
    if (!s.load(path)) return ExitFailed;
    Workbench& wb = *s.wb;
    std::string status;
    MemoryGrid grid;
    if (sums1) {
        if (table >= 0) wb.s1.index = table;
        if (!SumUpSums1(wb, status)) return s.fail(trimmed(status));
        ShowSums1Results(grid, wb.s1.results, sumsStyle(wb));
    } else {
        if (!CountSums2(wb, status)) return s.fail(trimmed(status));
        ShowSums2Results(grid, wb.s2, sumsStyle(wb));
    }
    printGrid(s.out, grid, csv);
    return ExitOk;
}

int cmdSums1(Session& s, Words& w) { return cmdSums(s, w, true); }
int cmdSums2(Session& s, Words& w) { return cmdSums(s, w, false); }

#ifdef ZEM_BATCH_RENDER
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Qt's own notes (runtime folder, fonts) are not the user's business.
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fputs((text.toStdString() + "\n").c_str(), stderr);
}

// Fonts need the application object; the offscreen platform needs no display.
// It lives as long as the command that draws.
std::unique_ptr<QGuiApplication> makeGuiApplication() {
    qInstallMessageHandler(quietQt);
    if (QGuiApplication::instance()) return nullptr;
    static int argc = 1;
    static char name[] = "zem-batch";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

void parseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    std::int32_t a = 0, b = 0;
    if (x == std::string::npos || !parse_int32(text.substr(0, x), a) || !parse_int32(text.substr(x + 1), b) ||
        a < 16 || b < 16 || a > 10000 || b > 10000)
        throw UsageError{"--size: '" + text + "' is not WIDTHxHEIGHT within 16..10000"};
    w = a;
    h = b;
}

bool savePng(Session& s, const QImage& image, const std::string& path) {
    // Same folder, then rename: a reader never sees half a picture.
    const std::string tmp = path + ".part";
    if (!image.save(QString::fromStdString(tmp), "PNG")) {
        std::error_code ec;
        fs::remove(tmp, ec);
        s.fail("cannot write " + path);
        return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        s.fail("cannot write " + path + ": " + ec.message());
        return false;
    }
    return true;
}

int cmdGraph(Session& s, Words& w, bool graph1) {
    const std::string name = graph1 ? "graph1" : "graph2";
    if (w.done()) throw UsageError{name + ": FILE is required"};
    const std::string path = w.take();
    std::string out, legend;
    int width = 640, height = 480;
    while (!w.done()) {
        const std::string o = w.take();
        if (o == "-o")
            out = w.value(o);
        else if (o == "--size")
            parseSize(w.value(o), width, height);
        else if (o == "--legend" && !graph1)
            legend = w.value(o);
        else
            throw UsageError{name + ": unknown argument " + o};
    }
    if (out.empty()) throw UsageError{name + ": -o OUT.png is required"};
    if (!s.load(path)) return ExitFailed;
    const auto app = makeGuiApplication();
    Workbench& wb = *s.wb;
    render::QImageCanvas image(width, height);
    if (graph1) {
        G1Par g;
        Graph1Refresh(wb, g, image, width, height, true);
        if (!g.labels.imageVisible) return s.fail(trimmed(g.labels.behind));
    } else {
        // The colour legend has the size the page gives it.
        render::QImageCanvas cld(40, 80);
        MemoryGrid list;
        G2Labels labels;
        Graph2Refresh(wb, labels, image, cld, list, width, height, false);
        if (!labels.imageVisible()) return s.fail(trimmed(labels.status));
        if (!legend.empty() && !savePng(s, cld.image(), legend)) return ExitFailed;
    }
    return savePng(s, image.image(), out) ? ExitOk : ExitFailed;
}

int cmdGraph1(Session& s, Words& w) { return cmdGraph(s, w, true); }
int cmdGraph2(Session& s, Words& w) { return cmdGraph(s, w, false); }
#endif

}  // namespace

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool yes = false;
    int wl = 2;
    std::size_t i = 0;
    try {
        for (; i < args.size() && args[i].rfind("-", 0) == 0; ++i) {
            const std::string& a = args[i];
            if (a == "--help" || a == "-h") {
                out << UsageText();
                return ExitOk;
            }
            if (a == "--version") {
                out << "zem-batch " << ZEM_VERSION << "\n";
                return ExitOk;
            }
            if (a == "--yes")
                yes = true;
            else if (a == "--warnlevel") {
                if (i + 1 >= args.size()) throw UsageError{"--warnlevel needs a value"};
                wl = intValue(a, args[++i], 0, 4);
            } else
                throw UsageError{"unknown option " + a};
        }
        if (i >= args.size()) throw UsageError{"no command given"};
        const std::string cmd = args[i++];
        std::vector<std::string> rest(args.begin() + static_cast<long>(i), args.end());
        for (const auto& r : rest)
            if (r == "--help" || r == "-h") {
                out << UsageText();
                return ExitOk;
            }
        static const std::map<std::string, int (*)(Session&, Words&)> commands = {
            {"new", cmdNew}, {"set", cmdSet}, {"info", cmdInfo}, {"run", cmdRun}, {"list", cmdList}, {"comb", cmdComb},
            {"sums1", cmdSums1}, {"sums2", cmdSums2}};
#ifdef ZEM_BATCH_RENDER
        static const std::map<std::string, int (*)(Session&, Words&)> pictures = {{"graph1", cmdGraph1},
                                                                                  {"graph2", cmdGraph2}};
        if (auto p = pictures.find(cmd); p != pictures.end()) {
            Session s(out, err, yes, wl);
            Words w(std::move(rest));
            return p->second(s, w);
        }
#endif
        auto it = commands.find(cmd);
        if (it == commands.end()) throw UsageError{"unknown command " + cmd};
        Session s(out, err, yes, wl);
        Words w(std::move(rest));
        return it->second(s, w);
    } catch (const UsageError& e) {
        err << "zem-batch: " << e.text << "\n" << "Try 'zem-batch --help'.\n";
        return ExitUsage;
    } catch (const std::exception& e) {
        // Say what went wrong rather than end with an abort.
        err << "zem-batch: " << e.what() << "\n";
        return ExitFailed;
    }
}

}  // namespace zem::batch
