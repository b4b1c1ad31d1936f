/*
 * Turns the argument list of zem-batch into one command call. The table from Commands() drives
 * everything: MakeApp makes a CLI11 subcommand from each row and lets the row's define function
 * bind its options to a shared Args, HelpText builds the same App again to print help, and
 * RunBatch looks up the chosen row and passes it to Execute. Options with a value are bound as
 * text, so the command functions convert and check them later. Wrong usage travels as a UsageError
 * to the end of RunBatch, which prints it with a hint and returns ExitUsage.
 */
#include "batch/batch_cli.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <sstream>

#include "batch/batch_commands.h"

namespace zem::batch {

namespace {

// ---- The options of each command -------------------------------------------

CLI::Option* fileWords(CLI::App& app, Args& a, const char* help)
{
    // Takes any number of words, none included, so the file name and all KEY=VALUE, entry and
    // range words land in the same list. Nothing is told apart here; classifyWords does that later
    // and also reports a missing FILE.
    return app.add_option("FILE", a.words, help)->type_name("")->expected(0, -1);
}

CLI::Option* outOption(CLI::App& app, Args& a, const char* help)
{
    return app.add_option("-o,--output", a.out, help)->type_name("OUT");
}

// An option that may come again; every value goes to `repeated` in command-line order.
void repeatedOption(CLI::App& app, Args& a, const char* name, const char* help, const char* typeName)
{
    // expected(1) with allow_extra_args(false) makes each occurrence take exactly one value. A
    // vector option would otherwise go on collecting, and in '--entry 0 p=1/2 dk1=1' the words
    // p=1/2 and dk1=1 would be swallowed as entry numbers instead of reaching FILE. TakeAll keeps
    // the earlier values when the option comes again.
    app.add_option(name, a.repeated, help)
        ->type_name(typeName)
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void defineNew(CLI::App& app, Args& a)
{
    app.add_option("KEY=VALUE", a.words, "parameters set before the initialisation")->type_name("")->expected(0, -1);
    outOption(app, a, "the data file to write (required; - for standard output)");
    app.add_option("--init", a.init, "one (default), one_1, test or area")->type_name("KIND");
    // Kept apart from the words: classifyWords appends these after all positional parameters, so
    // for the same key the --set value is applied last wherever it stands.
    app.add_option("--set", a.sets, "a parameter, the same as a KEY=VALUE word")->type_name("KEY=VALUE");
}

void defineSet(CLI::App& app, Args& a)
{
    fileWords(app, a,
              "the data file (- for standard input), then KEY=VALUE parameters, entry fields p ldest l dn "
              "dk1..dk30 after --entry, range fields BOX.COORD=VALUE after --range");
    outOption(app, a, "write here instead of FILE (- for standard output)");
    // Repeated, and read in command-line order.
    repeatedOption(app, a, "--table", "the Algadd table of the following --entry and of --entries-from", "T");
    // Which words belong to which --entry follows from the parse order and each option's own
    // results, so classifyWords walks those and not the vector these options share.
    repeatedOption(app, a, "--entry", "the entry whose FIELD=VALUE words follow", "I");
    repeatedOption(app, a, "--range", "the Sums1 range table whose BOX.COORD=VALUE words follow", "T");
    repeatedOption(app, a, "--point", "set one lattice point, coordinates in table order", "\"l n k1 ... = q\"");
    app.add_option("--entries-from", a.entriesFrom,
                   "replace the table by the entries of a text file (- for standard input), one a line: "
                   "p ldest l dn dk1 dk2 ...; # starts a comment")
        ->type_name("MOVES");
}

void defineInfo(CLI::App& app, Args& a)
{
    fileWords(app, a, "the data file (- for standard input)");
    app.add_option("--table", a.table, "print this Algadd table as lines for --entries-from instead")->type_name("T");
}

void defineRun(CLI::App& app, Args& a)
{
    fileWords(app, a, "the data file (- for standard input), KEY=VALUE parameters applied before the run");
    // Bound as text although it is a number: cmdRun converts it with IntValue, and an empty string
    // shows that the option was not given.
    app.add_option("--steps", a.steps, "the number of steps (required)")->type_name("N");
    app.add_option("--table", a.table, "the Algadd table (default: the file's current table)")->type_name("T");
    app.add_option("--mode", a.mode, "plain (default), del, outside-s1 or tracking")->type_name("MODE");
    app.add_option("--threads", a.threads,
                   "threads of reading and of a step (default: ZEM_THREADS, else the CPUs this process may use)")
        ->type_name("N");
    outOption(app, a, "write here instead of FILE (- for standard output)");
}

// Shared by sums1 and sums2. The parser accepts --display-precision alone; cmdSums then ends with
// a usage error, as it has a meaning only with --csv.
void sumsCsv(CLI::App& app, Args& a)
{
    app.add_flag("--csv", a.csv, "comma-separated values, every digit of each value");
    app.add_flag("--display-precision", a.displayPrecision,
                 "with --csv: the values as the grid shows them (Sums_lt_precision)");
}

void defineSums1(CLI::App& app, Args& a)
{
    fileWords(app, a, "the data file (- for standard input), KEY=VALUE parameters");
    app.add_option("--table", a.table, "the Sums1 range table (default: the file's current one)")->type_name("T");
    sumsCsv(app, a);
}

void defineSums2(CLI::App& app, Args& a)
{
    fileWords(app, a, "the data file (- for standard input), KEY=VALUE parameters");
    sumsCsv(app, a);
}

void defineList(CLI::App& app, Args& a)
{
    fileWords(app, a, "the data file (- for standard input), KEY=VALUE parameters");
    app.add_option("--from", a.from, "start at step N")->type_name("N");
    app.add_option("--to", a.to, "end at step N")->type_name("N");
    app.add_option("--step", a.step, "only step N")->type_name("N");
    app.add_flag("--csv", a.csv,
                 "comma-separated values: the coordinates, q as exact text (quoted), its parts re and im as "
                 "numbers");
}

void defineComb(CLI::App& app, Args& a)
{
    fileWords(app, a, "the data file (- for standard input), KEY=VALUE parameters");
    app.add_option("--elements", a.elements, "the A largest real parts (required)")->type_name("A");
    app.add_option("--order", a.order, "combinations up to order B (required)")->type_name("B");
    outOption(app, a, "the result file (default zemcomb.aa2)");
}

#ifdef ZEM_BATCH_RENDER
// Defines the options of both graph commands. Those after the graph1 branch exist for graph2 only,
// so graph1 reports --y or --legend as an unknown option. --csv takes a file name here and goes to
// csvOut, whereas in the sums and list commands it is a flag.
void defineGraph(CLI::App& app, Args& a, bool graph1)
{
    fileWords(app, a,
              "the data file (- for standard input), KEY=VALUE parameters, range fields BOX.COORD=VALUE "
              "after --range");
    outOption(app, a, "the picture: .png, .svg or .pdf by its name (- for standard output as PNG)");
    app.add_option("--size", a.size,
                   graph1 ? "plot size, 16..5000 wide, 16..10000 high (default 640x480)"
                          : "plot size, 16..3000 wide, 16..2000 high (default 640x480)")
        ->type_name("WxH");
    app.add_option("--scale", a.scale, "device pixel ratio 0.25..8: fonts and lines grow, the plot keeps its data")
        ->type_name("F");
    app.add_flag("--annotate", a.annotate,
                 graph1 ? "add the axis names, counts and the key of the curve colours around the plot"
                        : "add the axis names, the count and the colour scale (or the curve list) around the plot");
    app.add_option("--csv", a.csvOut,
                   graph1 ? "also write the numbers of every pixel column: x and each curve of the ranges drawn"
                          : "also write the matrix of box values: one row per y, one column per x")
        ->type_name("OUT.csv");
    app.add_option("--table", a.table, "the Sums1 range table to draw (default: the file's current one)")
        ->type_name("T");
    repeatedOption(app, a, "--range", "the Sums1 range table whose BOX.COORD=VALUE words follow", "T");
    app.add_option("--step", a.step, "draw only step N (or the last step) in both ranges")->type_name("N|last");
    // --x sets both ranges and --x1 or --x2 then overrides one of them. cmdGraph applies them in
    // this fixed order, so their order on the command line does not matter; the y options work the
    // same way.
    app.add_option("--x", a.x, "x axis of both ranges (key X of the table grid)")->type_name("COORD");
    app.add_option("--x1", a.x1, "x axis of Range 1 (key A)")->type_name("COORD");
    app.add_option("--x2", a.x2, "x axis of Range 2 (key B)")->type_name("COORD");
    if (graph1) {
        app.add_option("--curves", a.curves,
                       "the curves drawn, R.CURVE,...: R 1 or 2, CURVE re im qq qa cnt; none for none")
            ->type_name("LIST");
        return;
    }
    app.add_option("--y", a.y, "y axis of both ranges (key Y)")->type_name("COORD");
    app.add_option("--y1", a.y1, "y axis of Range 1 (key C)")->type_name("COORD");
    app.add_option("--y2", a.y2, "y axis of Range 2 (key D)")->type_name("COORD");
    app.add_option("--value", a.value, "the range and value drawn, R.VALUE: R 1 or 2, VALUE re im qq qa cnt")
        ->type_name("R.VALUE");
    app.add_option("--ny", a.ny, "curves along x for ny values of y (Graph2a_ny, -99..99; 0 the colour map)")
        ->type_name("N");
    app.add_option("--states", a.states, "each curve b (blue), r (red) or 0 (not drawn), curve 1 first")
        ->type_name("S,S,...");
    app.add_option("--legend", a.legend, "also write the colour scale with its values (or the curve list) alone")
        ->type_name("LEGEND.png|svg|pdf");
}

void defineGraph1(CLI::App& app, Args& a)
{
    defineGraph(app, a, true);
}
void defineGraph2(CLI::App& app, Args& a)
{
    defineGraph(app, a, false);
}
#endif

void defineHelp(CLI::App& app, Args& a)
{
    app.add_option("COMMAND", a.topic, "the command to explain")->type_name("");
}

// Only fills the run column of the table. RunBatch answers help itself before it would call
// Execute, so no Session is made for it.
int runHelp(Session&, Args&)
{
    return ExitOk;
}

// ---- Help --------------------------------------------------------------------

const char* const GlobalHelpFooter =
    "Options stand before or after the command, in any order; --opt=value and --opt value are the same.\n"
    "KEY=VALUE words set parameters of the configuration (for example MaxAllowedMemOccupationInKB=500000)\n"
    "wherever they stand, after the file is read; set saves them.\n"
    "\n"
    "Questions: a command that writes its own result (new, set, run) writes it without asking about its\n"
    "size. --yes answers Yes to the remaining questions (they are answered No without it).\n"
    "A faulty line in a data file ends the reading unless --skip-bad-lines is given; --yes never\n"
    "implies it.\n"
    "An output that exists and is no regular file (a device, FIFO, socket or folder) is never written;\n"
    "a read-only file, or a file that could not be read as a data file, only with --force. Links are\n"
    "followed. Output that cannot be written is found before any work starts.\n"
    "\n"
    "FILE - reads the data file from standard input; -o - writes to standard output.\n"
    "Reading a file and a run use as many threads as the process has CPUs (its affinity mask and\n"
    "cgroup CPU quota) unless --threads or the environment variable ZEM_THREADS says otherwise; the\n"
    "results are the same bit for bit.\n"
    "--exact unbounded keeps every exact quantity exact however long its numerators and denominators\n"
    "grow; with --exact 32 (the default) a result beyond 32 bits becomes a double, and a file's longer\n"
    "fractions are read as doubles.\n"
    "\n"
    "Exit codes:\n"
    "  0  done as asked\n"
    "  1  failed: nothing or not everything written (also a question answered No, a write error on\n"
    "     standard output)\n"
    "  2  usage error: nothing was read or written\n"
    "  3  stopped early, what was computed is saved (Break, Ctrl+C, the memory limit, the CPU time\n"
    "     limit, a floating overflow or invalid operation, no memory left, fewer steps possible than\n"
    "     asked)\n"
    "\n"
    "zem-batch help COMMAND or zem-batch COMMAND --help explains one command.\n";

// Gives the CLI11 help the wording of the command table: usage lines come from the rows, and the
// parts of the page are joined in a fixed order. MakeApp sets it before the subcommands are added,
// because a CLI11 subcommand takes over its parent's formatter when it is created.
class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter()
    {
        column_width(34);
        label("REQUIRED", "");
    }

    std::string make_usage(const CLI::App* app, std::string) const override
    {
        // Only the top App has no parent, so this tells the program's own usage from that of a
        // command. The last return covers a command name that has no row.
        if (!app->get_parent())
            return "usage: zem-batch [OPTIONS] COMMAND [ARGS]\n";
        for (const Command& c : Commands())
            if (app->get_name() == c.name)
                return std::string("usage: zem-batch ") + c.usage + "\n";
        return "usage: zem-batch " + app->get_name() + "\n";
    }

    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override
    {
        // Sub mode is meant for a subcommand expanded inside its parent's help, which gets the
        // compact form; the full page is for an App explained by itself.
        if (mode == CLI::AppFormatMode::Sub)
            return make_expanded(app);
        std::ostringstream out;
        out << make_usage(app, name) << make_description(app) << make_positionals(app) << make_groups(app, mode)
            << make_subcommands(app, mode) << "\n"
            << make_footer(app);
        return out.str();
    }
};

}  // namespace

// Rows must follow Command's field order: name, usage, summary, example, define, run. The vector
// is a local static, built on the first call and const, so the row pointers that findCommand
// returns stay valid while the program runs. A name should occur once, since lookups take the
// first match.
const std::vector<Command>& Commands()
{
    static const std::vector<Command> table = {
        {"new", "new -o FILE [--init KIND] [KEY=VALUE ...]", "Write a new data file with a starting lattice.",
         "zem-batch new -o walk.aa1 --init one", defineNew, cmdNew},
        {"set",
         "set FILE [KEY=VALUE ...] [--table T] [--entry I FIELD=VALUE ...] [--range T BOX.COORD=VALUE ...]"
         " [--point \"l n k1 ... = q\"] [--entries-from MOVES] [-o OUT]",
         "Change parameters, Algadd entries, range tables or points of a data file.",
         "zem-batch set walk.aa1 --entry 0 p=1/2 dk1=1 --entry 1 p=1/2 dk1=-1", defineSet, cmdSet},
        {"info", "info FILE [--table T]", "Describe a data file, or print one Algadd table.",
         "zem-batch info walk.aa1 --table 0 > moves.txt", defineInfo, cmdInfo},
        {"run", "run FILE --steps N [--table T] [--mode MODE] [--threads N] [-o OUT] [KEY=VALUE ...]",
         "Run the Algadd iteration for N steps and save the result.", "zem-batch run walk.aa1 --steps 100", defineRun,
         cmdRun},
        {"sums1", "sums1 FILE [--table T] [--csv [--display-precision]]", "Print the Sums1 range sums.",
         "zem-batch sums1 walk.aa1 --csv", defineSums1, cmdSums1},
        {"sums2", "sums2 FILE [--csv [--display-precision]]", "Print the sums per lattice and step (Sums2).",
         "zem-batch sums2 walk.aa1 --csv", defineSums2, cmdSums2},
        {"list", "list FILE [--from N] [--to N] [--step N] [--csv]", "Print the lattice points.",
         "zem-batch list walk.aa1 --from 100", defineList, cmdList},
        {"comb", "comb FILE --elements A --order B [-o OUT]",
         "Search combinations of real parts nearest to 1.0; a summary goes to standard output.",
         "zem-batch comb walk.aa1 --elements 30 --order 4", defineComb, cmdComb},
#ifdef ZEM_BATCH_RENDER
        {"graph1",
         "graph1 FILE -o OUT.png|svg|pdf [--size WxH] [--scale F] [--annotate] [--csv OUT.csv] [--table T]"
         " [--range T BOX.COORD=VALUE ...] [--step N|last] [--x COORD] [--curves LIST]",
         "Draw the Graph1 curves as PNG, SVG or PDF, or write their numbers.",
         "zem-batch graph1 walk.aa1 --step last --curves 1.re,1.cnt --annotate -o walk.pdf", defineGraph1, cmdGraph1},
        {"graph2",
         "graph2 FILE -o OUT.png|svg|pdf [--size WxH] [--scale F] [--annotate] [--csv OUT.csv] [--legend LEGEND]"
         " [--table T] [--range T BOX.COORD=VALUE ...] [--step N|last] [--x COORD] [--y COORD] [--value R.VALUE]"
         " [--ny N] [--states S,S,...]",
         "Draw the Graph2 colour map (or Graph2a curves) as PNG, SVG or PDF, or write its numbers.",
         "zem-batch graph2 plane.aa1 --step last --y k2 --range 0 r1min.k2=- r1max.k2=+ --annotate -o plane.pdf",
         defineGraph2, cmdGraph2},
#endif
        {"help", "help [COMMAND]", "Explain zem-batch or one command.", "zem-batch help run", defineHelp, runHelp},
    };
    return table;
}

// All of them carry the group name Global options. MakeApp compares with exactly that text when it
// lists the options for each command's footer, so an option added here without it would be missing
// there.
void DefineGlobalOptions(CLI::App& app, Args& a)
{
    app.add_flag("--yes", a.yes, "answer Yes to the questions that remain (default: No)")->group("Global options");
    app.add_flag("--skip-bad-lines", a.skipBadLines, "read on past faulty lines of a data file")
        ->group("Global options");
    app.add_flag("--force", a.force, "also replace read-only files and files not read as data files")
        ->group("Global options");
    app.add_option("--warnlevel", a.warnlevel, "warn level 0..4 (default 2)")->type_name("N")->group("Global options");
    app.add_option("--exact", a.exact,
                   "exact quantities of 32 bits that turn into doubles beyond them (32, the default), or "
                   "exact without bounds (unbounded)")
        ->type_name("32|unbounded")
        // The type name already lists the choices; no second list after it.
        ->check(CLI::IsMember({"32", "unbounded"}).description(""))
        ->group("Global options");
}

// The App keeps references to the fields of the given Args, so the Args must outlive the App.
// RunBatch and HelpText both declare it first, which means it is destroyed last.
std::unique_ptr<CLI::App> MakeApp(Args& a)
{
    auto app = std::make_unique<CLI::App>(
        "zem-batch runs the workbench's commands without a window: messages go to standard error,\n"
        "results to standard output.\n",
        "zem-batch");
    app->formatter(std::make_shared<HelpFormatter>());
    app->set_help_flag("-h,--help", "this text")->group("Global options");
    app->set_version_flag("-V,--version", std::string("zem-batch ") + ZEM_VERSION, "the program version")
        ->group("Global options");
    DefineGlobalOptions(*app, a);
    // Unknown words are collected instead of making the parser throw. RunBatch fetches them with
    // remaining(true) and can add a suggestion to its message.
    app->allow_extras();
    // One command: after it, a command name is an ordinary word (help run, a file named list).
    app->require_subcommand(0, 1);
    app->footer(GlobalHelpFooter);
    // Named in every command's help, as DefineGlobalOptions has them.
    std::string globals;
    // Must run after DefineGlobalOptions, or the list would be empty. It yields '--yes,
    // --skip-bad-lines, --force, --warnlevel, --exact'; help and version carry the same group and
    // are therefore skipped by pointer.
    for (const CLI::Option* o : app->get_options())
        if (o != app->get_help_ptr() && o != app->get_version_ptr() && o->get_group() == "Global options")
            globals += (globals.empty() ? "" : ", ") + o->get_name();
    for (const Command& c : Commands()) {
        CLI::App* sub = app->add_subcommand(c.name, c.summary);
        sub->group("Commands");
        sub->set_help_flag("-h,--help", "this text");
        // fallthrough hands an option the command does not know to the parent App, which is how
        // --yes works after the command name as well as before it.
        sub->fallthrough();
        sub->allow_extras();
        sub->footer(std::string("Example:\n  ") + c.example + "\n\nGlobal options (" + globals +
                    ") may stand anywhere; zem-batch --help explains them and the exit codes.\n");
        c.define(*sub, a);
    }
    return app;
}

// Builds a throwaway App, so help needs no parsed command line. An unknown topic gives an empty
// string; RunBatch rejects such a topic before it calls this.
std::string HelpText(const std::string& topic)
{
    Args a;
    auto app = MakeApp(a);
    if (topic.empty())
        return app->help();
    // With an empty filter get_subcommands returns every subcommand; the form without an argument,
    // as used in RunBatch, returns only the parsed ones, which here would be none.
    for (CLI::App* sub : app->get_subcommands({}))
        if (sub->get_name() == topic)
            return sub->help();
    return {};
}

std::string Suggestion(const std::string& word, const std::vector<std::string>& candidates)
{
    // Edit distance with adjacent swaps; close means at most a third of the word.
    auto distance = [](const std::string& s, const std::string& t) {
        const std::size_t m = s.size(), n = t.size();
        // d[i][j] is the distance between the first i letters of s and the first j of t, so the
        // first column and row are plain deletions and insertions, and the answer stands in the
        // last cell.
        std::vector<std::vector<std::size_t>> d(m + 1, std::vector<std::size_t>(n + 1));
        for (std::size_t i = 0; i <= m; ++i)
            d[i][0] = i;
        for (std::size_t j = 0; j <= n; ++j)
            d[0][j] = j;
        for (std::size_t i = 1; i <= m; ++i)
            for (std::size_t j = 1; j <= n; ++j) {
                const std::size_t cost = s[i - 1] == t[j - 1] ? 0 : 1;
                d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
                // An adjacent swap counts as one edit instead of two. For hlep and help the
                // letters are crossed at i=3, j=3, so d[3][3] becomes d[1][1] + 1 = 1 and the
                // whole distance is 1. The tests i > 1 and j > 1 keep the indexes from running
                // below zero.
                if (i > 1 && j > 1 && s[i - 1] == t[j - 2] && s[i - 2] == t[j - 1])
                    d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        return d[m][n];
    };
    std::string best;
    // One more than the largest distance accepted, since the test below is strict. A word of 4
    // letters gives max(1, 1) + 1 = 2, so distances up to 1 pass; 7 letters give 3 and allow 2.
    std::size_t bestD = std::max<std::size_t>(1, word.size() / 3) + 1;
    for (const std::string& c : candidates) {
        const std::size_t d = distance(word, c);
        // Among equals the first candidate stays: for the word sums both sums1 and sums2 are at
        // distance 1, and sums1 comes first in the table.
        if (d < bestD) {
            bestD = d;
            best = c;
        }
    }
    return best;
}

namespace {

// Every option name a command accepts, its own and the global ones.
std::vector<std::string> optionNames(const CLI::App& app)
{
    std::vector<std::string> names;
    // Starts at the command and climbs to its parent, so the global options are offered as
    // candidates too.
    for (const CLI::App* a = &app; a; a = a->get_parent())
        for (const CLI::Option* o : a->get_options()) {
            for (const std::string& l : o->get_lnames())
                names.push_back("--" + l);
            for (const std::string& s : o->get_snames())
                names.push_back("-" + s);
        }
    return names;
}

std::vector<std::string> commandNames()
{
    std::vector<std::string> names;
    for (const Command& c : Commands())
        names.push_back(c.name);
    return names;
}

std::string withSuggestion(const std::string& text, const std::string& word, const std::vector<std::string>& names)
{
    // No close candidate leaves the message as it is. After the run command, --stpes becomes
    // 'unknown option --stpes; did you mean --steps?'.
    const std::string s = Suggestion(word, names);
    return s.empty() ? text : text + "; did you mean " + s + "?";
}

const Command* findCommand(const std::string& name)
{
    for (const Command& c : Commands())
        if (name == c.name)
            return &c;
    return nullptr;
}

}  // namespace

int RunBatch(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err,
             const EngineRuntime::Settings& engine)
{
    Args a;
    a.engine = engine;
    auto app = MakeApp(a);
    std::string hint = "zem-batch --help";
    try {
        // CLI11's parse for a vector takes the words from its back, so they are handed over in
        // reverse; otherwise the last word would be read first.
        std::vector<std::string> reversed(argv.rbegin(), argv.rend());
        try {
            app->parse(reversed);
        } catch (const CLI::CallForHelp&) {
            // Help was asked for in the middle of parsing. The command parsed so far, if there is
            // one, decides whose help is printed.
            std::string topic;
            for (CLI::App* sub : app->get_subcommands())
                topic = sub->get_name();
            out << HelpText(topic);
            return ExitOk;
        } catch (const CLI::CallForVersion& v) {
            out << v.what() << "\n";
            return ExitOk;
        } catch (const CLI::ParseError& e) {
            // The hint has to be set before the throw, as the handler at the end prints it. A
            // throw from this handler passes its sibling handlers and goes to the outer try.
            for (CLI::App* sub : app->get_subcommands())
                hint = "zem-batch " + sub->get_name() + " --help";
            throw UsageError{e.what()};
        }
        const CLI::App* sub = nullptr;
        for (CLI::App* s : app->get_subcommands())
            sub = s;
        if (sub)
            hint = "zem-batch " + sub->get_name() + " --help";
        const std::vector<std::string> extra = app->remaining(true);
        if (!extra.empty()) {
            const std::string& x = extra.front();
            // A lone - stands for a standard stream and is no option, hence the length test.
            // Without a command the first leftover word is taken for a misspelt command name; with
            // one it is surplus, like the last word of 'help run set'.
            if (x.size() > 1 && x[0] == '-')
                throw UsageError{withSuggestion("unknown option " + x, x, optionNames(sub ? *sub : *app))};
            if (!sub)
                throw UsageError{withSuggestion("unknown command " + x, x, commandNames())};
            throw UsageError{"unexpected argument " + x};
        }
        if (!sub)
            throw UsageError{"no command given"};
        // Never null, because the subcommand was created from a row of this same table.
        const Command& c = *findCommand(sub->get_name());
        a.command = c.name;
        // help ends here, before Execute, so it needs no workbench. No topic prints the program's
        // help, an unknown topic is a usage error.
        if (a.command == "help") {
            if (a.topic.empty()) {
                out << HelpText("");
                return ExitOk;
            }
            if (!findCommand(a.topic))
                throw UsageError{withSuggestion("help: unknown command " + a.topic, a.topic, commandNames())};
            out << HelpText(a.topic);
            return ExitOk;
        }
        return Execute(c, *sub, a, out, err);
    } catch (const UsageError& e) {
        err << "zem-batch: " << e.text << "\n"
            << "Try '" << hint << "'.\n";
        return ExitUsage;
    }
}

}  // namespace zem::batch
