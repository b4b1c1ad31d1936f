#pragma once
// The one object that owns all long-lived state of the program. The GUI
// creates one at start-up, with the engine settings its main read from the
// environment; tests make a fresh one per case (reading the environment
// then, so that ZEM_THREADS chooses the threads of a whole suite).

#include <functional>
#include <string>

#include "core/algadd/algadd_tables.h"
#include "core/algadd/engine_runtime.h"
#include "core/app/shell.h"
#include "core/config/graph_controls.h"
#include "core/config/registry.h"
#include "core/datafile/data_file_context.h"
#include "core/graphs/graph2a_table.h"
#include "core/graphs/graph_context.h"
#include "core/lattice/lattice_map.h"
#include "core/sums/sums1_par.h"
#include "core/sums/sums2.h"

namespace zem {

class Workbench {
public:
    explicit Workbench(Ui& ui, const EngineRuntime::Settings& engine = EngineRuntime::Settings::fromEnvironment());
    // A large store goes on the runtime's threads (see clearStore).
    ~Workbench();
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    Ui& ui() const { return shell.ui(); }

    // The parts the graph computations work on; a Workbench is handed to
    // them as it is.
    operator GraphContext();
    // The same for the data file's reader and writer.
    operator DataFileContext();

    // Removes every point; a large store is given back on the runtime's
    // threads.
    void clearStore();

    Shell shell;
    cparclass cpar;
    EngineRuntime runtime;  // the step engine's threads and kept arrays
    Store store;
    AlgaddTables aat;
    Sums1Par s1;
    Slsums2_Par s2;
    Graph2aTable g2at;
    GraphControls graphs;                                    // Graph1 check boxes, oplot flag, Graph2 radio button
    std::string comment;                                     // the Comment page; the data file carries it
    std::string fileName = "a.aa1";                          // current data file, relative to the current directory
    bool file_was_read = false;                              // a file was read completely or a name chosen
    std::string caption_prefix = "zem (no file specified)";  // the caption before the store's state
    bool inverted = false;                                   // "Invert" mark: display only, never saved
    // Set by the Algadd page while it exists: refills its grid from the tables.
    std::function<void()> algadd_page_refill;
};

}  // namespace zem
