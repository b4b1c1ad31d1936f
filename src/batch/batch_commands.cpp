/*
 * Carries out one zem-batch command. Execute builds a Session, which joins the message handling
 * and the workbench, lets classifyWords sort the positional words into the file and a list of
 * edits, and then calls the function of the command. That function checks its options, tests the
 * target if it writes a file, reads the data file, applies the edits and computes, so that
 * mistakes show up before the long work. Results go to the Session's out and remarks to its err,
 * which keeps a data file on standard output unmixed. Wrong usage is thrown as UsageError; other
 * failures come back as exit codes.
 */
#include "batch/batch_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>

#include "batch/moves_text.h"
#include "batch/signals.h"
#include "batch/terminal_ui.h"
#include "core/app/algadd_commands.h"
#include "core/app/algadd_run.h"
#include "core/app/comb_commands.h"
#include "core/app/data_file_commands.h"
#include "core/app/exact_mode.h"
#include "core/app/info.h"
#include "core/app/init_commands.h"
#include "core/app/memory_control.h"
#include "core/app/store_walks.h"
#include "core/app/sums_commands.h"
#include "core/app/workbench.h"
#include "core/base/defaults.h"
#include "core/base/save_target.h"
#include "core/datafile/data_file_writer.h"
#include "core/lattice/exactness.h"
#include "core/lattice/memory_stop.h"
#include "core/numbers/ratyp.h"
#ifdef ZEM_BATCH_RENDER
#include "batch/graph_output.h"
#include "core/graphs/graph2a_table.h"
#endif
#include "core/sums/sums1.h"
#include "core/sums/sums2.h"
#include "core/views/memory_grid.h"
#include "core/views/sums_results_grid.h"

namespace zem::batch {

namespace fs = std::filesystem;

// "-" as a file name: standard input or output.
inline constexpr const char* StdStream = "-";

// Both bounds belong to the range. The value is compared only after the text has parsed, and
// option is used just for the message: ("--warnlevel", "5", 0, 4) throws "--warnlevel: '5' is not
// an integer in 0..4".
int IntValue(const std::string& option, const std::string& text, int lo, int hi)
{
    std::int32_t v = 0;
    if (!parse_int32(text, v) || v < lo || v > hi)
        throw UsageError{option + ": '" + text + "' is not an integer in " + std::to_string(lo) + ".." +
                         std::to_string(hi)};
    return v;
}

namespace {

// Coordinate index from its name: "n", "k1".."k30", "l".
int coordinateIndex(const std::string& name)
{
    // The result is an index into the coo and range arrays, not a position in table order; sl_icoo
    // converts the latter. Callers must test for -1 before they index with it.
    for (int i = 0; i < MaxDimCount; ++i)
        if (LkCooName(i) == name)
            return i;
    return -1;
}

bool isIdentifier(const std::string& s)
{
    // The lambda takes unsigned char because isalnum is undefined for negative char values, which
    // letters outside ASCII can have. An empty string is no identifier; classifyWords relies on
    // that for paths such as ./a=1.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

bool isEntryField(const std::string& f)
{
    if (f == "p" || f == "ldest" || f == "l" || f == "dn")
        return true;
    // Only the d is cut off, so dk5 is looked up as k5. The length test refuses a bare dk, and the
    // limits 1..30 keep the field to the k coordinates.
    if (f.size() > 2 && f.rfind("dk", 0) == 0) {
        const int i = coordinateIndex(f.substr(1));
        return i >= 1 && i <= 30;
    }
    return false;
}

// Sets one field from a word such as p=1/2, split at the first equals sign. It runs twice for each
// word: classifyWords tries it on a probe entry so that mistakes are found before the file is
// read, and cmdSet repeats it on the real table. A value is converted before it is stored, so a
// throw leaves the entry as it was.
void setEntryField(AlgaddEntry& e, const std::string& word)
{
    const auto eq = word.find('=');
    if (eq == std::string::npos)
        throw UsageError{"--entry: '" + word + "' is not FIELD=VALUE"};
    const std::string f = word.substr(0, eq), v = word.substr(eq + 1);
    if (f == "p") {
        cotyp q;
        if (!q.from_text(v))
            throw UsageError{"--entry: p='" + v + "' is not a quantity"};
        e.p = q;
    } else if (f == "ldest") {
        e.ldest = IntValue("ldest", v, IntBoundMin, IntBoundMax);
    } else if (f == "l") {
        e.coo[LkIndexL] = IntValue("l", v, IntBoundMin, IntBoundMax);
    } else if (f == "dn") {
        e.coo[LkIndexN] = IntValue("dn", v, IntBoundMin, IntBoundMax);
    } else if (isEntryField(f)) {
        // isEntryField has already accepted the name, so coordinateIndex cannot return -1 here.
        e.coo[coordinateIndex(f.substr(1))] = IntValue(f, v, IntBoundMin, IntBoundMax);
    } else {
        throw UsageError{"--entry: unknown field " + f};
    }
}

void setRangeField(RangeTable& r, const std::string& word)
{
    const auto eq = word.find('='), dot = word.find('.');
    // A dot behind the equals sign belongs to the value, so such a word has no box and is refused.
    if (eq == std::string::npos || dot == std::string::npos || dot > eq)
        throw UsageError{"--range: '" + word + "' is not BOX.COORD=VALUE"};
    // For r1min.k2=- the dot is at 5 and the equals sign at 8, which gives the box r1min, the
    // coordinate k2 (8 - 5 - 1 = 2 letters) and the value -. A value of - or + alone stands for
    // unbounded below or above, in whichever box it is given.
    const std::string box = word.substr(0, dot), coord = word.substr(dot + 1, eq - dot - 1), v = word.substr(eq + 1);
    std::array<std::int32_t, MaxDimCount>* target = box == "r1min"   ? &r.r1min
                                                    : box == "r1max" ? &r.r1max
                                                    : box == "r2min" ? &r.r2min
                                                    : box == "r2max" ? &r.r2max
                                                                     : nullptr;
    if (!target)
        throw UsageError{"--range: unknown box " + box + " (r1min r1max r2min r2max)"};
    const int i = coordinateIndex(coord);
    if (i < 0)
        throw UsageError{"--range: unknown coordinate " + coord};
    (*target)[i] = v == "-"   ? RangeUnboundedMin
                   : v == "+" ? RangeUnboundedMax
                              : IntValue(word, v, IntBoundMin, IntBoundMax);
}

// "l n k1 ... = q": coordinates in table order, missing ones 0.
void parsePoint(const std::string& text, Lk& key, cotyp& q)
{
    const auto eq = text.find('=');
    if (eq == std::string::npos)
        throw UsageError{"--point: '" + text + "' has no '= q'"};
    std::istringstream coords(text.substr(0, eq));
    // Cleared first, so coordinates that are not given do not keep values from an earlier use of
    // key.
    key = Lk();
    std::string word;
    int t = 0;
    while (coords >> word) {
        if (t >= MaxDimCount)
            throw UsageError{"--point: more than 32 coordinates"};
        // The words count through table order and sl_icoo turns the position into the array index.
        // '0 3 1 = 1/2' sets l=0, n=3 and k1=1. The limit is tested before the index is used, so a
        // word too many cannot write past the array.
        key.coo[sl_icoo(t++)] = IntValue("--point", word, IntBoundMin, IntBoundMax);
    }
    if (t == 0)
        throw UsageError{"--point: no coordinates in '" + text + "'"};
    const std::string qt = text.substr(eq + 1);
    if (!q.from_text(qt))
        throw UsageError{"--point: '" + qt + "' is not a quantity"};
}

// Writes a data file to standard output: the writer's temporary file lives
// in the temporary folder and is copied out instead of being renamed.
class StdoutSaveOutput : public SaveOutput {
public:
    int createTemp(std::string& pattern) override
    {
        // An unset or empty TMPDIR means /tmp. mkstemp replaces the XXXXXX inside pattern itself,
        // so the caller gets the real name back through the reference together with the open
        // descriptor, or -1.
        const char* dir = std::getenv("TMPDIR");
        pattern = std::string(dir && *dir ? dir : "/tmp") + "/zem-batch-out.XXXXXX";
        return ::mkstemp(pattern.data());
    }
    // The temporary file is deleted after it has been copied, so there is nothing worth forcing to
    // disk.
    int flush(int) override { return 0; }
    // Stands in for the final rename: the finished temporary file is copied to standard output and
    // the target name is ignored. Returns 0 or -1 in the manner of rename, with errno telling the
    // reason of a failure.
    int rename(const std::string& from, const std::string&) override
    {
        const int in = ::open(from.c_str(), O_RDONLY);
        if (in < 0)
            return -1;
        char buf[1 << 16];
        ssize_t n;
        int result = 0;
        while ((n = ::read(in, buf, sizeof buf)) > 0) {
            // write may take only part of the buffer, as pipes do, so the rest is offered again
            // from done on. An interrupted call is repeated and does not count as an error.
            for (ssize_t done = 0; done < n;) {
                const ssize_t w = ::write(STDOUT_FILENO, buf + done, std::size_t(n - done));
                if (w < 0) {
                    if (errno == EINTR)
                        continue;
                    result = -1;
                    break;
                }
                done += w;
            }
            if (result != 0)
                break;
        }
        if (n < 0)
            result = -1;
        // The cleanup calls may change errno, so the value from the copying is put back for the
        // caller. The temporary file is removed whether or not the copy succeeded.
        const int saved = errno;
        ::close(in);
        ::unlink(from.c_str());
        errno = saved;
        return result;
    }
};

}  // namespace

// Everything one command works with, plus the steps the commands share: load, applyParameters,
// canWrite, lockOutput and save. ui is declared before wb, so it exists when the Workbench is
// built with it and is destroyed after it. The constructor stores this in a callback and a pointer
// to wb's shell in ui, so a Session must stay where it was built.
struct Session {
    std::ostream& out;
    std::ostream& err;
    TerminalUi ui;
    std::unique_ptr<Workbench> wb;

    bool force = false;

    Session(std::ostream& o, std::ostream& e, const Args& a) : out(o), err(e), ui(e), force(a.force)
    {
        ui.answerYes = a.yes;
        ui.skipBadLines = a.skipBadLines;
        // Progress is shown only when standard error is a terminal, which keeps it out of log
        // files and pipes.
        ui.showProgress = ::isatty(STDERR_FILENO) != 0;
        wb = std::make_unique<Workbench>(ui, a.engine);
        ui.pointCount = [this] { return wb->store.map.size(); };
        ui.shell = &wb->shell;
        // Wrong values of the global options throw from the constructor, before a word is sorted
        // or a file touched.
        wb->shell.setWl(IntValue("--warnlevel", a.warnlevel, 0, 4));
        ExactMode mode = ExactMode::Bits32;
        if (!parse_exact_mode(a.exact, mode))
            throw UsageError{"--exact: '" + a.exact + "' is neither 32 nor unbounded"};
        // Has to be set before a file is read, because the mode decides whether long fractions in
        // it stay exact or become doubles.
        SetExactMode(*wb, mode);
    }

    // Returns the exit code so that a command can write 'return s.fail(...)'; the helpers that
    // return bool ignore it and return false.
    int fail(const std::string& text)
    {
        err << "zem-batch: " << text << "\n";
        return ExitFailed;
    }

    // Not a data file: binary content, or no line the reader knows.
    bool looksLikeDataFile(const std::string& path, std::string& why)
    {
        std::ifstream in(path, std::ios::binary);
        std::string head(64 * 1024, '\0');
        in.read(head.data(), std::streamsize(head.size()));
        // Cut to the bytes really read. The zero bytes that fill up the buffer for a short file
        // would otherwise look like binary content below.
        head.resize(std::size_t(in.gcount()));
        if (head.empty()) {
            why = "the file is empty";
            return false;
        }
        if (head.find('\0') != std::string::npos) {
            why = "binary content";
            return false;
        }
        std::istringstream lines(head);
        std::string line;
        while (std::getline(lines, line)) {
            const auto b = line.find_first_not_of(" \t\r");
            if (b == std::string::npos)
                continue;
            // Takes the first word of the line: '  e_dt 5' has b = 2 and gives e_dt. If the word
            // ends the line, the length gets huge and substr stops at the end of the string.
            const std::string word = line.substr(b, line.find_first_of(" \t\r", b) - b);
            // One known line is enough: a word starting with e_, a semicolon, a double quote or a
            // registered parameter name. The first lines that match nothing do not matter.
            if (word.rfind("e_", 0) == 0 || word[0] == ';' || word[0] == '"' || wb->cpar.find(word))
                return true;
        }
        why = "no line of a data file in its first " + std::to_string(head.size()) + " bytes";
        return false;
    }

    // Reads a data file completely; false after telling why.
    bool load(const std::string& path)
    {
        if (path == StdStream) {
            // The look at the first bytes is left out for standard input, since what is read from
            // a pipe cannot be read a second time.
            wb->fileName = "/dev/stdin";
        } else {
            std::error_code ec;
            // The error_code form does not throw on an unreadable path. Folders, FIFOs and devices
            // are refused here, before an open that could block.
            if (!fs::is_regular_file(path, ec)) {
                fail("cannot read " + path + ": " + (fs::exists(path, ec) ? "not a regular file" : "no such file"));
                return false;
            }
            std::ifstream probe(path);
            if (!probe) {
                fail("cannot read " + path + ": permission denied");
                return false;
            }
            std::string why;
            if (!looksLikeDataFile(path, why)) {
                fail(path + " is not a data file (" + why + ")");
                return false;
            }
            wb->fileName = path;
        }
        // Standard input is read as it comes, pipe or not.
        struct StdinInput : ReadInput {
            // Hands out a duplicate, so that closing it leaves descriptor 0 itself open.
            int open(const std::string&) override { return ::dup(STDIN_FILENO); }
        } stdinInput;
        if (!ReadDataFile(*wb, ReadAllSteps,
                          path == StdStream ? static_cast<ReadInput&>(stdinInput) : SystemReadInput())) {
            fail("reading " + path + " failed");
            return false;
        }
        return true;
    }

    // No questions: a target the rules refuse is written only with --force.
    SaveChecks checks()
    {
        SaveChecks c;
        c.force = force;
        c.refusalHint = " (give --force to write it anyway)";
        // endl also flushes, so the notice appears while the program is waiting. The lambda uses
        // this Session, so the returned object must not outlive it.
        c.waiting = [this](const std::string& text) { err << "zem-batch: " << text << std::endl; };
        return c;
    }

    // Before the work: the output could be written.
    bool canWrite(const std::string& path)
    {
        if (path == StdStream)
            return true;
        // CheckSaveTarget answers with the text of the problem, empty when there is none. set and
        // run call this a second time after reading, as the target may have changed while they
        // waited for the lock or read the file.
        const std::string problem = CheckSaveTarget(path, checks());
        if (problem.empty())
            return true;
        fail(problem);
        return false;
    }

    // From reading to writing no other process saves the output.
    bool lockOutput(FileLock& lock, const std::string& path)
    {
        // Standard output has nothing to lock. The lock object belongs to the calling command,
        // which keeps it alive until after the save.
        if (path == StdStream)
            return true;
        const std::string problem = lock.lock(path, checks().waiting);
        if (problem.empty())
            return true;
        fail(problem);
        return false;
    }

    // Writes the command's own result: the size question is not asked, the
    // command was asked to compute exactly this.
    bool save(const std::string& path)
    {
        // ui.refusals counts the questions answered No, so a higher count after the save means
        // that this save was refused. That case is tested before the general failure to give the
        // more exact message.
        const int refusals = ui.refusals;
        ui.ownOutput = true;
        bool ok;
        if (path == StdStream) {
            // The writer sends its bytes straight to the descriptor. Text still held in the
            // stream's buffer would come out after them if it were not flushed first.
            out.flush();
            StdoutSaveOutput stdoutOutput;
            ok = SaveDataFile(*wb, path, true, checks(), stdoutOutput);
        } else {
            ok = SaveDataFile(*wb, path, true, checks());
        }
        ui.ownOutput = false;
        if (ui.refusals > refusals) {
            fail(path + " was not written: the question was answered No (give --yes to answer Yes)");
            return false;
        }
        if (!ok) {
            fail(path == StdStream ? std::string("writing the data file to standard output failed")
                                   : "writing " + path + " failed; an existing file was left as it was");
            return false;
        }
        return true;
    }

    // KEY=VALUE for the registry, checked before anything is set.
    void checkParameter(const std::string& word)
    {
        // Throws a UsageError for a missing equals sign, an empty key, an unknown name, a value
        // that is no integer and a value outside the limits of the registry record, both limits
        // included. It changes nothing, so classifyWords can call it before the file is read.
        const auto eq = word.find('=');
        if (eq == std::string::npos || eq == 0)
            throw UsageError{"'" + word + "' is not KEY=VALUE"};
        const std::string key = word.substr(0, eq), text = word.substr(eq + 1);
        const MMI* rec = wb->cpar.find(key);
        if (!rec) {
            std::vector<std::string> keys;
            for (const auto& kv : wb->cpar.kmap)
                keys.push_back(kv.first);
            const std::string s = Suggestion(key, keys);
            throw UsageError{"unknown parameter " + key + (s.empty() ? "" : "; did you mean " + s + "?")};
        }
        std::int32_t v = 0;
        if (!parse_int32(text, v))
            throw UsageError{key + ": '" + text + "' is not an integer"};
        if (v < rec->min || v > rec->max)
            throw UsageError{key + "=" + text + " is out of range [" + std::to_string(rec->min) + ".." +
                             std::to_string(rec->max) + "]"};
    }

    void setParameter(const std::string& word)
    {
        // The result of parse_int32 needs no test because checkParameter has just parsed the same
        // text. The value is only stored in the registry; the caller has to call ApplyParameters
        // once all words are in.
        checkParameter(word);
        const auto eq = word.find('=');
        std::int32_t v = 0;
        parse_int32(word.substr(eq + 1), v);
        wb->cpar.setkmi_1(word.substr(0, eq), v);
    }

    // The KEY=VALUE words of the command line, after the file is read.
    void applyParameters(const Args& a)
    {
        // Edits of other kinds are passed over, as the graph commands handle their range fields
        // themselves. ApplyParameters runs once, after the last value, and not at all without one.
        bool any = false;
        for (const Edit& e : a.edits)
            if (e.kind == Edit::Param) {
                setParameter(e.text);
                any = true;
            }
        if (any)
            wb->cpar.ApplyParameters();
    }

    // What the messages of a computation said about how it ended.
    bool saw(const std::string& part, std::size_t from) const
    {
        // Callers note messages.size() before a computation and pass it as from, so that messages
        // of the reading are not mistaken for those of the run. The part must match the wording of
        // the message exactly.
        for (std::size_t i = from; i < ui.messages.size(); ++i)
            if (ui.messages[i].find(part) != std::string::npos)
                return true;
        return false;
    }
};

namespace {

// Sorts the command's words into the file and its edits, in command-line
// order: a registry keyword is always a parameter; entry and range fields
// belong to the --entry or --range before them.
void classifyWords(Session& s, const CLI::App& parsed, Args& a)
{
    const bool isSet = a.command == "set";
    // The graph commands take range fields too, for the picture only.
    const bool takesRanges = isSet || a.command == "graph1" || a.command == "graph2";
    // parse_order names an option once for each time it was given, and used counts how many of its
    // results are taken, so the n-th appearance gets the n-th value. In '--entry 0 p=1/2 --entry 1
    // p=1/2' this ties the first p to entry 0 and the second to entry 1.
    std::map<const CLI::Option*, std::size_t> used;
    auto next = [&](const CLI::Option* o) -> std::string {
        const auto& r = o->results();
        const std::size_t i = used[o]++;
        return i < r.size() ? r[i] : std::string();
    };
    // The current selections, valid for the words that follow until the option comes again. -1
    // means not given yet; for table it later stands for the file's current Algadd table, while
    // entry and range must be given.
    int table = -1, entry = -1, range = -1;
    bool fileSeen = false;
    for (const CLI::Option* o : parsed.parse_order()) {
        const std::string name = o->get_name();
        if (name == "--table" && isSet) {
            table = IntValue("--table", next(o), 0, Algadd_TableCount - 1);
            // The last --table wins here; cmdSet uses it as the table that --entries-from
            // replaces.
            a.table = std::to_string(table);
        } else if (name == "--entry") {
            entry = IntValue("--entry", next(o), 0, Algadd_EntryCount - 1);
        } else if (name == "--range" && takesRanges) {
            range = IntValue("--range", next(o), 0, Sums1TableCount - 1);
        } else if (name == "--point") {
            const std::string text = next(o);
            Lk k;
            cotyp q;
            // Parsed only to find mistakes early; the text is kept and parsed again when cmdSet
            // applies it.
            parsePoint(text, k, q);
            a.edits.push_back({Edit::Point, 0, 0, text});
        } else if (o->get_positional()) {
            const std::string w = next(o);
            const auto eq = w.find('=');
            const std::string key = eq == std::string::npos ? std::string() : w.substr(0, eq);
            // The order of these tests decides: parameter, entry field, range field, any other
            // name before an equals sign, and only then the file. A file called a=1 is therefore
            // taken for a parameter, but ./a=1 is read as a path, since neither ./a nor the empty
            // text before its dot is an identifier.
            if (!key.empty() && s.wb->cpar.find(key)) {
                s.checkParameter(w);
                a.edits.push_back({Edit::Param, 0, 0, w});
            } else if (!key.empty() && isEntryField(key)) {
                if (!isSet || entry < 0)
                    throw UsageError{"'" + w + "' is an entry field: give --entry I before it"};
                AlgaddEntry probe;
                setEntryField(probe, w);
                // Stores the selection valid at this word, so a --table given later affects only
                // the fields after it.
                a.edits.push_back({Edit::Entry, table, entry, w});
            } else if (!key.empty() && key.find('.') != std::string::npos &&
                       isIdentifier(key.substr(0, key.find('.')))) {
                if (!takesRanges || range < 0)
                    throw UsageError{"'" + w + "' is a range field: give --range T before it"};
                RangeTable probe;
                setRangeField(probe, w);
                a.edits.push_back({Edit::Range, range, 0, w});
            } else if (!key.empty() && isIdentifier(key)) {
                s.checkParameter(w);  // throws: not a parameter
            } else if (!fileSeen && a.command != "new") {
                a.file = w;
                fileSeen = true;
            } else {
                throw UsageError{a.command + ": unexpected argument " + w};
            }
        }
    }
    // Appended behind all positional words, so that --set has the last say when a key is given
    // both ways.
    for (const std::string& kv : a.sets) {
        s.checkParameter(kv);
        a.edits.push_back({Edit::Param, 0, 0, kv});
    }
    if (!fileSeen && a.command != "new")
        throw UsageError{a.command + ": FILE is required"};
}

}  // namespace

int cmdNew(Session& s, Args& a)
{
    if (a.out.empty())
        throw UsageError{"new: -o FILE is required"};
    // The name is looked up before the target is tested or a lattice is made, so a wrong --init
    // changes nothing.
    static const std::map<std::string, std::function<void(Workbench&)>> inits = {
        {"one", InitOne}, {"one_1", InitOneOne}, {"test", InitForTest}, {"area", InitArea}};
    auto it = inits.find(a.init);
    if (it == inits.end())
        throw UsageError{"new: --init must be one, one_1, test or area, not " + a.init};
    // classifyWords lets nothing but parameters through for new, so the kind of the edit need not
    // be tested.
    for (const Edit& e : a.edits)
        s.setParameter(e.text);
    if (!s.canWrite(a.out))
        return ExitFailed;
    // Comes before the initialisation, which is then made with the parameters of the command line.
    s.wb->cpar.ApplyParameters();
    const int refusals = s.ui.refusals;
    const std::size_t shown = s.ui.messages.size();
    it->second(*s.wb);
    // A question answered No during the initialisation ends the command before save, so no file
    // appears.
    if (s.ui.refusals > refusals)
        return s.fail(a.out + " was not written: the question was answered No (give --yes to answer Yes)");
    // Only the area start is examined for the memory stop. Messages up to shown are skipped, and
    // the text is made from the same map so that it can be compared with the message.
    const bool cut = a.init == "area" && s.saw(MemoryStopText(s.wb->store.map), shown);
    // Only the last part of the path is kept as the file's name: dir/walk.aa1 becomes walk.aa1.
    s.wb->fileName = a.out == StdStream ? std::string(StdStream) : fs::path(a.out).filename().string();
    if (!s.save(a.out))
        return ExitFailed;
    if (cut) {
        s.err << "zem-batch: the area was cut at the memory limit (MaxAllowedMemOccupationInKB); what was made is "
                 "saved\n";
        return ExitPartial;
    }
    return ExitOk;
}

int cmdSet(Session& s, Args& a)
{
    // Without -o the file is changed in place; when FILE is -, the result likewise goes to
    // standard output.
    const std::string out = a.out.empty() ? a.file : a.out;
    if (a.edits.empty() && a.entriesFrom.empty())
        throw UsageError{"set: nothing to change"};
    if (a.entriesFrom == StdStream && a.file == StdStream)
        throw UsageError{"set: FILE and --entries-from cannot both be standard input"};
    // The whole table is checked before the data file is read.
    std::vector<AlgaddEntry> moves;
    if (!a.entriesFrom.empty()) {
        // Declared outside the if because the stream reference below may refer to it until the
        // reading is over.
        std::ifstream file;
        if (a.entriesFrom != StdStream) {
            file.open(a.entriesFrom);
            if (!file)
                return s.fail("cannot read " + a.entriesFrom + ": " + std::strerror(errno));
        }
        std::istream& in = a.entriesFrom == StdStream ? std::cin : file;
        // An empty text means success. The moves are kept aside until the data file is loaded, so
        // a faulty line leaves the file untouched.
        const std::string err =
            ReadMoves(in, a.entriesFrom == StdStream ? std::string("standard input") : a.entriesFrom, moves);
        if (!err.empty())
            return s.fail(err + "; nothing was changed");
    }
    FileLock lock;
    // The order matters: test the target, lock it, read, test it again. The lock is taken before
    // the reading, so another process that respects it cannot save in between and have its changes
    // overwritten.
    if (!s.canWrite(out) || !s.lockOutput(lock, out) || !s.load(a.file) || !s.canWrite(out))
        return ExitFailed;
    Workbench& wb = *s.wb;
    if (!a.entriesFrom.empty()) {
        // The current table is known only after the load, so a missing --table cannot be resolved
        // earlier.
        const int t = a.table.empty() ? wb.aat.aanr : IntValue("--table", a.table, 0, Algadd_TableCount - 1);
        // The table is replaced before the edits run, so --entry fields change the new entries and
        // are not overwritten by them.
        wb.aat.aa_set_table(t, moves);
    }
    // Edits run in command-line order, so the later one wins when two touch the same value.
    for (const Edit& e : a.edits)
        switch (e.kind) {
        case Edit::Param: s.setParameter(e.text); break;
        case Edit::Entry: setEntryField(wb.aat.tables[e.table < 0 ? wb.aat.aanr : e.table][e.index], e.text); break;
        case Edit::Range: setRangeField(wb.s1.tables[e.index], e.text); break;
        case Edit::Point: {
            Lk k;
            cotyp q;
            parsePoint(e.text, k, q);
            wb.store.map.set_point(k, q);
            break;
        }
        }
    wb.cpar.ApplyParameters();
    return s.save(out) ? ExitOk : ExitFailed;
}

int cmdInfo(Session& s, Args& a)
{
    // Checked before the reading, so a wrong number costs no time on a large file.
    const int table = a.table.empty() ? -1 : IntValue("--table", a.table, 0, Algadd_TableCount - 1);
    if (!s.load(a.file))
        return ExitFailed;
    s.applyParameters(a);
    if (table >= 0) {
        // Only the table, so that it can be edited and read back with set --entries-from.
        WriteMoves(s.out, s.wb->aat, table);
        return ExitOk;
    }
    s.out << "file: " << a.file << "\n";
    // Looks at the first 12 lines of the file again and copies those starting with e_dt or e_lpd
    // as they stand, without the carriage return of files with Windows line ends.
    std::ifstream in(s.wb->fileName);
    std::string line;
    for (int i = 0; i < 12 && std::getline(in, line); ++i) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("e_dt", 0) == 0 || line.rfind("e_lpd", 0) == 0)
            s.out << line << "\n";
    }
    s.out << LatticeReport(s.wb->store.map);
    if (s.wb->aat.aa_last_steps > 0 || s.wb->aat.aa_last_seconds > 0)
        s.out << "\n";
    s.out << "\n";
    // Doubles come in silently; say where they are.
    for (const auto& [l, count] : exactness_per_lattice_on_threads(s.wb->runtime, s.wb->store.map))
        s.out << "lattice l=" << l << ": " << ExactnessText(count) << " quantities\n";
    return ExitOk;
}

namespace {

// The first lines of the result file: the best combination of every order.
void printCombSummary(std::ostream& out, const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::string order;
    bool want = false;
    int shown = 0;
    while (std::getline(in, line)) {
        // Both offsets are prefix lengths: this heading has 40 characters before the number, so
        // everything up to the colon is the order, and the line starting '0: absdiff' has 20
        // before its value. want links the two, so only the first combination after each heading
        // is printed.
        if (line.rfind("###### Results of combinations of order ", 0) == 0) {
            order = line.substr(40, line.find(':', 40) - 40);
            want = true;
        } else if (want && line.rfind("0: absdiff to 1.0 = ", 0) == 0) {
            out << "order " << order << ": absdiff to 1.0 = " << line.substr(20);
            std::string term;
            // Reads on in the same stream through the terms of this combination. The line starting
            // with '= ' holds the sum and ends it; an empty line ends it too.
            while (std::getline(in, term) && !term.empty()) {
                if (term.rfind("= ", 0) == 0) {
                    std::string sum = term.substr(2);
                    sum.erase(0, sum.find_first_not_of(' '));
                    sum.erase(sum.find_last_not_of(' ') + 1);
                    out << "  sum " << sum;
                    break;
                }
                // The number stands before the bracket and the key of the lattice point inside
                // lmap[...]. Adding 5 skips 'lmap[', and the blanks at the end of the key are cut.
                const auto open = term.find('('), eq = term.find("lmap[");
                std::string value = term.substr(0, open);
                value.erase(value.find_last_not_of(' ') + 1);
                // "+  0.5" -> "+0.5"
                const auto digits = value.find_first_not_of("+- ");
                if (digits != std::string::npos)
                    value = value.substr(0, 1) + value.substr(digits);
                out << "  " << value;
                if (eq != std::string::npos) {
                    std::string key = term.substr(eq + 5, term.find(']', eq) - eq - 5);
                    key.erase(key.find_last_not_of(' ') + 1);
                    out << " [" << key << "]";
                }
            }
            out << "\n";
            want = false;
            ++shown;
        } else if (line.find(" pm-combinations tested") != std::string::npos || line == " user break ! ") {
            out << (line.front() == ' ' ? line.substr(1) : line) << "\n";
        }
    }
    if (shown == 0)
        out << "no combination found\n";
}

}  // namespace

int cmdComb(Session& s, Args& a)
{
    const std::string out = a.out.empty() ? std::string(CombResultFileName) : a.out;
    if (a.elements.empty() || a.order.empty())
        throw UsageError{"comb: --elements A and --order B are required"};
    const int ea = IntValue("--elements", a.elements, 1, IntBoundMax);
    const int ob = IntValue("--order", a.order, 1, IntBoundMax);
    // Cleared before the handler is installed, not after, so that Ctrl+C pressed while the file is
    // read is still known when the search starts.
    TerminalUi::clearInterrupt();
    TerminalUi::installInterruptHandler();
    if (!s.canWrite(out) || !s.load(a.file))
        return ExitFailed;
    s.applyParameters(a);
    const int refusals = s.ui.refusals;
    const SaveChecks checks = s.checks();
    const bool ok = SearchComb(*s.wb, ea, ob, out, &checks);
    // Refusals are tested before the general result, since the user can do something about them
    // with --yes.
    if (s.ui.refusals > refusals)
        return s.fail("comb: nothing searched: the question was answered No (give --yes)");
    if (!ok)
        return s.fail("comb: nothing searched");
    // A message with this text counts as a failed write, so no summary is read from a result file
    // that may be incomplete.
    if (s.saw("Search Comb: writing", 0))
        return ExitFailed;
    // The summary is read back from the result file, so the search has to be finished with it by
    // now.
    printCombSummary(s.out, out);
    if (s.wb->shell.breakFlag()) {
        s.err << "zem-batch: the search was stopped (Break); the results so far are in " << out << "\n";
        return ExitPartial;
    }
    return ExitOk;
}

namespace {

// --threads, else ZEM_THREADS as main read it (checked here, as the run's
// own option), else the default of the step engine.
void setThreads(Workbench& wb, const Args& a)
{
    if (!a.threads.empty()) {
        wb.runtime.setThreads(IntValue("--threads", a.threads, 1, 1024));
        return;
    }
    if (!a.engine.threadsText.empty())
        wb.runtime.setThreads(IntValue("ZEM_THREADS", a.engine.threadsText, 1, 1024));
}

}  // namespace

int cmdRun(Session& s, Args& a)
{
    const std::string out = a.out.empty() ? a.file : a.out;
    if (a.steps.empty())
        throw UsageError{"run: --steps N is required"};
    // Zero steps are allowed; the run then ends complete with done = 0.
    const int steps = IntValue("--steps", a.steps, 0, IntBoundMax);
    const int table = a.table.empty() ? -1 : IntValue("--table", a.table, 0, Algadd_TableCount - 1);
    static const std::map<std::string, int> modes = {{"plain", AlgaddPlain},
                                                     {"del", AlgaddDelAllButLast},
                                                     {"outside-s1", AlgaddDelOutsideSums1},
                                                     {"tracking", AlgaddTracking}};
    const auto mi = modes.find(a.mode);
    if (mi == modes.end())
        throw UsageError{"run: --mode must be plain, del, outside-s1 or tracking, not " + a.mode};
    const int m = mi->second;
    // Set before the load, because reading the file uses these threads as well as the steps do.
    setThreads(*s.wb, a);
    // Ctrl+C from here on is the Break button: pressed while the file is
    // read, it stops the run after its first step.
    TerminalUi::clearInterrupt();
    TerminalUi::installInterruptHandler();
    // A run whose result could not be saved does not start.
    FileLock lock;
    if (!s.canWrite(out) || !s.lockOutput(lock, out) || !s.load(a.file) || !s.canWrite(out))
        return ExitFailed;
    s.applyParameters(a);
    Workbench& wb = *s.wb;
    // Stops before the save, so an empty lattice does not cause the file to be written again.
    if (wb.store.map.empty())
        return s.fail("run: nothing to run: " + std::string(EmptyStoreText));
    // Done after the load, which brings the file's own current table.
    if (table >= 0)
        wb.aat.aanr = table;
    std::string explanation;
    if (m == AlgaddDelAllButLast)
        explanation = DelAllButLastExplanation;
    if (m == AlgaddDelOutsideSums1)
        explanation = sums1_explanation(wb);
    if (m == AlgaddTracking)
        explanation = tracking_explanation(wb);
    // Marks where the messages of the run begin; the two saw calls below depend on it.
    const std::size_t shown = s.ui.messages.size();
    // The steady clock does not jump when the system time is changed, so the seconds shown stay
    // correct.
    const auto started = std::chrono::steady_clock::now();
    s.ui.beginRun(steps);
    DoAlgadd(wb, wb.aat.aanr, m, explanation, steps);
    s.ui.endRun();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::int64_t done = wb.aat.aa_last_steps;

    std::string why;
    if (done < steps) {
        const std::string count = std::to_string(done) + " of " + std::to_string(steps) + " steps";
        // The order of the cases matters. The break flag is also set when the CPU limit is
        // reached, so that is tested first; the memory limit and a failure show only in the
        // messages, and the last case is what remains. After 40 of 100 steps each text names the
        // count and the saving.
        if (wb.shell.breakFlag() && CpuLimitReached())
            why = "run stopped at the CPU time limit after " + count + "; saving what was computed";
        else if (wb.shell.breakFlag())
            why = "run stopped by the user after " + count + "; saving what was computed";
        else if (s.saw("\nStop, because more memory used", shown))
            why = "run stopped at the memory limit (MaxAllowedMemOccupationInKB) after " + count +
                  "; saving what was computed";
        else if (s.saw("deleted, because not necessarily complete.", shown))
            why = "run stopped by a failure after " + count + " (see the message above); saving the complete steps";
        else
            why = "only " + count + " were possible; saving them";
        s.err << "zem-batch: " << why << "\n";
    }
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.1f", seconds);
    const int threads = wb.runtime.threads();
    // Goes to standard error, so '-o -' yields nothing but the data file on standard output.
    s.err << "zem-batch: " << done << " of " << steps << " steps done, " << wb.store.map.size() << " points, " << secs
          << " s, " << threads << (threads == 1 ? " thread\n" : " threads\n");
    if (!s.save(out))
        return ExitFailed;
    // why is empty only when all steps were done. A shorter run is saved just the same, but is
    // reported as partial.
    return why.empty() ? ExitOk : ExitPartial;
}

namespace {

// A text cell of a CSV file: quoted, so that spreadsheets keep "1/16" as
// text instead of reading a date.
std::string csvText(const std::string& t)
{
    // Quotes inside the text are doubled, the usual CSV form: a"b becomes "a""b". Unlike csvCell
    // this quotes every text.
    std::string q = "\"";
    for (char c : t)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

}  // namespace

int cmdList(Session& s, Args& a)
{
    if (!a.step.empty() && (!a.from.empty() || !a.to.empty()))
        throw UsageError{"list: --step N stands alone; --from and --to give a band of steps"};
    // Both ends belong to the band. An end that is not given stays at the outermost integer, so
    // without options every step is listed.
    std::int32_t n0 = IntBoundMin, n1 = IntBoundMax;
    if (!a.from.empty())
        n0 = IntValue("--from", a.from, IntBoundMin, IntBoundMax);
    if (!a.to.empty())
        n1 = IntValue("--to", a.to, IntBoundMin, IntBoundMax);
    if (!a.step.empty())
        n0 = n1 = IntValue("--step", a.step, IntBoundMin, IntBoundMax);
    const bool csv = a.csv;
    if (!s.load(a.file))
        return ExitFailed;
    s.applyParameters(a);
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
    for (int t = 0; t <= last; ++t)
        s.out << (t ? sep : "") << LkCooName(sl_icoo(t));
    // CSV: the exact text, 1 when no part of it is a double, then its real
    // and imaginary parts as numbers that read back to the same double.
    s.out << (csv ? ",q,exact,re,im" : " = q") << "\n";
    // The smallest key with step n0, from which lower_bound jumps to the first point of the band.
    // This jump and the break at n1 depend on the map being sorted by n before the other
    // coordinates.
    Lk first = Lk_min();
    first.coo[LkIndexN] = n0;
    // Testing the stream ends the loop when the output breaks, such as a closed pipe, instead of
    // formatting the remaining points for nothing.
    for (auto it = map.lower_bound(first); it != map.end() && s.out; ++it) {
        if (it->first.coo[LkIndexN] > n1)
            break;
        for (int t = 0; t <= last; ++t)
            s.out << (t ? sep : "") << it->first.coo[sl_icoo(t)];
        if (csv)
            s.out << "," << csvText(it->second.to_file_text()) << "," << (IsExactQuantity(it->second) ? 1 : 0) << ","
                  << double_to_text(it->second.qre()) << "," << double_to_text(it->second.qim()) << "\n";
        else
            s.out << " = " << it->second.to_file_text() << "\n";
    }
    return ExitOk;
}

namespace {

std::string trimmed(const std::string& s)
{
    // Cuts blanks only, not tabs or line ends; a text of nothing but blanks becomes empty.
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string csvCell(const std::string& s)
{
    // The padding of the grid cells is cut first. 0.5 then stays bare while 1/16 is quoted.
    const std::string t = trimmed(s);
    // Fractions are quoted too: a spreadsheet would read "1/16" as a date.
    if (t.find_first_of(",\"\n/") == std::string::npos)
        return t;
    std::string q = "\"";
    for (char c : t)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// The grid as the page shows it: columns padded to their widest cell, or CSV.
void printGrid(std::ostream& out, const Grid& g, bool csv)
{
    // A first pass finds the widest cell of each column, because the first row can be padded only
    // when all rows are known. With cells a and bbb the width is 3, so a gets two blanks before
    // the separator. Cells are addressed as (column, row).
    std::vector<std::size_t> width(static_cast<std::size_t>(g.colCount()), 0);
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c)
            width[c] = std::max(width[c], g.cell(c, r).size());
    for (int r = 0; r < g.rowCount(); ++r) {
        std::string line;
        for (int c = 0; c < g.colCount(); ++c) {
            const std::string cell = g.cell(c, r);
            if (csv) {
                line += (c ? "," : "") + csvCell(cell);
            } else {
                line += (c ? "  " : "") + cell;
                if (c + 1 < g.colCount())
                    line.append(width[c] - cell.size(), ' ');
            }
        }
        // Removes the blanks left by empty cells at the end. In a blank row find_last_not_of gives
        // npos, and npos + 1 is 0, so the line becomes empty.
        if (!csv)
            line = line.substr(0, line.find_last_not_of(' ') + 1);
        out << line << "\n";
    }
}

SumsTextStyle sumsStyle(const Workbench& wb, bool full)
{
    SumsTextStyle st = SumsTextStyleFrom(wb.cpar);
    st.full = full;
    return st;
}

// The common body of sums1 and sums2: check the options, load, compute, fill a MemoryGrid and
// print it. Without --table the index read from the file stays, marked by -1.
int cmdSums(Session& s, Args& a, bool sums1)
{
    const int table = sums1 && !a.table.empty() ? IntValue("--table", a.table, 0, Sums1TableCount - 1) : -1;
    if (a.displayPrecision && !a.csv)
        throw UsageError{"--display-precision goes with --csv"};
    // A CSV file carries every digit unless the grid's texts are asked for.
    const bool full = a.csv && !a.displayPrecision;
    if (!s.load(a.file))
        return ExitFailed;
    s.applyParameters(a);
    Workbench& wb = *s.wb;
    std::string status;
    MemoryGrid grid;
    if (sums1) {
        if (table >= 0)
            wb.s1.index = table;
        // A false result comes with its reason in status, which becomes the error message without
        // the blanks around it.
        if (!SumUpSums1(wb, status))
            return s.fail(trimmed(status));
        ShowSums1Results(grid, wb.s1.results, sumsStyle(wb, full));
    } else {
        if (!CountSums2(wb, status))
            return s.fail(trimmed(status));
        ShowSums2Results(grid, wb.s2, sumsStyle(wb, full));
    }
    printGrid(s.out, grid, a.csv);
    return ExitOk;
}

}  // namespace

int cmdSums1(Session& s, Args& a)
{
    return cmdSums(s, a, true);
}
int cmdSums2(Session& s, Args& a)
{
    return cmdSums(s, a, false);
}

#ifdef ZEM_BATCH_RENDER
namespace {

// Draws or exports for graph1 and graph2. All options are parsed into req and c before the outputs
// are tested, and these before the file is read. The changes to ranges and choices are made in
// memory for this picture; the data file is not saved.
int cmdGraph(Session& s, Args& a, bool graph1)
{
    const std::string name = graph1 ? "graph1" : "graph2";
    GraphRequest req;
    req.graph1 = graph1;
    req.save = s.checks();
    req.out = a.out;
    req.legend = a.legend;
    req.csv = a.csvOut;
    req.annotate = a.annotate;
    if (!a.size.empty())
        ParseGraphSize(graph1, a.size, req.width, req.height);
    if (!a.scale.empty())
        req.scale = ParseGraphScale(a.scale);
    // Standard output takes a PNG; a named file says its format.
    if (!req.out.empty() && req.out != StdStream)
        CheckPictureName("-o", req.out);
    if (!req.legend.empty() && req.legend != StdStream)
        CheckPictureName("--legend", req.legend);
    if (req.out.empty() && req.csv.empty() && req.legend.empty())
        throw UsageError{name + ": -o OUT.png|OUT.svg|OUT.pdf (or --csv" + std::string(graph1 ? "" : ", --legend") +
                         ") is required"};
    int toStdout = 0;
    // Counts how many outputs are -; the comparison adds 0 or 1, and an output not given is empty
    // and adds 0. Two on one stream would run into each other.
    for (const std::string* p : {&req.out, &req.legend, &req.csv})
        toStdout += *p == StdStream;
    if (toStdout > 1)
        throw UsageError{name + ": only one of the outputs can go to standard output"};
    GraphChoices c;
    if (!a.table.empty())
        c.table = IntValue("--table", a.table, 0, Sums1TableCount - 1);
    // The option for both ranges comes first and the single ones override it: '--x k1 --x2 k2'
    // gives x1 = k1 and x2 = k2.
    if (!a.x.empty())
        c.x1 = c.x2 = ParseCoordinate("--x", a.x);
    if (!a.x1.empty())
        c.x1 = ParseCoordinate("--x1", a.x1);
    if (!a.x2.empty())
        c.x2 = ParseCoordinate("--x2", a.x2);
    if (!a.y.empty())
        c.y1 = c.y2 = ParseCoordinate("--y", a.y);
    if (!a.y1.empty())
        c.y1 = ParseCoordinate("--y1", a.y1);
    if (!a.y2.empty())
        c.y2 = ParseCoordinate("--y2", a.y2);
    if (!a.curves.empty()) {
        c.curves = ParseCurves(a.curves);
        // The flag tells an explicit choice without curves from no choice at all. nyGiven does the
        // same for --ny, where 0 is a valid value.
        c.curvesGiven = true;
    }
    if (!a.value.empty())
        c.value = ParseValue(a.value);
    if (!a.ny.empty()) {
        c.ny = IntValue("--ny", a.ny, -nyabs_max, nyabs_max);
        c.nyGiven = true;
    }
    if (!a.states.empty())
        c.states = ParseStates(a.states);
    std::int32_t step = 0;
    // The word last cannot be resolved before the lattice is loaded, so step stays 0 until then.
    if (!a.step.empty() && a.step != "last")
        step = IntValue("--step", a.step, IntBoundMin, IntBoundMax);

    for (const std::string* p : {&req.out, &req.legend, &req.csv})
        if (!p->empty() && !s.canWrite(*p))
            return ExitFailed;
    if (!s.load(a.file))
        return ExitFailed;
    s.applyParameters(a);
    Workbench& wb = *s.wb;
    for (const Edit& e : a.edits)
        if (e.kind == Edit::Range)
            setRangeField(wb.s1.tables[std::size_t(e.index)], e.text);
    ApplyGraphChoices(wb, c);
    if (!a.step.empty()) {
        // nlast writes the number of the last step into step and returns false if there is none.
        if (a.step == "last" && !nlast(wb.store.map, step))
            return s.fail("--step last: the lattices are empty");
        RangeTable& t = wb.s1.current();
        // Minimum and maximum are set to the same step in both ranges. This follows
        // ApplyGraphChoices, which receives the --table choice, and the --range fields, so --step
        // overrides an n limit given there.
        t.r1min[LkIndexN] = t.r1max[LkIndexN] = t.r2min[LkIndexN] = t.r2max[LkIndexN] = step;
    }
    return WriteGraph(wb, req, s.out, s.err);
}

}  // namespace

int cmdGraph1(Session& s, Args& a)
{
    return cmdGraph(s, a, true);
}
int cmdGraph2(Session& s, Args& a)
{
    return cmdGraph(s, a, false);
}
#endif

// Runs one command from start to end. The Session is built inside the try, so an exception from
// its constructor or from sorting the words is handled like one from the command itself.
int Execute(const Command& command, const CLI::App& parsed, Args& a, std::ostream& out, std::ostream& err)
{
    try {
        Session s(out, err, a);
        classifyWords(s, parsed, a);
        const int code = command.run(s, a);
        // Buffered output may fail only when it is flushed, for example on a full disk. The flush
        // comes before the test, and a failure replaces even a successful code, because the result
        // did not arrive complete. errno is copied at once, before the next write can change it.
        out.flush();
        if (!out) {
            const int e = errno;
            err << "zem-batch: write error on standard output" << (e ? std::string(": ") + std::strerror(e) : "")
                << "\n";
            return ExitFailed;
        }
        return code;
    } catch (const std::exception& e) {
        // Say what went wrong rather than end with an abort.
        err << "zem-batch: " << e.what() << "\n";
        return ExitFailed;
    }
}

}  // namespace zem::batch
