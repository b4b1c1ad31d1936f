#pragma once
// The command line of zem-batch: one table of commands that both dispatches
// and produces the help. Each row names the command, its usage line, a
// one-line summary, an example, the options it defines and the function that
// runs it; the CLI::App built from the table carries every option with its
// help text, so the help, the manual page and the shell completion can all
// be made by walking it.

#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "core/algadd/engine_runtime.h"

namespace zem::batch {

struct Session;

// One change that `set` (and the KEY=VALUE words of every command) makes,
// in the order of the command line.
struct Edit {
    enum Kind { Param, Entry, Range, Point } kind;
    int table = -1;  // Entry: -1 = the current Algadd table
    int index = 0;   // Entry: entry index; Range: Sums1 table
    std::string text;
};

// Everything the command line can give; each command reads its own part.
struct Args {
    // Global options: accepted before and after the command.
    bool yes = false;
    bool skipBadLines = false;
    bool force = false;
    std::string warnlevel = "2";
    std::string exact = "32";        // the exactness mode: 32 or unbounded
    EngineRuntime::Settings engine;  // from the environment, read by main

    std::string command;
    std::vector<std::string> words;  // the positional words, classified into file and edits
    std::string file;
    std::vector<Edit> edits;

    std::string out;
    std::string init = "one";
    std::vector<std::string> sets;
    std::vector<std::string> repeated;  // set's --table, --entry, --range, --point; read by parse order
    std::string steps, table, mode = "plain", threads, from, elements, order, size, legend, entriesFrom;
    std::string topic;  // help COMMAND
    bool csv = false;
    // The graph commands.
    std::string csvOut, scale, x, x1, x2, y, y1, y2, step, curves, value, ny, states;
    bool annotate = false;
    std::string to;                 // list: up to step N
    bool displayPrecision = false;  // sums CSV: the grid's rounded texts
};

struct Command {
    const char* name;
    const char* usage;    // after "zem-batch "
    const char* summary;  // one line, also the description of the command's help
    const char* example;  // one complete command line
    void (*define)(CLI::App& app, Args& args);
    int (*run)(Session& s, Args& args);
};

// The rows in the order the help lists them.
const std::vector<Command>& Commands();

// The options every command accepts, wherever they stand.
void DefineGlobalOptions(CLI::App& app, Args& args);

// The whole command line, built from the table; values land in `args`.
std::unique_ptr<CLI::App> MakeApp(Args& args);

// Help of the program (topic empty) or of one command.
std::string HelpText(const std::string& topic);

// The closest of `candidates` to a misspelt `word`, or "" when none is close.
std::string Suggestion(const std::string& word, const std::vector<std::string>& candidates);

}  // namespace zem::batch
